/*
 * Drives the blinking status through a main-loop timer that only runs while enabled; each tick
 * rewrites the label text and flips its colour.
 */
#include "Calibration/CalibrationTimer.h"

#include "Calibration/CalibrationWindow.h"

namespace kyr5 {

TCalibrationTimer::TCalibrationTimer(TMainLoop& mainLoop, TCalibrationWindow& label,
                                     std::string text)
    : FMainLoop(mainLoop), FTimerLabel(label), FText(std::move(text)) {}

TCalibrationTimer::~TCalibrationTimer() {
    SetEnabled(false);
}

bool TCalibrationTimer::Enabled() {
    FRed = false;
    FTimerLabel.SetStatusRed(false);
    return FTimer != 0;
}

void TCalibrationTimer::SetEnabled(bool enabled) {
    if (enabled && FTimer == 0) {
        // A timer id of 0 means no timer is running, so enabling twice never starts a second
        // timer.
        FTimer = FMainLoop.StartTimer(kIntervalMs, [this] { Tick(); });
    } else if (!enabled && FTimer != 0) {
        FMainLoop.StopTimer(FTimer);
        FTimer = 0;
    }
}

void TCalibrationTimer::Tick() {
    FRed = !FRed;
    FTimerLabel.SetStatusText(FText);
    FTimerLabel.SetStatusRed(FRed);
}

} // namespace kyr5
