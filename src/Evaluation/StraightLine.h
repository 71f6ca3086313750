#pragma once

#include "Evaluation/DoubleCoord.h"

namespace kyr5 {

// The line A*x + B*y + C = 0.
class TStraightLine {
public:
    TStraightLine() = default;
    // Through two points; the null line (0, 0, 0) when their x are tolerantly equal.
    TStraightLine(const TDoubleCoord& PointA, const TDoubleCoord& PointB);
    TStraightLine(double pA, double pB, double pC) : FA(pA), FB(pB), FC(pC) {}

    // 0 when B is tolerantly 0, else -(A*x + C) / B.
    double GetY(double x) const;
    // 0 when A^2 + B^2 is tolerantly 0, else the perpendicular distance.
    double GetDistance(const TDoubleCoord& Point) const;
    TStraightLine GetParallelStraightLineGoingThroughPoint(const TDoubleCoord& Point) const;
    // A^2 + B^2 tolerantly 0: every distance to this line reads 0.
    bool IsNull() const;

    double A() const { return FA; }
    double B() const { return FB; }
    double C() const { return FC; }

private:
    double FA = 0.0;
    double FB = 0.0;
    double FC = 0.0;
};

} // namespace kyr5
