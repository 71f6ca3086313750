/*
 * Turns measurement data into a paged report document by choosing templates for each measurement
 * type and filling each template with values. Assemble dispatches on the tab's measurement index
 * to one Assemble*Report method. That method clears the shared builder, appends its templates in
 * page order with their TReportValues, and returns the document from Finish. Fixed labels are set
 * directly as variables. Anything else a template asks for is answered on demand by a Request
 * callback, which for axial and circular reports is CircleAnswers reading a local copy of the
 * data. Every label goes through Tr so the active language supplies it.
 */
#include "Reports/ReportAssembly.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "Common/Format.h"
#include "Converter/UncertaintyText.h"
#include "Converter/UnitConverterBase.h"
#include "Lang/Lang.h"
#include "Measurement/CircleResultsDisplay.h"
#include "Reports/ReportError.h"
#include "Reports/ReportExpression.h"
#include "Reports/ReportText.h"

namespace kyr5 {

namespace {

// Answers of the softwarename, softversion and company requests and of the title page's company
// variable.
constexpr const char* kSoftwareName = "KYR 5";
constexpr const char* kSoftwareVersion = "2021.10.1";
constexpr const char* kCompany = "Kestrova Ltd.";
// The data set the row count of the circles is registered under, so that bands bound to it get one
// row per circle.
const std::string kSeriesDataSet = "SeriesCountfrxUserDataSet";

} // namespace

// Maps the screen's trend method index to its translated name; used in subtitles, so an
// out-of-range Method raises EReportError while a page is being prepared.
std::string MethodName(int Method, const TLang& Lang) {
    switch (Method) {
    case 0:
        return Lang.GetString("StatEndPoint", "End Points");
    case 1:
        return Lang.GetString("StatLeastSqrt", "Least Square Error");
    case 2:
        return Lang.GetString("StatMinZone", "Minimum Zone");
    case 3:
        return Lang.GetString("StatRawData", "Raw Data");
    default:
        throw EReportError("unknown evaluation method " + std::to_string(Method));
    }
}

// FBuilder is built from FSettings.Date and FSettings.Time after FSettings has taken Settings,
// which relies on FSettings being declared before FBuilder.
TReportAssembly::TReportAssembly(const TReportTemplates& Templates, TReportSettings Settings)
    : FTemplates(Templates), FSettings(std::move(Settings)),
      FBuilder(FSettings.Date, FSettings.Time) {
    // Every later use dereferences Lang and both converters without a check, so all three are
    // required here.
    if (FSettings.Lang == nullptr || FSettings.MmConverter == nullptr ||
        FSettings.UmConverter == nullptr)
        throw EReportError("report settings without language or converters");
}

std::string TReportAssembly::Tr(const char* Key, const char* English) const {
    return FSettings.Lang->GetString(Key, English);
}

// Index 5 has no case and falls to the error, as does any value not listed.
TReportDocument TReportAssembly::Assemble(int MeasurementIndex, const TReportInput& Input) {
    switch (MeasurementIndex) {
    case static_cast<int>(TMeasurement_Type::_mt_axial):
        return AssembleAxialReport(Input.Circle);
    case static_cast<int>(TMeasurement_Type::_mt_straightness):
        return AssembleStraightnessReport(Input.Straightness);
    case static_cast<int>(TMeasurement_Type::_mt_squareness):
        return AssembleSquarenessReport(Input.Squareness);
    case static_cast<int>(TMeasurement_Type::_mt_coaxial):
        return AssembleCoaxialReport(Input.Coaxial);
    case static_cast<int>(TMeasurement_Type::_mt_circular):
        return AssembleCircularReport(Input.Circle);
    default:
        throw EReportError(Tr("MeasurementTypeError", "Measurement type error"));
    }
}

// The error_code overload does not throw; an unreadable or missing path reports false and the
// picture is simply not assigned, so Place leaves LogoPicture out.
void TReportAssembly::AddLogo(TReportValues& Values) const {
    std::error_code error;
    if (!FSettings.LogoPath.empty() && std::filesystem::is_regular_file(FSettings.LogoPath, error))
        Values.Pictures["LogoPicture"] = ReportPicture::Logo;
}

// A circle value of the tables: converted from the controller's main unit to the deviation
// display unit, one decimal, thousands grouped.
std::string TReportAssembly::CircleCell(const TCircleReportData& Data, double Value) const {
    return FormatGrouped(CircleConverter(Data).ConvertDistance(FSettings.Deviation, Value), 1);
}

// A centre of the tables as "value ± U", written as CircleCell writes a value.
std::string TReportAssembly::CircleCellWithU(const TCircleReportData& Data, double Value,
                                             double U) const {
    const TUnitConverterBase& converter = CircleConverter(Data);
    return ValueWithUncertainty(converter.ConvertDistance(FSettings.Deviation, Value),
                                converter.ConvertDistance(FSettings.Deviation, U), 1,
                                FormatGrouped);
}

// Circular data is in micrometres and axial data in millimetres, so the converter must match the
// main unit of the values being converted.
const TUnitConverterBase& TReportAssembly::CircleConverter(const TCircleReportData& Data) const {
    return Data.Circular ? *FSettings.UmConverter : *FSettings.MmConverter;
}

void TCircleReportData::SetTilts(const TCircleTilts& Tilts) {
    SlopeRad = Tilts.TotalRadians;
    XSlopeRad = Tilts.XRadians;
    YSlopeRad = Tilts.YRadians;
    SlopeURad = Tilts.TotalU;
    XSlopeURad = Tilts.XU;
    YSlopeURad = Tilts.YU;
}

// A table header of a column of "value ± U": "name [unit]" and "± U (k = 2)" below.
std::string TReportAssembly::WithUncertaintyHeader(const std::string& Header) const {
    // The line break puts the uncertainty label on a second line of the same header cell, under
    // "name [unit]".
    return Header + "\r\n" + Tr("UncertaintyColumn", "\xc2\xb1 U (k = 2)");
}

// The value requests every page answers from an information record: the labelled axis,
// machine, acquisition date, operator, serial number, and the comments.
std::optional<std::string> TReportAssembly::InfoAnswer(const std::string& name,
                                                       const TMeasurementInfo& info) const {
    // Only the label is returned; the date itself is not part of this answer.
    if (name == "printdate")
        return Tr("PrintDate", "Print date") + ": ";
    if (name == "axis")
        return Tr("Axis", "Axis") + ": " + info.Axis();
    if (name == "machine")
        return Tr("Machine", "Machine") + ": " + info.MachineName();
    if (name == "acquisitiondate")
        return Tr("AcquisitionDate", "Acquisition date") + ": " + info.AcquisitionDateTime();
    if (name == "operator")
        return Tr("Operator", "Operator") + ": " + info.MachineOperator();
    if (name == "commentheader")
        return Tr("Comments", "Comments") + ": ";
    if (name == "comments")
        return info.Comments();
    // Yields "Serial No.: " followed by the number, the same text TitleValues writes for serialno.
    if (name == "machinesn")
        return Tr("SerialNo", "Serial No") + "." + ": " + info.MachineSN();
    return std::nullopt;
}

// The value requests of the axial and circular pages, answered from the measurement's
// information record and rows.
std::string TReportAssembly::CircleAnswers(const TCircleReportData& Data, const std::string& Name,
                                           int Row, bool& Known) const {
    // Known starts true so every matching branch below reports an answer; only falling through to
    // the end clears it.
    Known = true;
    const TMeasurementInfo& info = Data.Info;
    // Requests are matched in lower case, so "Title" and "title" get the same answer.
    const std::string name = LowerCase(Name);
    // Row is -1 outside detail and table bands, and may exceed the rows if a band's data set count
    // differs, so the row requests below answer only for an index inside Rows.
    const auto rowValid = Row >= 0 && static_cast<std::size_t>(Row) < Data.Rows.size();
    if (name == "chartsubtitle" || name == "title")
        return info.FileName();
    if (const std::optional<std::string> answer = InfoAnswer(name, info))
        return *answer;
    if (name == "axialerror") {
        // The axial error text is left empty for circular data; its tilts appear through the tilts
        // request instead.
        if (Data.Circular)
            return "";
        const TUnitConverterBase& c = *FSettings.MmConverter;
        // Each tilt as "value ± U mm/m (k = 2)" where the centre trends gave an uncertainty.
        const auto tilt = [&](double rad, const std::optional<double>& u) {
            // Without an uncertainty from the centre trends the tilt is written as a plain value
            // in mm/m.
            if (!u)
                return c.angularErrorPerDistanceAndUnitToStr(TUnit::_mmPerM, rad);
            return c.angularErrorPerDistanceWithUncertaintyToStr(
                       TUnit::_mmPerM, rad, std::atan(TiltUncertaintyMmPerM(rad, *u) / 1000.0)) +
                   " " + c.UnitToStr(TUnit::_mmPerM) + " (k = 2)";
        };
        return Tr("AxialError", "Axial error") + ": " + tilt(Data.SlopeRad, Data.SlopeURad) +
               " \r\n" + Tr("XError", "X error") +
               Format(": %s ", tilt(Data.XSlopeRad, Data.XSlopeURad)) + "\r\n" +
               Tr("YError", "Y error") + Format(": %s ", tilt(Data.YSlopeRad, Data.YSlopeURad));
    }
    // These requests are answered with empty text so that the template shows nothing for them.
    if (name == "parametersheaders" || name == "parametersvalues" || name == "serialno")
        return "";
    if (name == "report")
        return Tr("Report", "Report");
    if (name == "softwarename")
        return kSoftwareName;
    if (name == "softversion")
        return kSoftwareVersion;
    if (name == "company")
        return kCompany;
    if (name == "subtitle1")
        return Tr("AxialChart2DTitle", "Tool position");
    if (name == "subtitle")
        return Tr("straightnessChart", "Straightness") + " - " +
               MethodName(Data.Method, *FSettings.Lang) + " - " + Tr("Series", "Series") +
               Format(" %d", Data.SeriesNumber);
    if (name == "signature")
        return Tr("Signature", "Signature") + ":";
    if (name == "averaging")
        return Data.AveragingApplied
                   ? Tr("AveragingApplied", "Averaging applied: Y scaled to the X extent")
                   : Tr("AveragingNotApplied", "Averaging not applied");
    if (name == "tilts") {
        // The converter follows the data's main unit, as CircleConverter does, with tilts always
        // shown in mm/m.
        const TCircleDisplayUnits units{Data.Circular ? FSettings.UmConverter
                                                      : FSettings.MmConverter,
                                        FSettings.Distance, FSettings.Deviation, TUnit::_mmPerM};
        return ResultLabelText({Data.SlopeRad, Data.XSlopeRad, Data.YSlopeRad, Data.SlopeURad,
                                Data.XSlopeURad, Data.YSlopeURad},
                               false, units, *FSettings.Lang);
    }
    if (name == "seriesno" && rowValid)
        return std::to_string(Row + 1);
    if (name == "position" && rowValid) {
        const TUnitConverterBase& c =
            Data.Circular ? *FSettings.UmConverter : *FSettings.MmConverter;
        return c.DistanceToStr(FSettings.Distance, Data.Rows[static_cast<std::size_t>(Row)].Z);
    }
    if (name == "xcenter" && rowValid) {
        const TCircleReportRow& r = Data.Rows[static_cast<std::size_t>(Row)];
        return CircleCellWithU(Data, r.XCenter, r.XCenterU);
    }
    if (name == "ycenter" && rowValid) {
        const TCircleReportRow& r = Data.Rows[static_cast<std::size_t>(Row)];
        return CircleCellWithU(Data, r.YCenter, r.YCenterU);
    }
    if (name == "deviation" && rowValid)
        return CircleCell(Data, Data.Rows[static_cast<std::size_t>(Row)].Deviation);
    // Names not matched here, and row requests for an invalid row, are reported as unknown so the
    // caller passes no answer on.
    Known = false;
    return "";
}

TReportDocument TReportAssembly::AssembleAxialReport(const TCircleReportData& Source) {
    FBuilder.Clear();
    // The copy lets the title be set without touching the caller's data; the Request lambdas
    // capture it by reference, which holds because every Append that calls them runs before this
    // function returns.
    TCircleReportData data = Source;
    // Written into FileName so the title and chartsubtitle requests answer with the translated
    // report name.
    data.Info.SetFileName(Tr("AxialMeasurement", "Axial measurement"));
    const TValueRequest request = [this, &data](const std::string& name, int row) {
        bool known = false;
        std::string value = CircleAnswers(data, name, row, known);
        return known ? std::optional<std::string>(value) : std::nullopt;
    };
    // The axial headers use the millimetre converter because axial values are in millimetres.
    const std::string unit = FSettings.MmConverter->UnitToStr(FSettings.Deviation);

    TReportValues all;
    all.Request = request;
    AddLogo(all);
    // One table row per circle; an empty Rows gives a table with only its header row.
    all.DataSets[kSeriesDataSet] = static_cast<int>(data.Rows.size());
    all.TableHeaders["TableObject1"] = {"Nr", WithUncertaintyHeader("X [[" + unit + "]]"),
                                        WithUncertaintyHeader("Y [[" + unit + "]]"),
                                        Tr("circularDeviation", "Circular deviation") + " [[" +
                                            unit + "]]"};
    // The all-series chart is assigned only when the data asks for it; otherwise ChartPicture1
    // stays unassigned and is left off the page.
    if (data.AllSeriesPicture)
        all.Pictures["ChartPicture1"] = ReportPicture::AllSeries;
    // Each Append prepares one template from a fresh page, so this report has at least three pages
    // in this order: all series, trajectories, centres.
    FBuilder.Append(FTemplates.Get("AllSeriesInOneReport"), all);

    TReportValues charts;
    charts.Request = request;
    AddLogo(charts);
    charts.Pictures["ChartPicture1"] = ReportPicture::Trajectory1;
    charts.Pictures["ChartPicture2"] = ReportPicture::Trajectory2;
    FBuilder.Append(FTemplates.Get("StraightnessChartsReport"), charts);

    TReportValues centres;
    centres.Request = request;
    AddLogo(centres);
    centres.Pictures["ChartPicture1"] = ReportPicture::Centres;
    FBuilder.Append(FTemplates.Get("AxialCentersChartfrxReport"), centres);
    return FBuilder.Finish();
}

TReportDocument TReportAssembly::AssembleCircularReport(const TCircleReportData& Source) {
    // Clearing keeps pages of an earlier report from being carried into this one.
    FBuilder.Clear();
    TCircleReportData data = Source;
    data.Info.SetFileName(Tr("CircularMeasurement", "Circular measurement"));
    // The title page comes first, filled by TitleValues with the translated title.
    FBuilder.Append(FTemplates.Get("StraightnessTitle"),
                    TitleValues(data.Info.FileName(), data.Info));
    TReportValues page;
    page.Request = [this, &data](const std::string& name, int row) {
        bool known = false;
        std::string value = CircleAnswers(data, name, row, known);
        return known ? std::optional<std::string>(value) : std::nullopt;
    };
    AddLogo(page);
    const std::string distance = FSettings.UmConverter->UnitToStr(FSettings.Distance);
    const std::string deviation = FSettings.UmConverter->UnitToStr(FSettings.Deviation);
    // The key is also its own fallback text, so an untranslated key appears as written.
    const auto header = [this](const char* key, const std::string& unit) {
        return FSettings.Lang->GetString(key, key) + " [[" + unit + "]]";
    };
    // The result table has five columns: row number, tool position, two axis errors with their
    // uncertainties, and circular deviation.
    page.TableHeaders["ResultTable"] = {
        "Nr", header("Tool position", distance),
        WithUncertaintyHeader(header("Tool axis 1 error", deviation)),
        WithUncertaintyHeader(header("Tool axis 2 error", deviation)),
        header("Circular deviation", deviation)};
    page.DataSets[kSeriesDataSet] = static_cast<int>(data.Rows.size());
    page.Pictures["ChartPicture1"] = ReportPicture::Polar;
    FBuilder.Append(FTemplates.Get("CircularReport"), page);
    return FBuilder.Finish();
}

// Builds the values of the title page: fixed texts as quoted expressions, plus a Request for the
// two header labels.
TReportValues TReportAssembly::TitleValues(const std::string& Title,
                                           const TMeasurementInfo& Info) const {
    TReportValues values;
    // The variables "date" and "time" set here do not shadow the builder's print date and time:
    // the exact lookup misses for "Date" and the built-ins are checked before the case-insensitive
    // lookup, so "[Date]" still gives the print date while "[date]" gives an empty text.
    values.Variables = {{"Report", QuotedValue(Tr("Report", "Report"))},
                        {"title", QuotedValue(Title)},
                        {"machine", QuotedValue(Info.MachineName())},
                        {"axis", QuotedValue(Info.Axis())},
                        {"printdate", QuotedValue(Tr("PrintDate", "Print date") + ": ")},
                        {"company", QuotedValue(kCompany)},
                        {"date", "''"},
                        {"time", "''"},
                        {"Signature", "''"}};
    // The title page carries the serial number, the operator and the acquisition date, so
    // that every report names them.
    values.Variables["serialno"] =
        QuotedValue(Tr("SerialNo", "Serial No") + ".: " + Info.MachineSN());
    values.Variables["operator"] =
        QuotedValue(Tr("Operator", "Operator") + ": " + Info.MachineOperator());
    values.Variables["acquisitiondate"] =
        QuotedValue(Tr("AcquisitionDate", "Acquisition date") + ": " + Info.AcquisitionDateTime());
    // Only the two header labels are answered; every other name gets no answer from this callback.
    values.Request = [this](const std::string& name, int) -> std::optional<std::string> {
        const std::string n = LowerCase(name);
        if (n == "machineheader")
            return Tr("Machine", "Machine") + ":";
        if (n == "axisheader")
            return Tr("Axis", "Axis") + ":";
        return std::nullopt;
    };
    AddLogo(values);
    return values;
}

} // namespace kyr5
