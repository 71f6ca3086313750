#include "Evaluation/CircleSmoother.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Common/Markers.h"
#include "Common/TolerantCompare.h"

namespace kyr5 {

bool TCircleSmoother::Fail(TEvaluationError Error) {
    clearData();
    FMinValue = FMaxValue = FAbsoluteDev = 0.0;
    FLastError = Error;
    return false;
}

void TCircleSmoother::clearData() {
    FBucketErrorList.clear();
    FSmoothErrorList.clear();
}

bool TCircleSmoother::smoothCircle(const std::vector<TDPoint3D>& ErrorList, int BucketNumber) {
    if (BucketNumber < 1 || BucketNumber > kMaxBuckets) {
        return Fail(TEvaluationError::_ee_invalid_parameter);
    }
    return smoothCircle(ErrorList, 360.0 / BucketNumber);
}

bool TCircleSmoother::smoothCircle(const std::vector<TDPoint3D>& ErrorList, double AngleRangeDeg) {
    // Halves to even (the default rounding mode).
    const double buckets = std::nearbyint(360.0 / AngleRangeDeg);
    if (!(AngleRangeDeg > 0.0) || !(buckets >= 1.0) || buckets > kMaxBuckets) {
        return Fail(TEvaluationError::_ee_invalid_parameter);
    }
    if (ErrorList.empty()) {
        return Fail(TEvaluationError::_ee_empty);
    }
    for (const TDPoint3D& P : ErrorList) {
        if (!std::isfinite(P.X) || !std::isfinite(P.Y)) {
            return Fail(TEvaluationError::_ee_not_finite_input);
        }
    }
    FBucketRangeDeg = AngleRangeDeg;
    FBucketNumber = static_cast<int>(buckets);
    FBucketRangeRad = 2.0 * std::numbers::pi / FBucketNumber;
    clearData();
    FBucketErrorList.resize(static_cast<std::size_t>(FBucketNumber));
    // Buckets are numbered from 1: bucket k holds ((k-1)w, kw]; indices here from 0.
    std::vector<std::size_t> index(ErrorList.size());
    std::vector<std::size_t> count(FBucketErrorList.size());
    for (std::size_t i = 0; i < ErrorList.size(); ++i) {
        const double k = std::clamp(std::ceil(ErrorList[i].X / FBucketRangeDeg), 1.0,
                                    static_cast<double>(FBucketNumber));
        index[i] = static_cast<std::size_t>(k) - 1;
        ++count[index[i]];
    }
    for (std::size_t k = 0; k < count.size(); ++k) {
        FBucketErrorList[k].reserve(count[k]);
    }
    for (std::size_t i = 0; i < ErrorList.size(); ++i) {
        FBucketErrorList[index[i]].push_back(ErrorList[i]);
    }
    const double w = FBucketRangeDeg;
    FSmoothErrorList.reserve(FBucketErrorList.size());
    for (std::size_t k = 0; k < FBucketErrorList.size(); ++k) {
        const std::vector<TDPoint3D>& bucket = FBucketErrorList[k];
        if (bucket.empty()) {
            FSmoothErrorList.emplace_back(kMissingValue, kMissingValue, 0.0);
            continue;
        }
        double sum = 0.0;
        for (const TDPoint3D& P : bucket) {
            sum += P.Y;
        }
        FSmoothErrorList.emplace_back(static_cast<double>(k + 1) * w - w / 2.0,
                                      sum / static_cast<double>(bucket.size()), 0.0);
    }
    FillEmptyBuckets();
    FMinValue = FSmoothErrorList.front().Y;
    FMaxValue = FSmoothErrorList.front().Y;
    for (const TDPoint3D& P : FSmoothErrorList) {
        FMinValue = std::min(FMinValue, P.Y);
        FMaxValue = std::max(FMaxValue, P.Y);
    }
    FAbsoluteDev = FMaxValue - FMinValue;
    // Finite deviations near the limit of double precision can still overflow a bucket's sum
    // or the range; such data give no result rather than an infinite one.
    if (!std::isfinite(FAbsoluteDev)) {
        return Fail(TEvaluationError::_ee_not_finite_result);
    }
    FLastError = TEvaluationError::_ee_none;
    return true;
}

void TCircleSmoother::FillEmptyBuckets() {
    // An empty entry takes a copy of the first non-empty entry after it, wrapping from the
    // last to the first. Entries filled earlier in the pass hold copies of that same
    // entry, so one backward pass from the first non-empty entry gives the same result.
    const std::size_t n = FSmoothErrorList.size();
    const auto isEmpty = [](const TDPoint3D& P) { return TolerantEqual(P.X, kMissingValue); };
    std::size_t first = 0;
    while (first < n && isEmpty(FSmoothErrorList[first])) {
        ++first;
    }
    if (first == n) {
        return; // cannot happen: the error list is not empty
    }
    TDPoint3D next = FSmoothErrorList[first];
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t k = (first + n - step) % n;
        if (isEmpty(FSmoothErrorList[k])) {
            FSmoothErrorList[k] = next;
        } else {
            next = FSmoothErrorList[k];
        }
    }
}

} // namespace kyr5
