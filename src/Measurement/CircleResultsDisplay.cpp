/*
 * Turns the circle controller's series and centre lists into chart and table data in display
 * units. PolarChartData picks series through DrawnSeries and converts their smoothed error
 * buckets, and ErrorZoneBand works on what PolarChartData returns. CentresChartData and
 * TrajectoryData convert centres. ResultGrid and ResultLabelText format text through the converter
 * and TLang. Every conversion dereferences Units.Converter, so it must be set. The first six
 * series colours are fixed; later ones come from the caller's random generator.
 */
#include "Measurement/CircleResultsDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "Common/Format.h"
#include "Common/Markers.h"
#include "Common/TolerantCompare.h"
#include "Converter/UncertaintyText.h"
#include "Converter/UnitConverterBase.h"
#include "Evaluation/CircleErrorMeasurement.h"
#include "Evaluation/Uncertainty.h"
#include "Lang/Lang.h"

namespace kyr5 {

namespace {

// The fixed colours of the first six series, as the chart palette names them.
constexpr std::array<TRgb, 6> kSeriesColours{{
    {255, 0, 0},   // red
    {0, 128, 0},   // green
    {0, 0, 255},   // blue
    {0, 255, 255}, // aqua
    {255, 0, 255}, // fuchsia
    {255, 255, 0}, // yellow
}};

// Random colours stay dark enough to read on the white chart and are redrawn while they
// come out greyish (all three channels close together).
constexpr int kRandomChannelMax = 154;
// Greyish needs all three pairwise differences under 50. (100, 120, 140) is greyish. (100, 120,
// 160) is not, since |100 - 160| = 60.
constexpr int kGreyishSpread = 50;

bool Greyish(int R, int G, int B) {
    return std::abs(R - G) < kGreyishSpread && std::abs(G - B) < kGreyishSpread &&
           std::abs(R - B) < kGreyishSpread;
}

// Empty buckets hold kMissingValue; they are compared with a tolerance, not with ==.
bool IsMissing(double Value) {
    return TolerantEqual(Value, kMissingValue);
}

// Deviation and Position differ only in the target unit. Both convert from the converter's main
// distance unit.
double Deviation(const TCircleDisplayUnits& Units, double Value) {
    return Units.Converter->ConvertDistance(Units.Deviation, Value);
}

double Position(const TCircleDisplayUnits& Units, double Value) {
    return Units.Converter->ConvertDistance(Units.Distance, Value);
}

std::string SeriesTitle(int Number) {
    return Format("Meas_%d", Number);
}

// The indices of the series the polar chart draws. An automatic run keeps its two
// references first and last; the axial screen's run yields them only from three series on.
std::vector<std::size_t> DrawnSeries(std::size_t Count, TPointCaptureMethod Capture,
                                     TCircleScreenKind Kind) {
    // Manual capture draws every series; otherwise only the first and the last are drawn. With 5
    // series on the circular screen that gives 0 and 4. With 2 series on the axial screen nothing
    // is drawn. With 2 on the circular screen both 0 and 1 are drawn.
    std::vector<std::size_t> Indices;
    if (Capture == pcm_manual) {
        for (std::size_t i = 0; i < Count; ++i)
            Indices.push_back(i);
        return Indices;
    }
    const std::size_t Needed = Kind == TCircleScreenKind::Axial ? 3 : 2;
    if (Count >= Needed)
        Indices = {0, Count - 1};
    return Indices;
}

std::vector<TChartPoint> PolarPoints(const TSeriesData& Series, const TCircleDisplayUnits& Units) {
    std::vector<TChartPoint> Points;
    // A bucket whose angle or deviation is missing is skipped, so the point count can differ
    // between series.
    for (const TDPoint3D& Point : Series.SmoothErrorList()) {
        if (IsMissing(Point.X) || IsMissing(Point.Y))
            continue;
        Points.push_back({Point.X, Deviation(Units, Point.Y)});
    }
    return Points;
}

double PolarAxisMaximum(const TSeriesDataList& Series, const TCircleDisplayUnits& Units) {
    if (Series.empty())
        return 0;
    // Starting from the first series, not from 0, keeps the true extremes. Min -3 and max 2 give
    // 1.2 x 3 = 3.6 before conversion. The abs after conversion keeps the axis positive.
    double Smallest = Series.front()->MinDeviationSmoothed();
    double Largest = Series.front()->MaxDeviationSmoothed();
    for (const auto& Data : Series) {
        Smallest = std::min(Smallest, Data->MinDeviationSmoothed());
        Largest = std::max(Largest, Data->MaxDeviationSmoothed());
    }
    return std::abs(Deviation(Units, 1.2 * std::max(std::abs(Smallest), std::abs(Largest))));
}

// Any choice other than 0 to 3 gives null. Trajectory turns null into an empty line without a
// limit.
const TPointList* ChosenCentreList(const TCentreLists& Centres, int MethodChoice, bool IsX) {
    switch (MethodChoice) {
    case 0:
        return IsX ? &Centres.EPXZ : &Centres.EPYZ;
    case 1:
        return IsX ? &Centres.LSMXZ : &Centres.LSMYZ;
    case 2:
        return IsX ? &Centres.MZXZ : &Centres.MZYZ;
    case 3:
        return IsX ? &Centres.XZ : &Centres.YZ;
    default:
        return nullptr;
    }
}

// One trajectory; in relative mode an empty result when there is no second point to
// compare with, and then no fixed axis either.
std::vector<TChartPoint> Trajectory(const TPointList* List, bool Relative,
                                    const TCircleDisplayUnits& Units,
                                    std::optional<double>& ValueLimit) {
    std::vector<TChartPoint> Points;
    ValueLimit.reset();
    // A relative trajectory of one point would be a single zero, so it draws nothing.
    if (List == nullptr || (Relative && List->size() < 2))
        return Points;
    // The empty check only matters in absolute mode. There an empty list also leaves the loop
    // without points.
    const double First = List->empty() ? 0.0 : List->front().Y;
    for (const TDPoint3D& Point : *List) {
        const double Value = Relative ? Point.Y - First : Point.Y;
        Points.push_back({Position(Units, Point.X), Deviation(Units, Value)});
    }
    // The limit is the largest |value| after conversion. Values 0, -4 and 2.5 give 4, so the axis
    // spans -4 ... 4.
    if (Relative) {
        double Limit = 0;
        for (const TChartPoint& Point : Points)
            Limit = std::max(Limit, std::abs(Point.Y));
        ValueLimit = Limit;
    }
    return Points;
}

std::string HeaderCell(const TLang& Lang, const char* Name, const std::string& Unit) {
    return Format("%s [%s]", Lang.GetString(Name, Name), Unit);
}

// Tilts are shown as tan x 1000 in mm/m with three decimals; other slope units keep the
// converter's own form.
constexpr int kTiltDecimals = 3;

std::string TiltText(double Radians, const TCircleDisplayUnits& Units) {
    // tan x 1000 turns an angle into mm per metre: 0.001 rad gives 1.000 mm/m.
    if (Units.Slope == TUnit::_mmPerM)
        return FixedNumber(std::tan(Radians) * 1000.0, kTiltDecimals);
    return Units.Converter->angularErrorPerDistanceToStr(Units.Slope, Radians);
}

} // namespace

// Positions 1 to 6 index the fixed table. Zero, negative and higher positions draw from Random, so
// the generator advances only for those.
TRgb SeriesColour(int Position, std::mt19937& Random) {
    if (Position >= 1 && Position <= static_cast<int>(kSeriesColours.size()))
        return kSeriesColours[static_cast<std::size_t>(Position - 1)];
    std::uniform_int_distribution<int> Channel(0, kRandomChannelMax);
    int R = Channel(Random);
    const int G = Channel(Random);
    int B = Channel(Random);
    // Only R and B are redrawn while G stays as first drawn. The loop ends once some pair lies 50
    // or more apart.
    while (Greyish(R, G, B)) {
        R = Channel(Random);
        B = Channel(Random);
    }
    return {static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G),
            static_cast<std::uint8_t>(B)};
}

