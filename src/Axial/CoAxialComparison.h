#pragma once

#include <vector>

#include "Measurement/CircleResultsDisplay.h"

namespace kyr5 {

class TAxialMeasController;
class TUnitConverterBase;

// The centre trends of two axial measurements compared for coaxiality: slopes in mm/m by
// plane (0 = X, 1 = Y) and measurement (0 = first, 1 = second).
struct TCoAxialSlopes {
    double Slope[2][2] = {{0, 0}, {0, 0}};

    // First minus second, in mm/m.
    double Difference(int Plane) const { return Slope[Plane][0] - Slope[Plane][1]; }
};

// The slopes of both measurements for the reference method MethodChoice (0 end points,
// 1 least squares, 2 minimum zone).
TCoAxialSlopes CoAxialSlopes(const TAxialMeasController& First, const TAxialMeasController& Second,
                             int MethodChoice);

// The whole positions a comparison chart spans: from the truncated smallest x of its two
// trajectories to the truncated largest.
struct TCoAxialRange {
    int Start = 0;
    int End = 0;
    int HalfLength() const { return (End - Start) / 2; }
};
TCoAxialRange CoAxialRange(const std::vector<TChartPoint>& First,
                           const std::vector<TChartPoint>& Second);

// One measurement's trend line on a comparison chart, drawn through the chart's range and
// lowered by Base, the line's value in the middle of the range, so both measurements meet
// there. Slope is per chart position unit, Offset the line's value at position 0.
struct TCoAxialTrendLine {
    double Base = 0;
    std::vector<TChartPoint> Points;
};
TCoAxialTrendLine CoAxialTrendLine(const TCoAxialRange& Range, double Slope, double Offset);

// A trend slope in mm/m as the charts draw it: deviation display units per distance display
// unit (1 for 1 mm/m in micrometres over millimetres).
double ChartSlope(double SlopeMmPerM, const TCircleDisplayUnits& Units);

// The trajectory lowered by Base.
std::vector<TChartPoint> Lowered(std::vector<TChartPoint> Points, double Base);

} // namespace kyr5
