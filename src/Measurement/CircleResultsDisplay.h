#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Converter/Unit.h"
#include "Measurement/CircleSeriesController.h"
#include "Records/MeasurementConfig.h"

namespace kyr5 {

class TCircleErrorMeasurement;
class TLang;
class TUnitConverterBase;

// What the axial and circular screens draw, computed from the controller's series and centre
// lists: the polar runout chart, the centres chart, the two trajectory charts, the result grid
// and the result label. Plain data in display units, so the drawing code only draws.

// The display units of a circle screen. Converter has the controller's main distance unit
// (millimetres for the axial screen, micrometres for the circular screen), so values are
// converted straight from what the controller holds.
struct TCircleDisplayUnits {
    const TUnitConverterBase* Converter = nullptr;
    TUnit Distance = TUnit::_mm;  // positions along the axis
    TUnit Deviation = TUnit::_um; // deviations, centres, runout
    TUnit Slope = TUnit::_mmPerM; // tilts of the result label
};

// The screen being drawn: the circular screen draws the two references of an automatic run
// from two series on, the axial screen only from three.
enum class TCircleScreenKind : std::uint8_t { Axial, Circular };

struct TRgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};

// The colour of the polar series at 1-based Position: 1 red, 2 green, 3 blue, 4 aqua,
// 5 fuchsia, 6 yellow; later ones are drawn from Random (each channel 0 ... 154, drawn again
// while the three channels lie within 50 of each other).
TRgb SeriesColour(int Position, std::mt19937& Random);

struct TChartPoint {
    double X = 0, Y = 0;
    bool operator==(const TChartPoint&) const = default;
};

// One measured series of the polar chart.
struct TPolarSeriesData {
    int SeriesIndex = 0;             // index in the controller's series list
    std::string Title;               // "Meas_%d", 1-based in drawing order
    std::vector<TChartPoint> Points; // (angle in degrees, mean deviation in the deviation unit)
};

struct TPolarChartData {
    std::vector<TPolarSeriesData> Series; // measured series in drawing order (no zero circle)
    double AxisMaximum = 0;               // every axis runs -AxisMaximum ... +AxisMaximum
};

// The polar chart: every series in manual capture; in automatic and semi-automatic capture
// the first and last series only (axial: from three series on, circular: from two on).
// Buckets without a value are left out. AxisMaximum is 1.2 times the largest of |smallest
// MinDeviationSmoothed| and |largest MaxDeviationSmoothed| over all series.
TPolarChartData PolarChartData(const TSeriesDataList& Series, TPointCaptureMethod Capture,
                               TCircleScreenKind Kind, const TCircleDisplayUnits& Units);

// The error-zone band: for each point index of the first series, the smallest and the largest
// radius at that index over all series, at the first series' angle. Empty for no series.
struct TErrorZone {
    std::vector<TChartPoint> Lower, Upper;
};
TErrorZone ErrorZoneBand(const std::vector<TPolarSeriesData>& Series);

// The centres chart: one point per series with points, at its centre in the deviation unit,
// titled like its polar series; both axes run -AxisMaximum ... +AxisMaximum with
// AxisMaximum = ceil(1.2 x the largest |coordinate|).
struct TCentresChartData {
    std::vector<TPolarSeriesData> Series; // one point each
    double AxisMaximum = 0;
};
TCentresChartData CentresChartData(const TSeriesDataList& Series, const TCircleDisplayUnits& Units);

// The trajectory charts: the centre list of the method choice (0 end points, 1 least
// squares, 2 minimum zone, 3 raw centres) as (position in the distance unit, value in the
// deviation unit). Relative: every value minus the first one, fewer than two points draw
// nothing, and the left axis runs -ValueLimit ... +ValueLimit (the largest |value|);
// otherwise ValueLimit is absent and the axis follows the data.
struct TTrajectoryData {
    std::vector<TChartPoint> X, Y;
    std::optional<double> XValueLimit, YValueLimit;
};
TTrajectoryData TrajectoryData(const TCentreLists& Centres, int MethodChoice, bool Relative,
                               const TCircleDisplayUnits& Units);

// The result grid: the header row "Nr", "Tool position [mm]", "Tool axis 1 error [µm]",
// "Tool axis 2 error [µm]", "Circular deviation [µm]" (translated, with the display units'
// labels; both centre headers with a second line "± U (k = 2)"), then one row per series:
// 1-based number, Z, centre X and centre Y each as "value ± U" with its expanded uncertainty
// (UncertaintyText.h), and the smoothed deviation range, each written by the converter in its
// display unit.
using TTextGrid = std::vector<std::vector<std::string>>;
TTextGrid ResultGrid(const TSeriesDataList& Series, const TCircleDisplayUnits& Units,
                     const TLang& Lang);

// The result label: "Total error", the total tilt, a line break, "Tool axis 1 error", the X
// tilt, a line break, "Tool axis 2 error", the Y tilt; each tilt written in the slope unit,
// as "value ± U unit (k = 2)" where the centre trends gave an uncertainty.
// When the averaging was applied a last line says so ("Averaging applied: Y scaled to the X
// extent"), so a reader knows an X/Y scale difference was taken out.
struct TCircleTilts {
    double TotalRadians = 0, XRadians = 0, YRadians = 0;
    // The standard uncertainties of the three tilts in radians; absent when the centre
    // trends gave none (fewer than three centres).
    std::optional<double> TotalU, XU, YU;
};
std::string ResultLabelText(const TCircleTilts& Tilts, bool AveragingApplied,
                            const TCircleDisplayUnits& Units, const TLang& Lang);

// The tilts of an evaluated circle measurement and their uncertainties.
TCircleTilts CircleTilts(const TCircleErrorMeasurement& Circle);

// The expanded uncertainty (k = 2) in mm/m of the tilt tan(Radians) x 1000, from the
// standard uncertainty of the angle in radians: d tan(t) / dt = 1 + tan(t)^2.
double TiltUncertaintyMmPerM(double Radians, double URadians);

// A tilt and its expanded uncertainty (k = 2) from the standard uncertainty of the angle,
// "value ± U" in the slope unit (UncertaintyText.h), without the unit.
std::string TiltWithUncertaintyText(double Radians, double URadians,
                                    const TCircleDisplayUnits& Units);
} // namespace kyr5