TPolarChartData PolarChartData(const TSeriesDataList& Series, TPointCaptureMethod Capture,
                               TCircleScreenKind Kind, const TCircleDisplayUnits& Units) {
    TPolarChartData Chart;
    int Number = 0;
    for (const std::size_t Index : DrawnSeries(Series.size(), Capture, Kind)) {
        TPolarSeriesData Drawn;
        Drawn.SeriesIndex = static_cast<int>(Index);
        // Number counts the drawn series, so the titles stay Meas_1 and Meas_2 even for indices 0
        // and 9. SeriesIndex keeps the list index.
        Drawn.Title = SeriesTitle(++Number);
        Drawn.Points = PolarPoints(*Series[Index], Units);
        Chart.Series.push_back(std::move(Drawn));
    }
    // The maximum covers every series, drawn or not, so an undrawn middle series still widens the
    // axis.
    Chart.AxisMaximum = PolarAxisMaximum(Series, Units);
    return Chart;
}

TErrorZone ErrorZoneBand(const std::vector<TPolarSeriesData>& Series) {
    TErrorZone Zone;
    if (Series.empty())
        return Zone;
    const std::vector<TChartPoint>& First = Series.front().Points;
    // Points are matched by index, not by angle, along the first series. A shorter series only
    // joins up to its length, and extra points of a longer series are ignored.
    for (std::size_t i = 0; i < First.size(); ++i) {
        double Lower = First[i].Y;
        double Upper = First[i].Y;
        for (const TPolarSeriesData& Other : Series) {
            if (i >= Other.Points.size())
                continue;
            Lower = std::min(Lower, Other.Points[i].Y);
            Upper = std::max(Upper, Other.Points[i].Y);
        }
        Zone.Lower.push_back({First[i].X, Lower});
        Zone.Upper.push_back({First[i].X, Upper});
    }
    return Zone;
}

