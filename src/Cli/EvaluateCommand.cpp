// evaluate FILE [FILE2]: the results a measurement screen shows, for a file.
#include <cmath>
#include <iostream>
#include <memory>

#include "Axial/AxialMeasController.h"
#include "Cli/CircleEvaluation.h"
#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/MeasurementSource.h"
#include "Cli/ProfileEvaluation.h"
#include "Evaluation/Uncertainty.h"
#include "Measurement/CircleResultsDisplay.h"

namespace kyr5::cli {
namespace {

// Files holds one or two paths. Empty Mode, Method and Averaging leave the choice to the file or
// the mode's default. Adjustment may be any finite value, while its uncertainty must not be
// negative.
struct TEvaluateOptions {
    std::vector<std::string> Files;
    std::string Mode;
    std::string Method;
    std::string Noise = "weak";
    std::string Averaging; // "on", "off" or empty: the screen's default for the mode
    double Adjustment = 0.0;
    double AdjustmentUncertainty = 0.0; // standard uncertainty, arc seconds
};

// The order matters. Axial trend indices 0 to 2 are named from this list, and the method reported
// for straightness and squareness is looked up here by its TProfileMethod value. "raw" sits last,
// outside the axial loop.
const std::vector<std::string> kMethods = {"end-points", "least-squares", "minimum-zone", "raw"};

// Angle to slope in mm per m: the tan of 0.001 rad is about 0.001, giving about 1.000 mm/m.
double TiltMMOverM(double radians) {
    return std::tan(radians) * 1000.0;
}

// Axial and circular: every series is a circle; the controller evaluates them as the screen
// does and the results are its result grid, its result label and (axial) the centre trends.
// Without --averaging the controller keeps its screen's default.
nlohmann::json EvaluateCircles(TFileContents& contents, TMeasurementType mode,
                               const TEvaluateOptions& o) {
    const std::unique_ptr<TCircleSeriesController> controller =
        EvaluatedCircles(contents, mode, o.Averaging);
    nlohmann::json series = nlohmann::json::array();
    // Series are numbered from 1 in the order of the controller's snapshot, and each uncertainty
    // is given as its expanded value.
    int number = 0;
    for (const auto& s : controller->SnapshotSeries())
        series.push_back({{"number", ++number},
                          {"valid", s->IsValid()},
                          {"points", s->RawPointCount()},
                          {"z", s->Z},
                          {"centre_x", s->XCenter},
                          {"centre_y", s->YCenter},
                          {"radius", s->Radius},
                          {"circular_deviation", s->AbsoluteDeviationSmoothed()},
                          {"centre_x_u_k2", ExpandedUncertainty(s->XCenterUncertainty)},
                          {"centre_y_u_k2", ExpandedUncertainty(s->YCenterUncertainty)},
                          {"radius_u_k2", ExpandedUncertainty(s->RadiusUncertainty)}});
    // The tilt block has the total slope and the slope of each axis, each with its expanded
    // uncertainty; the axis uncertainties come from the trend fits evaluated at the tangent of
    // each slope.
    const TCircleErrorMeasurement& circle = controller->CircleErrorController();
    nlohmann::json result = {
        {"unit", mode == _mt_axial ? "mm" : "um"},
        {"averaging", controller->IsAveragingApplied()},
        {"series", series},
        {"tilt_mm_per_m",
         {{"total", TiltMMOverM(circle.SlopeInRadians())},
          {"axis_1", TiltMMOverM(circle.XSlopeInRadians())},
          {"axis_2", TiltMMOverM(circle.YSlopeInRadians())},
          {"total_u_k2",
           TiltUncertaintyMmPerM(circle.SlopeInRadians(), circle.SlopeInRadiansUncertainty())},
          {"axis_1_u_k2", TiltUncertaintyMmPerM(circle.XSlopeInRadians(),
                                                circle.XTrendUncertainty().SlopeAngle(
                                                    std::tan(circle.XSlopeInRadians())))},
          {"axis_2_u_k2", TiltUncertaintyMmPerM(circle.YSlopeInRadians(),
                                                circle.YTrendUncertainty().SlopeAngle(
                                                    std::tan(circle.YSlopeInRadians())))}}}};
    // Circular mode ends here; only axial adds the centre trends.
    if (mode != _mt_axial)
        return result;
    // static_cast does no run-time check, so this needs EvaluatedCircles to return a
    // TAxialMeasController for axial mode.
    const auto& axial = static_cast<const TAxialMeasController&>(*controller);
    nlohmann::json trends = nlohmann::json::array();
    for (int index = 0; index < 3; ++index) {
        // Without --method all three trends are listed; with one, only that trend. raw never gets
        // here, because RunEvaluate refuses it for axial.
        if (!o.Method.empty() && o.Method != kMethods[static_cast<std::size_t>(index)])
            continue;
        trends.push_back({{"method", kMethods[static_cast<std::size_t>(index)]},
                          {"x_slope_mm_per_m", axial.getXSlope(index)},
                          {"x_offset_um", axial.getXOffset(index)},
                          {"y_slope_mm_per_m", axial.getYSlope(index)},
                          {"y_offset_um", axial.getYOffset(index)},
                          {"x_slope_mm_per_m_u_k2", axial.getXSlopeUncertainty(index)},
                          {"x_offset_um_u_k2", axial.getXOffsetUncertainty(index)},
                          {"y_slope_mm_per_m_u_k2", axial.getYSlopeUncertainty(index)},
                          {"y_offset_um_u_k2", axial.getYOffsetUncertainty(index)}});
    }
    result["trends"] = trends;
    return result;
}

// The mode's default method goes in as the fallback for an empty --method.
TProfileSettings ProfileSettings(const TEvaluateOptions& o, TProfileMethod fallback) {
    return ProfileSettingsFrom(o.Method, o.Noise, fallback);
}

// The two runs come either from two files, one run of points each, or from one file with exactly
// two series, using their raw XYZ points. With two files, the first file's series count plays no
// part, and source names both files.
nlohmann::json EvaluateSquarenessFiles(const TEvaluateOptions& o, TFileContents& first) {
    const std::string& file = o.Files.front();
    std::vector<TDPoint3D> runs[2];
    std::string source = file;
    if (o.Files.size() == 2) {
        TFileContents second;
        LoadSource(o.Files[1], second);
        runs[0] = RunPoints(first);
        runs[1] = RunPoints(second);
        source += ", " + o.Files[1];
    } else if (first.Series.size() == 2) {
        runs[0] = first.Series[0]->PointListXYZRaw();
        runs[1] = first.Series[1]->PointListXYZRaw();
    } else {
        throw BadInput(file, "squareness needs two runs: a file with two series or two files");
    }
    return EvaluateSquareness(runs[0], runs[1], ProfileSettings(o, TProfileMethod::LeastSquares),
                              o.Adjustment, o.AdjustmentUncertainty, source);
}

// --mode wins. Otherwise the file's own type is used if it is axial, circular, straightness or
// squareness; any other type is a usage error.
TMeasurementType ChooseMode(const TEvaluateOptions& o, const TFileContents& contents) {
    if (!o.Mode.empty())
        return ModeFromName(o.Mode);
    const TMeasurementType own = contents.Config.MeasurementType();
    if (own == _mt_axial || own == _mt_circural || own == _mt_straightness || own == _mt_squareness)
        return own;
    throw ECliError(kExitUsage,
                    o.Files.front() + ": the file names no measurement mode; give --mode");
}

void RunEvaluate(const TEvaluateOptions& o, const TGlobalOptions& global) {
    TFileContents contents;
    LoadSource(o.Files.front(), contents);
    const TMeasurementType mode = ChooseMode(o, contents);
    // These checks run after the first file is loaded and the mode chosen, so an unreadable file
    // is reported before a wrong option mix.
    if (o.Files.size() == 2 && mode != _mt_squareness)
        throw ECliError(kExitUsage, "a second file is only taken in squareness mode");
    if (o.Method == "raw" && (mode == _mt_axial || mode == _mt_circural))
        throw ECliError(kExitUsage, "--method raw applies to straightness and squareness");
    if (!o.Averaging.empty() && mode != _mt_axial && mode != _mt_circural)
        throw ECliError(kExitUsage, "--averaging applies to axial and circular");
    nlohmann::json result;
    // Without --method, straightness falls back to end-points and squareness to least-squares.
    if (mode == _mt_axial || mode == _mt_circural)
        result = EvaluateCircles(contents, mode, o);
    else if (mode == _mt_straightness)
        result = EvaluateStraightness(
            RunPoints(contents), ProfileSettings(o, TProfileMethod::EndPoints), o.Files.front());
    else
        result = EvaluateSquarenessFiles(o, contents);
    // The base fields come first; update then merges the result in, and a key in both takes the
    // result's value.
    nlohmann::json document = {
        {"file", o.Files.front()}, {"mode", ModeName(mode)}, {"coverage_factor", kCoverageFactor}};
    if (mode == _mt_straightness || mode == _mt_squareness) {
        // The settings are rebuilt with the same fallback as the evaluation, so the method named
        // here matches the one it used.
        const TProfileSettings settings = ProfileSettings(
            o, mode == _mt_straightness ? TProfileMethod::EndPoints : TProfileMethod::LeastSquares);
        document["method"] = kMethods[static_cast<std::size_t>(settings.Method)];
        document["noise"] = o.Noise;
    }
    document.update(result);
    if (global.Json)
        return PrintJson(document);
    PrintEvaluation(document);
}

} // namespace

void AddEvaluateCommand(CLI::App& app, const TGlobalOptions& global) {
    auto o = std::make_shared<TEvaluateOptions>();
    CLI::App* evaluate = app.add_subcommand(
        "evaluate", "Evaluate a measurement as its screen does: trends, centres, straightness, "
                    "squareness");
    // One or two positional files; more, or none, is a parse error.
    evaluate
        ->add_option("files", o->Files,
                     "Measurement file (.kyr1, .kyr4), text point file (.txt) or CSV table; "
                     "squareness takes a second file for the second axis")
        ->required()
        ->expected(1, 2);
    evaluate->add_option("--mode", o->Mode, "Measurement mode (default: the file's)")
        ->check(CLI::IsMember(ModeNameList()));
    evaluate
        ->add_option("--method", o->Method,
                     "Reference line (default: all three trends for axial, end-points for "
                     "straightness, least-squares for squareness)")
        ->check(CLI::IsMember(kMethods));
    evaluate
        ->add_option("--noise", o->Noise,
                     "Noise reduction of straightness and squareness runs before evaluation")
        ->check(CLI::IsMember({"off", "weak", "medium", "strong"}))
        ->capture_default_str();
    // Averaging is a string, not a flag, so leaving it out keeps the screen's default for the
    // mode.
    evaluate
        ->add_option("--averaging", o->Averaging,
                     "Axial and circular: Y scaled to the X extent and 5-degree smoothing "
                     "before each circle fit (default: on for axial, off for circular, as on "
                     "the screens)")
        ->check(CLI::IsMember({"on", "off"}));
    evaluate
        ->add_option("--adjustment", o->Adjustment,
                     "Squareness: adjustment error of the beam-turning optics [arcsec]")
        ->check(FiniteNumber())
        ->capture_default_str();
    evaluate
        ->add_option("--adjustment-u", o->AdjustmentUncertainty,
                     "Squareness: standard uncertainty of the adjustment error [arcsec]")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    evaluate->callback([o, &global] { RunEvaluate(*o, global); });
}

} // namespace kyr5::cli
