#pragma once

#include <cmath>

#include "Common/Point3D.h"

namespace kyr5::test {

// The calibration grid the tests run on the simulated set, and the sensor error the set
// models: the spot is pushed outwards in proportion to its distance from the centre.
namespace grid {

constexpr int kPoints = 3;
constexpr double kPitch = 1000;     // micrometres, the detector's raw unit
constexpr double kDistortion = 400; // of the simulated sensor at its range
constexpr double kRangeUm = 10000;  // the simulated sensor's default range
constexpr double kNoiseUm = 0.3;

inline TPoint3D ExpectedError(double x, double y) {
    const double k = kDistortion / (kRangeUm * kRangeUm) * std::hypot(x, y);
    return TPoint3D{static_cast<float>(k * x), static_cast<float>(k * y), 0};
}

// The nominal position of column (or, negated, row) index of the grid.
inline double Nominal(int index) {
    return (index - (kPoints - 1) / 2.0) * kPitch;
}

} // namespace grid
} // namespace kyr5::test