TCentresChartData CentresChartData(const TSeriesDataList& Series,
                                   const TCircleDisplayUnits& Units) {
    TCentresChartData Chart;
    double Largest = 0;
    for (std::size_t i = 0; i < Series.size(); ++i) {
        const TSeriesData& Data = *Series[i];
        // Series without XYZ points are left out. Titles follow the list index, so the third
        // series is Meas_3 even when an earlier one is skipped.
        if (Data.PointListXYZ().empty())
            continue;
        const TChartPoint Centre{Deviation(Units, Data.XCenter), Deviation(Units, Data.YCenter)};
        Largest = std::max({Largest, std::abs(Centre.X), std::abs(Centre.Y)});
        Chart.Series.push_back(
            {static_cast<int>(i), SeriesTitle(static_cast<int>(i) + 1), {Centre}});
    }
    // A largest coordinate of 2.1 gives ceil(2.52) = 3. With no centre the maximum is 0.
    Chart.AxisMaximum = std::ceil(1.2 * Largest);
    return Chart;
}

TTrajectoryData TrajectoryData(const TCentreLists& Centres, int MethodChoice, bool Relative,
                               const TCircleDisplayUnits& Units) {
    TTrajectoryData Data;
    Data.X = Trajectory(ChosenCentreList(Centres, MethodChoice, true), Relative, Units,
                        Data.XValueLimit);
    Data.Y = Trajectory(ChosenCentreList(Centres, MethodChoice, false), Relative, Units,
                        Data.YValueLimit);
    return Data;
}

TTextGrid ResultGrid(const TSeriesDataList& Series, const TCircleDisplayUnits& Units,
                     const TLang& Lang) {
    const TUnitConverterBase& Converter = *Units.Converter;
    const std::string DeviationUnit = Converter.UnitToStr(Units.Deviation);
    TTextGrid Grid;
    // The centre columns show "value ± U"; their header says so on a second line.
    const std::string WithU = "\n" + Lang.GetString("UncertaintyColumn", "\xc2\xb1 U (k = 2)");
    Grid.push_back({"Nr", HeaderCell(Lang, "Tool position", Converter.UnitToStr(Units.Distance)),
                    HeaderCell(Lang, "Tool axis 1 error", DeviationUnit) + WithU,
                    HeaderCell(Lang, "Tool axis 2 error", DeviationUnit) + WithU,
                    HeaderCell(Lang, "Circular deviation", DeviationUnit)});
    // Cell takes a standard uncertainty and writes it expanded, so the cell matches the k = 2
    // header.
    const auto Cell = [&](double Value, double U) {
        return Converter.DistanceWithUncertaintyToStr(Units.Deviation, Value,
                                                      ExpandedUncertainty(U));
    };
    for (std::size_t i = 0; i < Series.size(); ++i) {
        const TSeriesData& Data = *Series[i];
        // Every series gets a row numbered from 1 in list order, including series the centres
        // chart skips.
        Grid.push_back(
            {std::to_string(i + 1), Converter.DistanceToStr(Units.Distance, Data.Z),
             Cell(Data.XCenter, Data.XCenterUncertainty),
             Cell(Data.YCenter, Data.YCenterUncertainty),
             Converter.DistanceToStr(Units.Deviation, Data.AbsoluteDeviationSmoothed())});
    }
    return Grid;
}

