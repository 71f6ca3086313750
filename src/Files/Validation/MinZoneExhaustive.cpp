/*
 * Gives an independent brute-force minimum zone width for the validation to compare with the
 * program's result.
 */
#include "Files/Validation/MinZoneExhaustive.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kyr5 {

double ExhaustiveMinZoneWidth(const std::vector<TDPoint3D>& Points) {
    double best = std::numeric_limits<double>::infinity();
    const std::size_t n = Points.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const double dx = Points[j].X - Points[i].X;
            const double dy = Points[j].Y - Points[i].Y;
            const double length = std::hypot(dx, dy);
            // Coincident points give no direction. With fewer than two distinct points, best stays
            // infinite and 0 is returned.
            if (length == 0.0)
                continue;
            // Unit normal of the direction i -> j; signed distances of all points from the
            // line through i.
            const double nx = -dy / length;
            const double ny = dx / length;
            // Starting both bounds at 0 is exact because point i lies on the line, so its distance
            // of 0 is always in the range.
            double low = 0.0;
            double high = 0.0;
            for (const TDPoint3D& p : Points) {
                const double s = (p.X - Points[i].X) * nx + (p.Y - Points[i].Y) * ny;
                low = std::min(low, s);
                high = std::max(high, s);
            }
            best = std::min(best, high - low);
        }
    }
    return std::isfinite(best) ? best : 0.0;
}

} // namespace kyr5
