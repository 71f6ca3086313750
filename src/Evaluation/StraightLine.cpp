/*
 * Implements the straight line A*x + B*y + C = 0: built from two points or from its three
 * coefficients, it gives the height at an x, the perpendicular distance of a point, and the
 * parallel line through a point; a null line with all coefficients 0 reads height 0 and distance
 * 0.
 */
#include "Evaluation/StraightLine.h"

#include <cmath>

#include "Common/TolerantCompare.h"

namespace kyr5 {

TStraightLine::TStraightLine(const TDoubleCoord& PointA, const TDoubleCoord& PointB) {
    // Equal x leaves the coefficients at 0, the null line; e.g. A(0,1), B(2,3) give A = -2, B = 2,
    // C = -2, the line y = x + 1.
    if (!TolerantEqual(PointA.x, PointB.x)) {
        FA = PointA.y - PointB.y;
        FB = PointB.x - PointA.x;
        FC = PointA.x * PointB.y - PointB.x * PointA.y;
    }
}

double TStraightLine::GetY(double x) const {
    if (TolerantEqual(FB, 0.0)) {
        return 0.0;
    }
    return -(FA * x + FC) / FB;
}

bool TStraightLine::IsNull() const {
    return TolerantEqual(FA * FA + FB * FB, 0.0);
}

double TStraightLine::GetDistance(const TDoubleCoord& Point) const {
    if (IsNull()) {
        return 0.0;
    }
    return std::fabs(FA * Point.x + FB * Point.y + FC) / std::sqrt(FA * FA + FB * FB);
}

TStraightLine
TStraightLine::GetParallelStraightLineGoingThroughPoint(const TDoubleCoord& Point) const {
    // Keeping A and B and choosing C = -(A*px + B*py) makes the point satisfy the equation.
    return TStraightLine(FA, FB, -(FA * Point.x + FB * Point.y));
}

} // namespace kyr5
