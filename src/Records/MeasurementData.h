#pragma once

#include <mutex>
#include <vector>

#include "Common/Point3D.h"
#include "Records/MeasurementConfig.h"
#include "Records/MeasurementInfo.h"

namespace kyr5 {

// One recorded profile of the straightness and squareness modes: samples (X deviation,
// Y deviation, position along the axis), the detector's roll and the descriptive
// information. The position of each sample follows from the machine's feed.
//
// Threads: the detector's receiving thread appends through addPoint, which takes the
// lock; another thread reading Serie meanwhile copies it with SerieSnapshot or holds
// Lock(). Direct access to Serie is for when no capture runs.
class TMeasurementData {
public:
    TMeasurementData() = default;
    TMeasurementData(const TMeasurementData&) = delete;
    TMeasurementData& operator=(const TMeasurementData&) = delete;

    // Appends (X, Y, StartPosition + count * step), step = D / (_SampleRate * T) with
    // D = EndPosition - StartPosition and T = |D / (LinearFeedRate / 60)| seconds: the
    // feed distance of one sample period. False, and nothing appended, when the step is
    // not a finite number (start equal to end, a sample rate of 0).
    [[nodiscard]] bool addPoint(double X, double Y, const TMeasurementConfig& Configuration,
                                double _SampleRate);

    std::vector<TDPoint3D> SerieSnapshot() const;
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(FLock); }
    TMeasurementInfo& measurementInfo() { return FmeasurementInfo; }
    const TMeasurementInfo& measurementInfo() const { return FmeasurementInfo; }

    double Roll = 0.0;
    std::vector<TDPoint3D> Serie;

private:
    mutable std::mutex FLock;
    TMeasurementInfo FmeasurementInfo;
};

} // namespace kyr5
