#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Axial/CoAxialComparison.h"
#include "Common/Point3D.h"
#include "Converter/Unit.h"
#include "Files/Validation/ValidationCase.h"
#include "Records/MeasurementInfo.h"

namespace kyr5 {

class TLang;
class TUnitConverterBase;
struct TCircleTilts;

// What a report is assembled from, per measurement type: plain values in the main units of
// the measurement (the axial and straightness data in millimetres, circular data in
// micrometres, slopes in radians). The screens fill them from their controllers, kyr5-cli
// from a file.

// The measurement type of the report tab: a numbering of its own (scoped, so that it does
// not meet the file's measurement types of the same names).
enum class TMeasurement_Type : unsigned char {
    _mt_none = 0,
    _mt_axial = 1,
    _mt_straightness = 2,
    _mt_squareness = 3,
    _mt_coaxial = 4,
    // Circular measurements get a report of their own (the report tab of the circular
    // screen asks for it with this index).
    _mt_circular = 6
};

// Reference methods by index: 0 end points, 1 least squares, 2 minimum zone, 3 raw data.
std::string MethodName(int Method, const TLang& Lang);

// The program's choices a report is written with.
struct TReportSettings {
    const TLang* Lang = nullptr;
    const TUnitConverterBase* MmConverter = nullptr; // main units mm and arc second
    const TUnitConverterBase* UmConverter = nullptr; // main units µm and radian
    TUnit Distance = TUnit::_mm;
    TUnit Deviation = TUnit::_um;
    TUnit AngleDeviation = TUnit::_asec;
    std::string LogoPath; // an existing image file, or the logo is left out
    std::string Date, Time;
};

// One circle of an axial or circular measurement, with the expanded uncertainties (k = 2)
// of its centre, shown beside the centre as "value ± U".
struct TCircleReportRow {
    double Z = 0, XCenter = 0, YCenter = 0, Deviation = 0;
    bool Valid = true;
    double XCenterU = 0, YCenterU = 0;
};

struct TCircleReportData {
    bool Circular = false; // values in µm (circular) or mm (axial)
    TMeasurementInfo Info;
    int Method = 3;       // the trend method of the screen, for the subtitles
    int SeriesNumber = 1; // the series shown, from 1
    std::vector<TCircleReportRow> Rows;
    double SlopeRad = 0, XSlopeRad = 0, YSlopeRad = 0;
    // The standard uncertainties of the three tilts in radians, where the centre trends
    // gave them.
    std::optional<double> SlopeURad, XSlopeURad, YSlopeURad;
    // Takes the tilts and their uncertainties of an evaluation.
    void SetTilts(const TCircleTilts& Tilts);
    bool AveragingApplied = false;
    // The all-series chart goes into the report (it holds more than three series and a
    // series after the first is shown).
    bool AllSeriesPicture = false;
};

// A straightness or squareness profile's result: its straightness and the slope of its
// reference line (none for raw data), each with its expanded uncertainty (k = 2) when the
// evaluation gave one.
struct TProfileReport {
    double StraightnessMm = 0;
    std::optional<double> SlopeRad;
    std::optional<double> StraightnessUMm;
    std::optional<double> SlopeURad;
};

struct TStraightnessReportData {
    TMeasurementInfo Info;
    int Method = 0;
    int SeriesNumber = 1; // from 1
    // Points of the table: Z the position, X and Y the deviations, all in millimetres.
    std::vector<TDPoint3D> Points;
    TProfileReport X, Y;
    bool PointListIncluded = false;
};

struct TSquarenessReportData {
    TMeasurementInfo Info; // the shared information: title page
    TMeasurementInfo Runs[2];
    TProfileReport Profiles[2];
    int Method = 1;
    double AlphaAsec = 324000;        // angle between the axes
    std::optional<double> AlphaUAsec; // its expanded uncertainty (k = 2)
};

// Two axial measurements compared: the trend slopes (mm/m) of their centres in X and Y.
struct TCoaxialReportData {
    TMeasurementInfo Info;
    int Method = 0;
    int SeriesNumber = 1;
    double XSlope[2] = {0, 0};
    double YSlope[2] = {0, 0};
};

// The validation of the evaluation code: the program version it ran on and its cases.
struct TValidationReportData {
    std::string Version;
    TValidationCases Cases;
};

// The report data of two compared axial measurements, as the comparison screen and the
// command line both make it: the first measurement's information and series count, the
// slopes of both for Method.
TCoaxialReportData CoaxialReportData(const TMeasurementInfo& Info, int Method, int SeriesNumber,
                                     const TCoAxialSlopes& Slopes);

} // namespace kyr5
