#pragma once

#include <functional>
#include <string>

#include "Common/MainLoop.h"

namespace kyr5 {

class TCalibrationWindow;

// The blinking status of a running capture: every second the status label shows the
// progress text and its colour toggles between red and the default colour.
class TCalibrationTimer {
public:
    static constexpr std::uint32_t kIntervalMs = 1000;

    TCalibrationTimer(TMainLoop& mainLoop, TCalibrationWindow& label, std::string text);
    ~TCalibrationTimer();
    TCalibrationTimer(const TCalibrationTimer&) = delete;
    TCalibrationTimer& operator=(const TCalibrationTimer&) = delete;

    // Reading also sets the label's colour back to the default.
    bool Enabled();
    void SetEnabled(bool enabled);

private:
    void Tick();

    TMainLoop& FMainLoop;
    TCalibrationWindow& FTimerLabel;
    const std::string FText;
    TMainLoop::TTimerId FTimer = 0;
    bool FRed = false;
};

} // namespace kyr5
