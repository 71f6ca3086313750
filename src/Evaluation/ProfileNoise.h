#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// Standard deviation of the scatter of single points of a profile (position X, reading Y),
// estimated from the second differences of neighbouring points: each point against the
// straight line through its two neighbours, d_i = y_i - (w y_(i-1) + (1 - w) y_(i+1)) with
// w = (x_(i+1) - x_i) / (x_(i+1) - x_(i-1)), whose variance is s^2 (1 + w^2 + (1 - w)^2)
// for independent points. A line through the profile drops out exactly and a smooth form
// error nearly so, which the residual standard deviation about a fitted line would count
// as scatter. 0 for fewer than three points; triples without spread are skipped.
double ProfilePointNoise(const std::vector<TDPoint3D>& Profile);

} // namespace kyr5
