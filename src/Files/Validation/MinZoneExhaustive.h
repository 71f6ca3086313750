#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// The width of the narrowest strip of two parallel lines holding every point (X, Y), found
// by trying every pair of distinct points as the direction of one side: a narrowest strip
// has a side through two of the points, so the smallest spread across all these directions
// is its width. O(n^3), written apart from the program's hull-based search so that it can
// check it. Less than two distinct points give 0.
double ExhaustiveMinZoneWidth(const std::vector<TDPoint3D>& Points);

} // namespace kyr5
