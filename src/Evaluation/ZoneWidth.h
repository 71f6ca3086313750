#pragma once

#include <cstddef>
#include <vector>

namespace kyr5 {

// The vertical width of the minimum zone of a profile: the smallest max(y_i - a x_i) -
// min(y_i - a x_i) over all slopes a, which is the straightness referred to the minimum
// zone. Built for evaluating many sets of readings over the same positions: the positions
// are sorted and grouped once, each evaluation builds the upper and lower hull of the
// readings (monotone chain, linear time) and searches the hull edges' slopes, where the
// convex, piecewise linear width takes its minimum.
//
// For the slopes of a profile (micrometres over a travel of metres) the vertical width
// equals the perpendicular width of the zone the evaluation lays to many significant digits.
class TZoneWidth {
public:
    explicit TZoneWidth(const std::vector<double>& X);

    // False for fewer than two distinct positions: such a zone has no slope.
    bool Valid() const { return FColumns.size() >= 2; }

    // Y holds one reading per position, in the order the positions were given.
    double Of(const std::vector<double>& Y);

private:
    struct TColumn {
        double X = 0.0;
        std::size_t Begin = 0; // range in FOrder of the points at this position
        std::size_t End = 0;
    };
    struct TVertex {
        double X = 0.0;
        double Y = 0.0;
    };

    void BuildHulls(const std::vector<double>& Y);
    double WidthAt(double Slope) const;

    std::vector<std::size_t> FOrder;
    std::vector<TColumn> FColumns;
    std::vector<TVertex> FUpper;
    std::vector<TVertex> FLower;
    std::vector<double> FSlopes;
};

} // namespace kyr5
