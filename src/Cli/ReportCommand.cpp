// report FILE [FILE2] -o OUT.pdf: the report a measurement screen produces, for a file.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QDateTime>

#include "Axial/AxialMeasController.h"
#include "Cli/CircleEvaluation.h"
#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/MeasurementSource.h"
#include "Cli/ProfileEvaluation.h"
#include "Cli/ReportApplication.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Evaluation/Uncertainty.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/CircleResultsDisplay.h"
#include "Reports/ReportAssembly.h"
#include "Reports/ReportError.h"
#include "Reports/qt/ReportChartSet.h"
#include "Reports/qt/ReportRenderer.h"

namespace kyr5::cli {
namespace {

// Filled by CLI11 from the report options, where an empty string means "not given". An empty
// Method falls back per mode, Mode to the file's own, Language to en and Templates to the default
// folder; empty info fields keep the file's values.
struct TReportOptions {
    std::vector<std::string> Files;
    std::string Output;
    std::string Mode;
    std::string Method;
    std::string Noise = "weak";
    std::string Averaging;
    double Adjustment = 0.0;
    double AdjustmentUncertainty = 0.0; // standard uncertainty, arc seconds
    std::string Language;
    std::string Logo;
    std::string Templates;
    std::string Machine, Operator, Serial, Comment, Axis;
    bool Points = false;
};

// Same names in the same order as TProfileMethod, so MethodIndex gives the number a static_cast of
// the parsed method gives.
const std::vector<std::string> kMethods = {"end-points", "least-squares", "minimum-zone", "raw"};

// Returns the position of name in kMethods. An empty or unknown name gives fallback, which each
// caller picks for its mode.
int MethodIndex(const std::string& name, int fallback) {
    for (std::size_t i = 0; i < kMethods.size(); ++i)
        if (kMethods[i] == name)
            return static_cast<int>(i);
    return fallback;
}

// Everything a report is made with: language, converters, display units, templates.
struct TReportEnvironment {
    TLang Lang;
    TUnitConverter Um;
    TUnitConverter1 Mm;
    TGlobalConfig Config;
    // Settings stores pointers to Lang and the two converters, so the environment must stay at one
    // address while the assembly and the charts use it.
    TReportSettings Settings;
};

// Only the options given override the loaded record; an empty option leaves its field as loaded.
void ApplyInfo(const TReportOptions& o, TMeasurementInfo& info) {
    if (!o.Machine.empty())
        info.SetMachineName(o.Machine);
    if (!o.Operator.empty())
        info.SetMachineOperator(o.Operator);
    if (!o.Serial.empty())
        info.SetMachineSN(o.Serial);
    if (!o.Comment.empty())
        info.SetComments(o.Comment);
    if (!o.Axis.empty())
        info.SetAxis(o.Axis);
}

TProfileReport ProfileOf(const nlohmann::json& plane) {
    TProfileReport profile;
    // straightness_mm is read unconditionally. The slope and uncertainty fields may be null, and
    // then TProfileReport keeps its defaults.
    profile.StraightnessMm = plane["straightness_mm"].get<double>();
    if (plane["slope_mm_per_m"].is_number())
        profile.SlopeRad = std::atan(plane["slope_mm_per_m"].get<double>() / 1000.0);
    if (plane["straightness_mm_u_k2"].is_number())
        profile.StraightnessUMm = plane["straightness_mm_u_k2"].get<double>();
    // The slope's uncertainty as an angle: mm/m and radians agree to first order here.
    if (plane["slope_mm_per_m_u_k2"].is_number())
        profile.SlopeURad = plane["slope_mm_per_m_u_k2"].get<double>() / 1000.0;
    return profile;
}

std::vector<TChartPoint> ChartPoints(const nlohmann::json& plane, const TReportSettings& s) {
    std::vector<TChartPoint> points;
    // Each deviation is [position, deviation] in mm. Both values are converted to the display
    // units taken from the global configuration.
    for (const auto& d : plane["deviations"])
        points.push_back({s.MmConverter->ConvertDistance(s.Distance, d[0].get<double>()),
                          s.MmConverter->ConvertDistance(s.Deviation, d[1].get<double>())});
    return points;
}

void AddProfileCharts(TReportChartSet& charts, const std::string keys[2],
                      const nlohmann::json planes[2], const TReportEnvironment& e, bool referred) {
    const QString distance = QString::fromStdString(e.Mm.UnitToStr(e.Settings.Distance));
    const QString deviation = QString::fromStdString(e.Mm.UnitToStr(e.Settings.Deviation));
    for (int i = 0; i < 2; ++i) {
        // Titles come from the language, with English fallbacks. The value axis label is the title
        // followed by the deviation unit in brackets.
        const std::string title =
            e.Lang.GetString(i == 0 ? "toolAxis1Error" : "toolAxis2Error",
                             i == 0 ? "Error in X plane" : "Error in Y plane");
        charts.AddProfileChart(
            keys[i], QString::fromStdString(title),
            QString::fromStdString(title) + QStringLiteral(" [%1]").arg(deviation),
            QString::fromStdString(e.Lang.GetString("ToolPosition", "Position along laser beam")) +
                QStringLiteral(" [%1]").arg(distance),
            ChartPoints(planes[i], e.Settings), referred);
    }
}

TProfileSettings Profile(const TReportOptions& o, TProfileMethod fallback) {
    return ProfileSettingsFrom(o.Method, o.Noise, fallback);
}

TReportDocument CircleReport(const TReportOptions& o, TFileContents& contents,
                             TMeasurementType mode, TReportEnvironment& e,
                             TReportAssembly& assembly, TReportChartSet& charts) {
    // Runs the axial or circular evaluation of the file, with averaging taken from --averaging.
    const std::unique_ptr<TCircleSeriesController> controller =
        EvaluatedCircles(contents, mode, o.Averaging);
    // Any mode other than axial is drawn as circular; RunReport sends only axial or circular here.
    const bool circular = mode != _mt_axial;
    TCircleReportData data;
    data.Circular = circular;
    data.Info = contents.Info;
    ApplyInfo(o, data.Info);
    // With no --method, or with raw, the index is 3; the charts then get 0 in its place.
    data.Method = MethodIndex(o.Method, 3);
    const TSeriesDataList series = controller->SnapshotSeries();
    for (const auto& s : series)
        data.Rows.push_back({s->Z, s->XCenter, s->YCenter, s->AbsoluteDeviationSmoothed(),
                             s->IsValid(), ExpandedUncertainty(s->XCenterUncertainty),
                             ExpandedUncertainty(s->YCenterUncertainty)});
    // At least 1, even for a file with no series.
    data.SeriesNumber = std::max<int>(1, static_cast<int>(series.size()));
    data.SetTilts(CircleTilts(controller->CircleErrorController()));
    data.AveragingApplied = controller->IsAveragingApplied();
    // Circular reports use the Um converter and axial ones the Mm converter; slopes are shown in
    // mm per m.
    const TCircleDisplayUnits units{circular ? static_cast<const TUnitConverterBase*>(&e.Um)
                                             : &e.Mm,
                                    e.Settings.Distance, e.Settings.Deviation, TUnit::_mmPerM};
    charts.AddCircleCharts(series, controller->CentreLists(),
                           controller->MeasurementConfig().PointCaptureMethod(),
                           circular ? TCircleScreenKind::Circular : TCircleScreenKind::Axial, units,
                           data.Method == 3 ? 0 : data.Method, e.Lang);
    // The all-series chart holds the zero circle and the measured series, all shown.
    data.AllSeriesPicture = series.size() + 1 > 3;
    return circular ? assembly.AssembleCircularReport(data) : assembly.AssembleAxialReport(data);
}

TReportDocument StraightnessReport(const TReportOptions& o, TFileContents& contents,
                                   TReportEnvironment& e, TReportAssembly& assembly,
                                   TReportChartSet& charts) {
    const TProfileSettings settings = Profile(o, TProfileMethod::EndPoints);
    // Every series of the file is chained into one run, and the first file is named in errors.
    const nlohmann::json result = EvaluateStraightness(RunPoints(contents), settings, o.Files[0]);
    TStraightnessReportData data;
    data.Info = contents.Info;
    ApplyInfo(o, data.Info);
    data.Method = static_cast<int>(settings.Method);
    data.PointListIncluded = o.Points;
    const nlohmann::json planes[2] = {result["planes"][0], result["planes"][1]};
    data.X = ProfileOf(planes[0]);
    data.Y = ProfileOf(planes[1]);
    const auto& xs = planes[0]["deviations"];
    const auto& ys = planes[1]["deviations"];
    // Each table row pairs the X and Y deviations at the same index with the X profile's position,
    // up to the end of the shorter list.
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        data.Points.emplace_back(xs[i][1].get<double>(), ys[i][1].get<double>(),
                                 xs[i][0].get<double>());
    const std::string keys[2] = {ReportPicture::XZ, ReportPicture::YZ};
    // Raw profiles are drawn as not referred.
    AddProfileCharts(charts, keys, planes, e, settings.Method != TProfileMethod::Raw);
    return assembly.AssembleStraightnessReport(data);
}

TReportDocument SquarenessReport(const TReportOptions& o, TFileContents& first,
                                 TReportEnvironment& e, TReportAssembly& assembly,
                                 TReportChartSet& charts) {
    // runs holds the two travels to compare; both data.Runs entries start as the first file's
    // record.
    std::vector<TDPoint3D> runs[2];
    TSquarenessReportData data;
    data.Info = first.Info;
    data.Runs[0] = data.Runs[1] = first.Info;
    // With two files, each file is one travel with all its series chained. With one file, it must
    // hold exactly two series, taken as raw points for the first and second travel.
    if (o.Files.size() == 2) {
        TFileContents second;
        LoadSource(o.Files[1], second);
        runs[0] = RunPoints(first);
        runs[1] = RunPoints(second);
        data.Runs[1] = second.Info;
    } else if (first.Series.size() == 2) {
        runs[0] = first.Series[0]->PointListXYZRaw();
        runs[1] = first.Series[1]->PointListXYZRaw();
    } else {
        throw BadInput(o.Files[0], "squareness needs two runs: a file with two series or two "
                                   "files");
    }
    // Applied after the records are copied, so the command line overrides all three records, the
    // second file's included.
    ApplyInfo(o, data.Info);
    ApplyInfo(o, data.Runs[0]);
    ApplyInfo(o, data.Runs[1]);
    // Squareness falls back to least squares, not end points, when --method is absent.
    const TProfileSettings settings = Profile(o, TProfileMethod::LeastSquares);
    const nlohmann::json result = EvaluateSquareness(runs[0], runs[1], settings, o.Adjustment,
                                                     o.AdjustmentUncertainty, o.Files[0]);
    data.Method = static_cast<int>(settings.Method);
    data.AlphaAsec = result["angle_arcsec"].get<double>();
    // A null uncertainty leaves AlphaUAsec at its default.
    if (result["angle_arcsec_u_k2"].is_number())
        data.AlphaUAsec = result["angle_arcsec_u_k2"].get<double>();
    const nlohmann::json planes[2] = {result["runs"][0], result["runs"][1]};
    data.Profiles[0] = ProfileOf(planes[0]);
    data.Profiles[1] = ProfileOf(planes[1]);
    const std::string keys[2] = {ReportPicture::Squareness1, ReportPicture::Squareness2};
    // Squareness profiles are always drawn as referred, because EvaluateSquareness refuses raw.
    AddProfileCharts(charts, keys, planes, e, true);
    return assembly.AssembleSquarenessReport(data);
}

// Two axial files compared: the trend of each one's centres in X and Y on common charts.
TReportDocument CoaxialReport(const TReportOptions& o, TFileContents& first, TReportEnvironment& e,
                              TReportAssembly& assembly, TReportChartSet& charts) {
    // Checked here because the option count also allows a single file when --mode is coaxial.
    if (o.Files.size() != 2)
        throw ECliError(kExitUsage, "coaxiality compares two axial files");
    TFileContents second;
    LoadSource(o.Files[1], second);
    TMeasurementInfo info = first.Info;
    ApplyInfo(o, info);
    // The fallback is index 2, minimum zone; raw (index 3) is refused.
    const int method = MethodIndex(o.Method, 2);
    if (method == 3)
        throw ECliError(kExitUsage, "--method raw applies to straightness and squareness");
    const TCircleDisplayUnits units{&e.Mm, e.Settings.Distance, e.Settings.Deviation,
                                    TUnit::_mmPerM};
    std::vector<std::pair<QString, std::vector<TChartPoint>>> lines[2];
    const TFileContents* files[2] = {&first, &second};
    std::unique_ptr<TCircleSeriesController> controllers[2];
    // Both controllers stay alive after the loop, because CoAxialSlopes compares them.
    for (int k = 0; k < 2; ++k) {
        controllers[k] = EvaluatedCircles(*files[k], _mt_axial, o.Averaging);
        const TTrajectoryData trajectory =
            TrajectoryData(controllers[k]->CentreLists(), method, false, units);
        // The chart legend shows each file's name without its folder: "a/run1.kyr4" becomes
        // "run1.kyr4".
        const QString name = QString::fromStdString(
            std::filesystem::path(o.Files[static_cast<std::size_t>(k)]).filename().string());
        // lines[0] collects the X trends and lines[1] the Y trends, one entry per file in file
        // order.
        lines[0].emplace_back(name, trajectory.X);
        lines[1].emplace_back(name, trajectory.Y);
    }
    // The series count is taken from the first file only.
    const TCoaxialReportData data = CoaxialReportData(
        info, method, static_cast<int>(first.Series.size()),
        CoAxialSlopes(static_cast<const TAxialMeasController&>(*controllers[0]),
                      static_cast<const TAxialMeasController&>(*controllers[1]), method));
    const QString deviation = QString::fromStdString(e.Mm.UnitToStr(e.Settings.Deviation));
    const QString position =
        QString::fromStdString(e.Lang.GetString("Tool position", "Tool position")) +
        QStringLiteral(" [%1]").arg(QString::fromStdString(e.Mm.UnitToStr(e.Settings.Distance)));
    const char* axes[2] = {"Tool axis 1 error", "Tool axis 2 error"};
    const std::string keys[2] = {ReportPicture::XZ, ReportPicture::YZ};
    for (int p = 0; p < 2; ++p) {
        const QString title = QString::fromStdString(e.Lang.GetString(axes[p], axes[p]));
        charts.AddComparisonChart(keys[p], title, title + QStringLiteral(" [%1]").arg(deviation),
                                  position, lines[p]);
    }
    return assembly.AssembleCoaxialReport(data);
}

// An explicit --mode wins. Otherwise the file's own type is used if it is one of the four report
// modes; anything else is a usage error.
TMeasurementType ReportMode(const TReportOptions& o, const TFileContents& contents) {
    if (!o.Mode.empty())
        return ModeFromName(o.Mode);
    const TMeasurementType own = contents.Config.MeasurementType();
    if (own == _mt_axial || own == _mt_circural || own == _mt_straightness || own == _mt_squareness)
        return own;
    throw ECliError(kExitUsage, o.Files[0] + ": the file names no measurement mode; give --mode");
}

void RunReport(const TReportOptions& o, const TGlobalOptions&) {
    // Held to the end so Qt stays alive through chart rendering and PDF writing; it is null when a
    // QApplication exists already.
    const auto application = ReportApplication();
    auto e = std::make_unique<TReportEnvironment>();
    e->Lang.SetLanguage(o.Language.empty() ? "en" : o.Language);
    e->Um.LoadLanguage(&e->Lang);
    e->Mm.LoadLanguage(&e->Lang);
    TReportSettings& s = e->Settings;
    s.Lang = &e->Lang;
    s.MmConverter = &e->Mm;
    s.UmConverter = &e->Um;
    // Display units come from the global configuration, not from the command line.
    s.Distance = e->Config.DistanceDisplayUnit();
    s.Deviation = e->Config.DistanceDeviationDisplayUnit();
    s.AngleDeviation = e->Config.AngleDeviationDisplayUnit();
    s.LogoPath = o.Logo;
    const QDateTime now = QDateTime::currentDateTime();
    // Formatted as day.month.year and 24-hour time.
    s.Date = now.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    s.Time = now.toString(QStringLiteral("HH:mm:ss")).toStdString();

    TFileContents contents;
    // Loaded before the mode is chosen, because the mode may come from the file.
    LoadSource(o.Files[0], contents);
    const bool coaxial = o.Mode == "coaxial";
    const TMeasurementType mode = coaxial ? _mt_coaxial : ReportMode(o, contents);
    // Only squareness and coaxial take a second file.
    if (o.Files.size() == 2 && mode != _mt_squareness && !coaxial)
        throw ECliError(kExitUsage, "a second file is only taken in squareness mode");
    const std::filesystem::path folder = o.Templates.empty() ? TReportTemplates::DefaultFolder()
                                                             : std::filesystem::path(o.Templates);
    const std::string failed =
        e->Lang.GetString("ErrorDuringReportGeneration", "Error during report generation");
    TReportDocument document;
    TReportChartSet charts;
    // Template loading and assembly raise EReportError, which becomes a bad-input error with the
    // localized "Error during report generation" prefix.
    try {
        TReportTemplates templates(folder);
        TReportAssembly assembly(templates, s);
        if (coaxial)
            document = CoaxialReport(o, contents, *e, assembly, charts);
        else if (mode == _mt_axial || mode == _mt_circural)
            document = CircleReport(o, contents, mode, *e, assembly, charts);
        else if (mode == _mt_straightness)
            document = StraightnessReport(o, contents, *e, assembly, charts);
        else
            document = SquarenessReport(o, contents, *e, assembly, charts);
    } catch (const EReportError& error) {
        throw ECliError(kExitBadInput, failed + ": " + error.what());
    }
    const TReportRenderer renderer(
        document, RenderReportPictures(document, charts.Charts(), QString::fromStdString(o.Logo)));
    const QString output = QString::fromStdString(o.Output);
    // The PDF title is the output's stem: "out/run1.pdf" gives "run1".
    if (!renderer.WritePdf(output,
                           QString::fromStdString(std::filesystem::path(o.Output).stem().string())))
        throw ECliError(kExitBadInput, failed + ": " + o.Output + " cannot be written");
    // The JSON summary goes to stdout even without --json.
    PrintJson({{"file", o.Files[0]}, {"output", o.Output}, {"pages", renderer.PageCount()}});
}

} // namespace

std::unique_ptr<QApplication> ReportApplication() {
    // Returning null leaves the existing application in charge; the caller's unique_ptr then owns
    // nothing.
    if (QApplication::instance() != nullptr)
        return nullptr;
    // Switches to offscreen only when no display and no platform is set, so an explicit
    // QT_QPA_PLATFORM is kept.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static, because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "kyr5-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

void AddReportCommand(CLI::App& app, const TGlobalOptions& global) {
    // Shared so the options outlive this function: CLI11 fills them during parsing, and the
    // callback reads them afterwards.
    auto o = std::make_shared<TReportOptions>();
    CLI::App* report = app.add_subcommand(
        "report", "Write the PDF report of a measurement, as the screens' report tab does");
    // Takes one file, or two for squareness and coaxial.
    report
        ->add_option("files", o->Files,
                     "Measurement file (.kyr1, .kyr4), text point file or CSV table; "
                     "squareness takes a second file for the second axis")
        ->required()
        ->expected(1, 2);
    report->add_option("-o,--output", o->Output, "The PDF file to write")->required();
    std::vector<std::string> modes = ModeNameList();
    // coaxial is added to the evaluation modes only for report.
    modes.emplace_back("coaxial");
    report
        ->add_option("--mode", o->Mode,
                     "Measurement mode (default: the file's); coaxial compares two axial files")
        ->check(CLI::IsMember(modes));
    report->add_option("--method", o->Method, "Reference line, as for evaluate")
        ->check(CLI::IsMember(kMethods));
    report->add_option("--noise", o->Noise, "Noise reduction, as for evaluate")
        ->check(CLI::IsMember({"off", "weak", "medium", "strong"}))
        ->capture_default_str();
    report->add_option("--averaging", o->Averaging, "Axial and circular averaging, as for evaluate")
        ->check(CLI::IsMember({"on", "off"}));
    report->add_option("--adjustment", o->Adjustment, "Squareness: adjustment error [arcsec]")
        ->capture_default_str();
    // Only the uncertainty must be non-negative; the adjustment itself may have either sign.
    report
        ->add_option("--adjustment-u", o->AdjustmentUncertainty,
                     "Squareness: standard uncertainty of the adjustment error [arcsec]")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    report->add_option("--lang", o->Language, "Language code of the report (default: en)");
    report->add_option("--logo", o->Logo, "Logo image; a missing file leaves the logo out");
    report->add_option("--templates", o->Templates,
                       "Folder of report templates (default: the program's Reports folder)");
    report->add_option("--machine", o->Machine, "Machine name");
    report->add_option("--operator", o->Operator, "Machine operator");
    report->add_option("--serial", o->Serial, "Machine serial number");
    report->add_option("--comment", o->Comment, "Comment");
    report->add_option("--axis", o->Axis, "Axis");
    report->add_flag("--points", o->Points, "Straightness: include the table of points");
    // global is captured by reference, so it must outlive parsing and the callback.
    report->callback([o, &global] { RunReport(*o, global); });
}

} // namespace kyr5::cli