std::string ResultLabelText(const TCircleTilts& Tilts, bool AveragingApplied,
                            const TCircleDisplayUnits& Units, const TLang& Lang) {
    // One line per tilt, each with its unit, so a reader never guesses mm/m or mils/inch.
    const std::string Unit = Units.Converter->UnitToStr(Units.Slope);
    auto Line = [&](const char* Key, const char* English, double Radians,
                    const std::optional<double>& U) {
        // Without an uncertainty the line holds the tilt and unit only. With one, the k = 2 note
        // marks the value as expanded.
        if (!U)
            return Format("%s %s %s", Lang.GetString(Key, English), TiltText(Radians, Units), Unit);
        return Format("%s %s %s (k = 2)", Lang.GetString(Key, English),
                      TiltWithUncertaintyText(Radians, *U, Units), Unit);
    };
    std::string Text = Format(
        "%s\n%s\n%s", Line("ResultantError", "Total error", Tilts.TotalRadians, Tilts.TotalU),
        Line("Tool axis 1 error", "Tool axis 1 error", Tilts.XRadians, Tilts.XU),
        Line("Tool axis 2 error", "Tool axis 2 error", Tilts.YRadians, Tilts.YU));
    if (AveragingApplied)
        Text += "\n" +
                Lang.GetString("AveragingApplied", "Averaging applied: Y scaled to the X extent");
    return Text;
}

TCircleTilts CircleTilts(const TCircleErrorMeasurement& Circle) {
    TCircleTilts Tilts;
    Tilts.TotalRadians = Circle.SlopeInRadians();
    Tilts.XRadians = Circle.XSlopeInRadians();
    Tilts.YRadians = Circle.YSlopeInRadians();
    const TLineUncertainty& X = Circle.XTrendUncertainty();
    const TLineUncertainty& Y = Circle.YTrendUncertainty();
    // Uncertainties need both trends. One invalid trend leaves all three absent, so the label
    // shows no ± at all.
    if (X.Valid && Y.Valid) {
        Tilts.TotalU = Circle.SlopeInRadiansUncertainty();
        // Each trend's uncertainty is taken at its own slope, the tangent of the tilt.
        Tilts.XU = X.SlopeAngle(std::tan(Tilts.XRadians));
        Tilts.YU = Y.SlopeAngle(std::tan(Tilts.YRadians));
    }
    return Tilts;
}

double TiltUncertaintyMmPerM(double Radians, double URadians) {
    const double T = std::tan(Radians);
    // For t = 0 and U = 1e-6 rad the standard uncertainty is 1e-6 x 1 x 1000 = 0.001 mm/m, which
    // gives 0.002 mm/m with k = 2.
    return ExpandedUncertainty(URadians * (1.0 + T * T) * 1000.0);
}

std::string TiltWithUncertaintyText(double Radians, double URadians,
                                    const TCircleDisplayUnits& Units) {
    const double MmPerM = TiltUncertaintyMmPerM(Radians, URadians);
    if (Units.Slope == TUnit::_mmPerM)
        return ValueWithUncertainty(std::tan(Radians) * 1000.0, MmPerM, kTiltDecimals);
    // The converter writes slopes of an angle: the angle whose tangent is U gives U back.
    return Units.Converter->angularErrorPerDistanceWithUncertaintyToStr(Units.Slope, Radians,
                                                                        std::atan(MmPerM / 1000.0));
}

} // namespace kyr5
