/*
 * Appends a captured sample with a position derived from the configured feed, and copies the
 * series under the lock.
 */
#include "Records/MeasurementData.h"

#include <cmath>

namespace kyr5 {

bool TMeasurementData::addPoint(double X, double Y, const TMeasurementConfig& Configuration,
                                double _SampleRate) {
    const double distance = Configuration.EndPosition() - Configuration.StartPosition();
    const double duration = std::fabs(distance / (Configuration.LinearFeedRate() / 60.0));
    // Example: start 0, end 100 and feed 600 per minute give 10 s; at 50 samples per second the
    // step is 100 / 500 = 0.2, and the first sample sits at StartPosition.
    const double step = distance / (_SampleRate * duration);
    if (!std::isfinite(step)) {
        return false;
    }
    std::lock_guard lock(FLock);
    const double position =
        Configuration.StartPosition() + static_cast<double>(Serie.size()) * step;
    Serie.emplace_back(X, Y, position);
    return true;
}

std::vector<TDPoint3D> TMeasurementData::SerieSnapshot() const {
    std::lock_guard lock(FLock);
    return Serie;
}

} // namespace kyr5
