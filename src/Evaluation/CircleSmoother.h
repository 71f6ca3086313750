#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/EvaluationError.h"

namespace kyr5 {

// Smooths a radial error curve (angle in degrees, deviation) over equal angular buckets:
// one entry per bucket (bucket centre angle, mean deviation, 0); an empty bucket takes a
// copy of the next non-empty bucket, searching forward and wrapping around.
//
// smoothCircle returns false, leaving every list empty and the extremes 0, for an empty
// error list, a non-finite angle or deviation, or a bucket width that does not give
// between 1 and kMaxBuckets buckets.
class TCircleSmoother {
public:
    static constexpr int kMaxBuckets = 360 * 3600; // one arc second

    [[nodiscard]] bool smoothCircle(const std::vector<TDPoint3D>& ErrorList, double AngleRangeDeg);
    [[nodiscard]] bool smoothCircle(const std::vector<TDPoint3D>& ErrorList, int BucketNumber);
    void clearData();

    // Owned by the smoother; the caller copies what it keeps.
    const std::vector<TDPoint3D>& SmoothErrorList() const { return FSmoothErrorList; }
    const std::vector<std::vector<TDPoint3D>>& BucketErrorList() const { return FBucketErrorList; }
    double MinValue() const { return FMinValue; }
    double MaxValue() const { return FMaxValue; }
    double AbsoluteDeviation() const { return FAbsoluteDev; }
    int BucketNumber() const { return FBucketNumber; }
    double BucketRangeDeg() const { return FBucketRangeDeg; }
    double BucketRangeRad() const { return FBucketRangeRad; }
    TEvaluationError LastError() const { return FLastError; }

private:
    bool Fail(TEvaluationError Error);
    void FillEmptyBuckets();

    std::vector<std::vector<TDPoint3D>> FBucketErrorList;
    std::vector<TDPoint3D> FSmoothErrorList;
    int FBucketNumber = 0;
    double FBucketRangeRad = 0.0;
    double FBucketRangeDeg = 0.0;
    double FMinValue = 0.0;
    double FMaxValue = 0.0;
    double FAbsoluteDev = 0.0;
    TEvaluationError FLastError = TEvaluationError::_ee_none;
};

} // namespace kyr5
