/*
 * Prepares two axial measurements for a coaxiality chart: it reads their slopes by method and
 * finds the whole-position range both trajectories span. It also builds trend lines and
 * trajectories lowered by a common base.
 */
#include "Axial/CoAxialComparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Axial/AxialMeasController.h"
#include "Converter/UnitConverterBase.h"

namespace kyr5 {

TCoAxialSlopes CoAxialSlopes(const TAxialMeasController& First, const TAxialMeasController& Second,
                             int MethodChoice) {
    TCoAxialSlopes Slopes;
    const TAxialMeasController* Measurements[2] = {&First, &Second};
    for (int k = 0; k < 2; ++k) {
        Slopes.Slope[0][k] = Measurements[k]->getXSlope(MethodChoice);
        Slopes.Slope[1][k] = Measurements[k]->getYSlope(MethodChoice);
    }
    return Slopes;
}

TCoAxialRange CoAxialRange(const std::vector<TChartPoint>& First,
                           const std::vector<TChartPoint>& Second) {
    double Smallest = std::numeric_limits<double>::infinity();
    double Largest = -std::numeric_limits<double>::infinity();
    for (const std::vector<TChartPoint>* Points : {&First, &Second})
        for (const TChartPoint& Point : *Points) {
            Smallest = std::min(Smallest, Point.X);
            Largest = std::max(Largest, Point.X);
        }
    // With both vectors empty, Smallest stays +inf and Largest -inf, so the range is {0, 0}.
    // Truncation goes toward zero: x from -2.7 to 5.9 gives Start -2 and End 5.
    if (Smallest > Largest)
        return {};
    return {static_cast<int>(std::trunc(Smallest)), static_cast<int>(std::trunc(Largest))};
}

TCoAxialTrendLine CoAxialTrendLine(const TCoAxialRange& Range, double Slope, double Offset) {
    TCoAxialTrendLine Line;
    // Base is the line's value at position HalfLength. For Start 0 and End 10, HalfLength is 5 and
    // the drawn points are zero at j = 5.
    Line.Base = Range.HalfLength() * Slope + Offset;
    for (int j = Range.Start; j <= Range.End; ++j)
        Line.Points.push_back({static_cast<double>(j), j * Slope + Offset - Line.Base});
    return Line;
}

double ChartSlope(double SlopeMmPerM, const TCircleDisplayUnits& Units) {
    // The rise over one millimetre, in the deviation unit, per millimetre's worth of the
    // distance unit.
    const double Rise = Units.Converter->ConvertDistance(Units.Deviation, SlopeMmPerM / 1000.0);
    const double Run = Units.Converter->ConvertDistance(Units.Distance, 1.0);
    // A distance unit that turns 1 mm into 0 would divide by zero; the slope is drawn flat
    // instead.
    return Run == 0 ? 0.0 : Rise / Run;
}

// Takes the points by value and returns the shifted copy, so the caller's trajectory stays as it
// was.
std::vector<TChartPoint> Lowered(std::vector<TChartPoint> Points, double Base) {
    for (TChartPoint& Point : Points)
        Point.Y -= Base;
    return Points;
}

} // namespace kyr5
