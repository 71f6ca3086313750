#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>

#include "Common/Subject.h"

namespace kyr5 {

enum TMeasuringState : std::uint8_t {
    _stop,
    _measuring,
    _loadingFile,
    _savingFile,
    _readingData,
    _sendingData
};

// What the calibration window asks of the controller: the window sets the measuring state
// (with the file chosen for a load or save) and its observers, the controller among them,
// react to it.
class TCalibrationViewState : public TDualLink {
public:
    void Notify(TObject*) override {}

    // Sets the state and notifies the observers.
    void SetMeasuringState(TMeasuringState state);
    TMeasuringState MeasuringState() const;
    void SetFilePath(const std::filesystem::path& path);
    std::filesystem::path FilePath() const;

private:
    mutable std::mutex FLock;
    TMeasuringState FMeasuringState = _stop;
    std::filesystem::path FFilePath;
};

} // namespace kyr5
