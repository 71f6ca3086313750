#pragma once

#include <vector>

#include "Evaluation/DoubleCoord.h"

namespace kyr5 {

// Convex hull of plane points by Andrew's monotone chain on the points sorted by x, then
// y (tolerant comparison). The hull runs counter-clockwise from the leftmost-lowest point
// and ends with that point again; collinear hull points are dropped. The turn tests use
// exact signs; only the x (and, for a vertical set, y) equalities are tolerant.
class TConvexHull2D {
public:
    // Three-way ordering of the sort: x, then y, both by tolerant comparison.
    static int FComparison(const TDoubleCoord& a, const TDoubleCoord& b);
    static double isLeft(const TDoubleCoord& P0, const TDoubleCoord& P1, const TDoubleCoord& P2);

    void Restart(const std::vector<TDoubleCoord>& series);
    // False (and an empty hull) for an empty input.
    [[nodiscard]] bool GenerateConvexHull2D();

    const std::vector<TDoubleCoord>& PointList() const { return FPointList; }
    const std::vector<TDoubleCoord>& ConvexHullPointList() const { return FConvexHullPointList; }

private:
    void LowerHull(int minmin, int minmax, int maxmin);
    void UpperHull(int minmax, int maxmin, int maxmax);

    std::vector<TDoubleCoord> FPointList;
    std::vector<TDoubleCoord> FConvexHullPointList;
};

} // namespace kyr5
