/*
 * Stores the measuring state and the file path under one lock; only a change of state notifies the
 * observers, and the path is meant to be set before that state change.
 */
#include "Calibration/CalibrationViewState.h"

namespace kyr5 {

void TCalibrationViewState::SetMeasuringState(TMeasuringState state) {
    {
        std::lock_guard lock(FLock);
        FMeasuringState = state;
    }
    // Notified after the lock is released, so an observer may call MeasuringState or FilePath
    // without deadlocking.
    NotifyAllObservers();
}

TMeasuringState TCalibrationViewState::MeasuringState() const {
    std::lock_guard lock(FLock);
    return FMeasuringState;
}

void TCalibrationViewState::SetFilePath(const std::filesystem::path& path) {
    std::lock_guard lock(FLock);
    FFilePath = path;
}

std::filesystem::path TCalibrationViewState::FilePath() const {
    std::lock_guard lock(FLock);
    return FFilePath;
}

} // namespace kyr5
