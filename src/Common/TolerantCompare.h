#pragma once

#include <algorithm>
#include <cmath>

namespace kyr5 {

// Two doubles are equal when they differ by no more than
// max(min(|a|, |b|) * 1e-12, 1e-12): relative for large values, absolute near zero.
inline bool TolerantEqual(double a, double b) {
    const double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    return std::fabs(a - b) <= tolerance;
}

// -1, 0 or 1 as a is below, equal to (tolerantly) or above b; for sorts and searches.
inline int TolerantCompare(double a, double b) {
    if (TolerantEqual(a, b)) {
        return 0;
    }
    return a < b ? -1 : 1;
}

} // namespace kyr5
