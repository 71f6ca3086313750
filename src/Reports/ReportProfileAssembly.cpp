// The straightness, squareness and coaxiality reports.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Common/Format.h"
#include "Converter/UnitConverterBase.h"
#include "Lang/Lang.h"
#include "Reports/ReportAssembly.h"
#include "Reports/ReportError.h"
#include "Reports/ReportExpression.h"
#include "Reports/ReportText.h"

namespace kyr5 {

namespace {

constexpr const char* kSoftwareVersion = "2021.10.1";
// 90 degrees in arcseconds (90 × 3600); the squareness error is the measured angle's distance from
// it.
constexpr double kRightAngleAsec = 324000.0;
// Data set name given to the point table template, with the point count as its number of rows.
const std::string kPointDataSet = "PointCountfrxUserDataSet";

} // namespace

// The page of two charts (straightness and coaxiality): its header, the subtitle "Chart -
// method - Series n" and the pictures XZ and YZ; machine, axis, company, operator and
// signature are left empty (the title page names them).
TReportValues TReportAssembly::ChartsPageValues(const std::string& Chart, int Method,
                                                int SeriesNumber) const {
    // Every value is an expression, so texts go through QuotedValue and the empty fields are the
    // quoted empty text ''.
    TReportValues charts;
    charts.Variables = {
        {"printdate", QuotedValue(Tr("PrintDate", "Print date") + ": ")},
        {"softwarename", "'KYR 5'"},
        {"softversion", QuotedValue(kSoftwareVersion)},
        {"subtitle",
         QuotedValue(Format("%s - %s - %s %d", Chart, MethodName(Method, *FSettings.Lang),
                            Tr("Series", "Series"), SeriesNumber))},
        {"acquisitiondate", QuotedValue(Tr("AcquisitionDate", "Acquisition date") + ": ")},
        {"machine", "''"},
        {"axis", "''"},
        {"company", "''"},
        {"operator", "''"},
        {"signature", "''"}};
    // AddLogo is applied to every page's values in this file; the two chart pictures are then
    // bound to the template's picture objects by their names.
    AddLogo(charts);
    charts.Pictures["ChartPicture1"] = ReportPicture::XZ;
    charts.Pictures["ChartPicture2"] = ReportPicture::YZ;
    return charts;
}

namespace {

// "value unit", or with an uncertainty "value ± U unit (k = 2)" (UncertaintyText.h).
std::string Figure(double Value, const std::optional<double>& U, const std::string& Unit,
                   const std::function<std::string(double)>& Text,
                   const std::function<std::string(double, double)>& TextWithU) {
    // Without an uncertainty only the value and unit are shown, with no (k = 2) note.
    if (!U)
        return Text(Value) + " " + Unit;
    return TextWithU(Value, *U) + " " + Unit + " (k = 2)";
}

} // namespace

// "X: straightness 3,2 ± 1,1 µm (k = 2), slope 0,0120 ± 0,0040 mm/m (k = 2)" per
// profile, one line each.
std::string TReportAssembly::ProfileResults(const TProfileReport Profiles[2], const char* First,
                                            const char* Second) const {
    // Both profiles use the same converter: straightness in the deviation unit, slope always in
    // mm/m.
    const TUnitConverterBase& c = *FSettings.MmConverter;
    std::string text;
    const char* names[2] = {First, Second};
    for (int i = 0; i < 2; ++i) {
        const auto distance = [&](double v) { return c.DistanceToStr(FSettings.Deviation, v); };
        const auto distanceU = [&](double v, double u) {
            return c.DistanceWithUncertaintyToStr(FSettings.Deviation, v, u);
        };
        const auto slope = [&](double v) {
            return c.angularErrorPerDistanceToStr(TUnit::_mmPerM, v);
        };
        const auto slopeU = [&](double v, double u) {
            return c.angularErrorPerDistanceWithUncertaintyToStr(TUnit::_mmPerM, v, u);
        };
        text += std::string(names[i]) + ": " + Tr("StraightnessValue", "straightness") + " " +
                Figure(Profiles[i].StraightnessMm, Profiles[i].StraightnessUMm,
                       c.UnitToStr(FSettings.Deviation), distance, distanceU);
        // The slope part is written only when the profile has a slope; its uncertainty may still
        // be absent, giving the plain form.
        if (Profiles[i].SlopeRad)
            text += ", " + Tr("SlopeValue", "slope") + " " +
                    Figure(*Profiles[i].SlopeRad, Profiles[i].SlopeURad,
                           c.UnitToStr(TUnit::_mmPerM), slope, slopeU);
        // The line break goes between the two profiles only, so the text has no trailing break.
        if (i == 0)
            text += "\r\n";
    }
    return text;
}

// Clear, then one Append per page template, then Finish: the title page, the charts page and, when
// the point list is asked for, the point table.
TReportDocument TReportAssembly::AssembleStraightnessReport(const TStraightnessReportData& Data) {
    FBuilder.Clear();
    const TMeasurementInfo& info = Data.Info;
    const std::string title = Tr("Straightness", "Straightness measurement");
    FBuilder.Append(FTemplates.Get("StraightnessTitle"), TitleValues(title, info));

    const TUnitConverterBase& c = *FSettings.MmConverter;
    const TProfileReport profiles[2] = {Data.X, Data.Y};
    const std::string results = ProfileResults(profiles, "X", "Y");
    // Captures locals by reference, so it is usable only while this function runs; names are
    // lowercased first, so matching ignores case.
    const TValueRequest request = [&](const std::string& name,
                                      int row) -> std::optional<std::string> {
        const std::string n = LowerCase(name);
        const bool rowValid = row >= 0 && static_cast<std::size_t>(row) < Data.Points.size();
        if (n == "chartsubtitle")
            return "Straightness Measurement";
        if (n == "filename")
            return "Straightness";
        if (n == "title")
            return title;
        if (n == "serialno")
            return info.MachineSN();
        // InfoAnswer is asked only after the names above, which therefore take precedence over any
        // answer it has for them.
        if (const std::optional<std::string> answer = InfoAnswer(n, info))
            return answer;
        if (n == "report")
            return Tr("Report", "Report");
        if (n == "softwarename")
            return "KYR 5";
        if (n == "softversion")
            return kSoftwareVersion;
        if (n == "company")
            return "Kestrova Ltd.";
        if (n == "results")
            return results;
        if (n == "tabletitle")
            return "Straightness - " + Tr("tableofPoints", "Table of Points");
        if (n == "pointnoheader")
            return Tr("pointnoheader", "Point No.");
        if (n == "distanceheader")
            return Tr("distanceheader", "Distance");
        if (n == "xerrorheader")
            return Tr("xerrorheader", "X error  axis");
        if (n == "yerrorheader")
            return Tr("yerrorheader", "Y error  axis");
        if (n == "distanceunit")
            return c.UnitToStr(FSettings.Distance);
        if (n == "xerrorunit" || n == "yerrorunit")
            return c.UnitToStr(FSettings.Deviation);
        // Fixed names are answered before this check, so headers and units resolve for any row,
        // even -1; row-dependent names need 0 <= row < point count.
        if (!rowValid)
            return std::nullopt;
        const TDPoint3D& p = Data.Points[static_cast<std::size_t>(row)];
        // Shown point numbers are 1-based: row 0 is point 1.
        if (n == "pointno")
            return std::to_string(row + 1);
        // The distance along the axis is the point's Z; X and Y are the errors in the two planes,
        // each converted into its chosen unit.
        if (n == "distance")
            return TableValue(FSettings.Distance, c.ConvertDistance(FSettings.Distance, p.Z));
        if (n == "xerror")
            return TableValue(FSettings.Deviation, c.ConvertDistance(FSettings.Deviation, p.X));
        if (n == "yerror")
            return TableValue(FSettings.Deviation, c.ConvertDistance(FSettings.Deviation, p.Y));
        return std::nullopt;
    };

    TReportValues charts =
        ChartsPageValues(Tr("straightnessChart", "Straightness"), Data.Method, Data.SeriesNumber);
    // The charts page gets the same request as the table page.
    charts.Request = request;
    FBuilder.Append(FTemplates.Get("StraightnessChartsReport"), charts);

    // The table page is appended only when the point list is included; its data set has one row
    // per point.
    if (Data.PointListIncluded) {
        TReportValues table;
        table.Request = request;
        AddLogo(table);
        table.DataSets[kPointDataSet] = static_cast<int>(Data.Points.size());
        FBuilder.Append(FTemplates.Get("StraightnessTable"), table);
    }
    return FBuilder.Finish();
}

// A title page, then one page per run, both from the same squareness template and sharing the
// subtitle and results.
TReportDocument TReportAssembly::AssembleSquarenessReport(const TSquarenessReportData& Data) {
    FBuilder.Clear();
    FBuilder.Append(FTemplates.Get("StraightnessTitle"),
                    TitleValues(Tr("Squareness", "Squareness measurement"), Data.Info));
    const TUnitConverterBase& c = *FSettings.MmConverter;
    // The error per distance: µm/m with metric distances, mils/inch with imperial ones.
    const double errorRad = c.ConvertAngle(TUnit::_rad, Data.AlphaAsec - kRightAngleAsec);
    // Distance units mils or inch pick mils/inch; every other distance unit picks µm/m.
    const bool imperial = FSettings.Distance == TUnit::_mils || FSettings.Distance == TUnit::_inch;
    const TUnit perDistanceUnit = imperial ? TUnit::_milsPerInch : TUnit::_umPerM;
    // The uncertainty is converted as it stands, without subtracting the right angle.
    const std::optional<double> errorURad =
        Data.AlphaUAsec ? std::optional(c.ConvertAngle(TUnit::_rad, *Data.AlphaUAsec))
                        : std::nullopt;
    const std::string perDistance = Figure(
        errorRad, errorURad, imperial ? "mils/inch" : "\xce\xbcm/m",
        [&](double v) { return c.angularErrorPerDistanceToStr(perDistanceUnit, v); },
        [&](double v, double u) {
            return c.angularErrorPerDistanceWithUncertaintyToStr(perDistanceUnit, v, u);
        });
    // Reads "Straightness - method - Squareness error: angle / per-distance error"; the angle
    // figure uses the measured angle itself in the angle-deviation unit, not its difference from
    // 90°.
    const std::string subtitle =
        Tr("straightnessChart", "Straightness") + " - " + MethodName(Data.Method, *FSettings.Lang) +
        " - " +
        Format("%s: %s / %s", Tr("SquarenessError", "Squareness error"),
               Figure(
                   Data.AlphaAsec, Data.AlphaUAsec, c.UnitToStr(FSettings.AngleDeviation),
                   [&](double v) { return c.AngleToStr(FSettings.AngleDeviation, v); },
                   [&](double v, double u) {
                       return c.AngleWithUncertaintyToStr(FSettings.AngleDeviation, v, u);
                   }),
               perDistance);
    // The two profiles are labelled 1 and 2 instead of X and Y.
    const std::string results = ProfileResults(Data.Profiles, "1", "2");
    // "[Date]" and "[Time]" keep the print date and time: a print date line without them
    // would tell the reader nothing.
    for (int k = 0; k < 2; ++k) {
        // Each run supplies its own comment, machine, axis, operator and acquisition date; the
        // subtitle and results are the same on both pages.
        const TMeasurementInfo& run = Data.Runs[k];
        TReportValues page;
        page.Variables = {
            {"comment", QuotedValue(run.Comments())},
            {"printdate", QuotedValue(Tr("PrintDate", "Print date") + ": ")},
            {"softwarename", "'KYR'"},
            {"softversion", QuotedValue(kSoftwareVersion)},
            {"subtitle", QuotedValue(subtitle)},
            {"acquisitiondate", QuotedValue(Tr("AcquisitionDate", "Acquisition date") + ": " +
                                            run.AcquisitionDateTime())},
            {"machine", QuotedValue(Tr("Machine", "Machine") + ": " + run.MachineName())},
            {"axis", QuotedValue(Tr("Axis", "Axis") + ": " + run.Axis())},
            {"operator", QuotedValue(Tr("Operator", "Operator") + ": " + run.MachineOperator())},
            {"company", "'Kestrova Ltd.'"},
            {"Signature", QuotedValue(Tr("Signature", "Signature") + ":")},
            {"results", QuotedValue(results)}};
        AddLogo(page);
        // The first page shows the first run's chart, the second page the second run's.
        page.Pictures["ChartPicture1"] =
            k == 0 ? ReportPicture::Squareness1 : ReportPicture::Squareness2;
        FBuilder.Append(FTemplates.Get("SquarenessReport"), page);
    }
    return FBuilder.Finish();
}

// Series numbers below 1 become 1; the first index of Slope is the plane (0 for X, 1 for Y), the
// second the measurement.
TCoaxialReportData CoaxialReportData(const TMeasurementInfo& Info, int Method, int SeriesNumber,
                                     const TCoAxialSlopes& Slopes) {
    TCoaxialReportData Data;
    Data.Info = Info;
    Data.Method = Method;
    Data.SeriesNumber = std::max(1, SeriesNumber);
    for (int k = 0; k < 2; ++k) {
        Data.XSlope[k] = Slopes.Slope[0][k];
        Data.YSlope[k] = Slopes.Slope[1][k];
    }
    return Data;
}

// Only a title page and one charts page; no Request is set, so the charts page's fields come from
// its variables.
TReportDocument TReportAssembly::AssembleCoaxialReport(const TCoaxialReportData& Data) {
    FBuilder.Clear();
    // A title page carries the typed data, which the chart page leaves empty.
    FBuilder.Append(FTemplates.Get("StraightnessTitle"),
                    TitleValues(Tr("coAxialChart", "CoAxial"), Data.Info));
    // The trend slopes of both measurements and their difference (first minus second, as
    // the comparison screen shows it), per plane.
    std::string results;
    const char* planes[2] = {"X", "Y"};
    for (int p = 0; p < 2; ++p) {
        const double* slope = p == 0 ? Data.XSlope : Data.YSlope;
        // Example: slopes 0.0120 and 0.0080 give a difference of 0.0040; all three are printed
        // with four decimals.
        results += Format("%s: %s 1: %.4f mm/m, %s 2: %.4f mm/m, %s: %.4f mm/m", planes[p],
                          Tr("SlopeValue", "slope"), slope[0], Tr("SlopeValue", "slope"), slope[1],
                          Tr("SlopeDifference", "difference"), slope[0] - slope[1]);
        if (p == 0)
            results += "\r\n";
    }
    TReportValues charts =
        ChartsPageValues(Tr("coAxialChart", "CoAxial"), Data.Method, Data.SeriesNumber);
    // Added after ChartsPageValues, which sets no results variable.
    charts.Variables["results"] = QuotedValue(results);
    FBuilder.Append(FTemplates.Get("StraightnessChartsReport"), charts);
    return FBuilder.Finish();
}

} // namespace kyr5
