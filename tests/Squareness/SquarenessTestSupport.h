#pragma once

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "Common/Subject.h"
#include "Files/FileDialogs.h"
#include "Files/ScriptedDialog.h"
#include "Records/MeasurementConfig.h"
#include "Squareness/SquarenessController.h"

namespace kyr5::test {

// A squareness travel: Start to End millimetres at Feed mm/min.
inline TMeasurementConfig Travel(double Start, double End, double Feed) {
    TMeasurementConfig Config(_mt_squareness);
    Config.SetStartPosition(Start);
    Config.SetEndPosition(End);
    Config.SetLinearFeedRate(Feed);
    return Config;
}

// Counts the controller's notifications and keeps the state each one reported.
class TStateLog final : public TObserver {
public:
    explicit TStateLog(TSquarenessController& Controller) : FController(Controller) {
        FController.AddObserver(this);
    }
    ~TStateLog() override { FController.RemoveObserver(this); }
    void Notify(TObject*) override {
        Last = FController.State();
        ++Count;
    }
    std::atomic<int> Count{0};
    std::atomic<measurementState> Last{sc_none};

private:
    TSquarenessController& FController;
};

} // namespace kyr5::test
