#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// The reference lines of a profile, by the index the screens and the reports use.
enum class TLineReference : int {
    _lr_end_points = 0,
    _lr_least_squares = 1,
    _lr_minimum_zone = 2,
    _lr_raw = 3,
};

// A reference line Y = a*X + b written as linear combinations of the profile's Y values:
// a = sum Slope[i]*Y[i], b = sum Offset[i]*Y[i]. Every line the evaluation lays is linear in
// the Y values once the points that define it are known, so its uncertainty follows from
// these weights and the uncertainties of the Y values alone. Empty when no line is laid.
struct TLineWeights {
    std::vector<double> Slope;
    std::vector<double> Offset;

    bool Empty() const { return Slope.empty(); }
};

// Least squares: a = sum (x_i - mean x) y_i / Sxx, b = mean y - a * mean x. Empty for fewer
// than two points or positions that do not spread.
TLineWeights LeastSquaresWeights(const std::vector<TDPoint3D>& Profile);

// End points: the line through the first and the last point. Empty for fewer than two
// points or equal end positions.
TLineWeights EndPointsWeights(const std::vector<TDPoint3D>& Profile);

// Minimum zone: the zone's slope is that of the edge through two points on one side, its
// centre line lies half way to the point touching the opposite side. The three points are
// found from the deviations of the profile from the zone's centre line (same order as
// Profile). Empty when the profile has no zone (fewer than three points, all on one line).
TLineWeights MinimumZoneWeights(const std::vector<TDPoint3D>& Profile,
                                const std::vector<double>& Deviations);

// Zero weights for raw data: no line is removed.
TLineWeights RawWeights(std::size_t Count);

// The weights of Method's line; Deviations are only read for the minimum zone.
TLineWeights ReferenceWeights(TLineReference Method, const std::vector<TDPoint3D>& Profile,
                              const std::vector<double>& Deviations);

} // namespace kyr5
