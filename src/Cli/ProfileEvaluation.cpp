/*
 * Evaluates straightness and squareness runs into JSON documents for the command line. A run first
 * goes through optional noise reduction (Smoothed). Then the straightness evaluation refers its X
 * and Y profiles to the chosen reference, or the squareness evaluation combines two runs into an
 * angle. Line refits each profile on its own to report its slope, and PlaneJson turns one referred
 * profile and its uncertainty into the object both commands share. Uncertainties appear expanded,
 * or as null when the evaluation gives none.
 */
#include "Cli/ProfileEvaluation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Cli/CliError.h"
#include "Converter/AngleConverter.h"
#include "Evaluation/EvaluationError.h"
#include "Evaluation/ProfileUncertainty.h"
#include "Evaluation/Uncertainty.h"
#include "Records/MeasurementData.h"
#include "Squareness/SquarenessEvaluation.h"
#include "Straightness/ReferenceFit.h"

namespace kyr5::cli {
namespace {

// Squareness runs are smoothed with the strength the squareness view passes.
constexpr double kSquarenessCustomAlpha = -1.0;

// Maps the command-line reference onto the squareness evaluation's methods; Raw leaves the switch
// and maps to sc_raw.
statisticMethods SquarenessMethod(TProfileMethod method) {
    switch (method) {
    case TProfileMethod::EndPoints:
        return sc_endpoints;
    case TProfileMethod::LeastSquares:
        return sc_leastsquareness;
    case TProfileMethod::MinimumZone:
        return sc_minimumzone;
    case TProfileMethod::Raw:
        break;
    }
    return sc_raw;
}

// Of tan(angle) x 1000 and of the angle in arc seconds, from the line's slope uncertainty.
double SlopeMMOverMUncertainty(const std::optional<TProfileFit>& line,
                               const TProfileUncertainty& u) {
    // Scaled by 1000 just as the slope itself is for slope_mm_per_m. Without a line both helpers
    // give 0, which Expanded then hides because its flag is false.
    return line ? u.Line.Slope * 1000.0 : 0.0;
}

double SlopeAsecUncertainty(const std::optional<TProfileFit>& line, const TProfileUncertainty& u) {
    // The angle uncertainty is worked out around the tangent of the fitted slope, then converted
    // from radians to arc seconds.
    return line ? TAngleConverter().RadToASec(u.Line.SlopeAngle(std::tan(line->SlopeRad))) : 0.0;
}

// An expanded uncertainty, or null when there is none.
nlohmann::json Expanded(bool valid, double standard) {
    return valid ? nlohmann::json(ExpandedUncertainty(standard)) : nlohmann::json();
}

// A referred profile: its deviations (position, deviation) and their range; the line's
// slope when there is one; the expanded uncertainties of both.
nlohmann::json PlaneJson(const std::string& plane, const std::vector<TDPoint3D>& deviations,
                         std::optional<TProfileFit> line, const TProfileUncertainty& u) {
    // deviations.front() requires at least one deviation. lo and hi start from it and track the
    // extremes: deviations 0.002, -0.001 and 0.004 give min -0.001 and max 0.004.
    nlohmann::json points = nlohmann::json::array();
    double lo = deviations.front().Y;
    double hi = lo;
    for (const TDPoint3D& p : deviations) {
        points.push_back({p.X, p.Y});
        lo = std::min(lo, p.Y);
        hi = std::max(hi, p.Y);
    }
    // The slope fields are null when Line found no reference line, so raw data shows no slope
    // rather than 0.
    const auto slope = [&line](double value) {
        return line ? nlohmann::json(value) : nlohmann::json();
    };
    return {{"plane", plane},
            {"straightness_mm", ProfileStraightness(deviations)},
            {"min_mm", lo},
            {"max_mm", hi},
            {"slope_mm_per_m", slope(line ? std::tan(line->SlopeRad) * 1000.0 : 0.0)},
            {"slope_arcsec", slope(line ? line->SlopeAsec : 0.0)},
            {"deviations", points},
            {"straightness_mm_u_k2", Expanded(u.Valid, u.Straightness)},
            {"slope_mm_per_m_u_k2", Expanded(u.Valid && line, SlopeMMOverMUncertainty(line, u))},
            {"slope_arcsec_u_k2", Expanded(u.Valid && line, SlopeAsecUncertainty(line, u))},
            {"point_noise_mm", u.Valid ? nlohmann::json(u.PointNoise) : nlohmann::json()}};
}

// The points the evaluation fits: the run itself, or the run after noise reduction.
std::vector<TDPoint3D> Smoothed(const std::vector<TDPoint3D>& run, TairAlpha noise, double val) {
    // "Off" uses the run unfiltered. A reduction that fails yields an empty vector:
    // EvaluateStraightness reports this as a refusal, and Line then gives no line.
    if (noise == TairAlpha::_a_non)
        return run;
    TAirNoiseCanceling reducer;
    std::vector<TDPoint3D> result;
    return reducer.Reduce(run, noise, val, result) ? result : std::vector<TDPoint3D>{};
}

// The reference line of a profile, for its slope; none for raw data.
std::optional<TProfileFit> Line(TProfileMethod method, const std::vector<TDPoint3D>& profile) {
    // The profile is fitted on its own only to get the slope; the deviations come from the run
    // evaluation.
    if (method == TProfileMethod::Raw || profile.empty())
        return std::nullopt;
    TProfileFit fit = FitProfile(SquarenessMethod(method), profile);
    return fit.Fitted ? std::optional<TProfileFit>(fit) : std::nullopt;
}

} // namespace

// Any other name, "end-points" included, gives EndPoints.
TProfileMethod ProfileMethodFromName(const std::string& name) {
    if (name == "least-squares")
        return TProfileMethod::LeastSquares;
    if (name == "minimum-zone")
        return TProfileMethod::MinimumZone;
    if (name == "raw")
        return TProfileMethod::Raw;
    return TProfileMethod::EndPoints;
}

TProfileSettings ProfileSettingsFrom(const std::string& Method, const std::string& Noise,
                                     TProfileMethod Fallback) {
    TProfileSettings settings;
    settings.Method = Method.empty() ? Fallback : ProfileMethodFromName(Method);
    // Any other noise word, "weak" included, means _a_low.
    settings.Noise = Noise == "off"      ? TairAlpha::_a_non
                     : Noise == "medium" ? TairAlpha::_a_med
                     : Noise == "strong" ? TairAlpha::_a_hi
                                         : TairAlpha::_a_low;
    return settings;
}

nlohmann::json EvaluateStraightness(const std::vector<TDPoint3D>& run,
                                    const TProfileSettings& settings, const std::string& source) {
    if (run.size() < 3)
        throw BadInput(source, "a straightness run needs at least 3 points, it holds " +
                                   std::to_string(run.size()));
    // As the straightness screen's controller evaluates: the run noise-reduced, its two
    // profiles referred to the chosen line by the straightness evaluation.
    const std::vector<TDPoint3D> points = Smoothed(run, settings.Noise, 0.0);
    if (points.empty())
        throw BadInput(source, "noise reduction refused the run");
    std::vector<TPointList> profiles;
    TEvaluationError error = TEvaluationError::_ee_none;
    // The cast passes the enum's position as the method number, from 0 for end points to 3 for
    // raw.
    if (!FitRunReferences(static_cast<int>(settings.Method), points, profiles, error))
        throw BadInput(source, "no straightness: " + EvaluationErrorText(error));
    // The slopes of the lines the deviations were referred to.
    nlohmann::json planes = nlohmann::json::array();
    // i = 0 takes the X profile and i = 1 the Y profile; profiles holds them in the same order.
    for (int i = 0; i < 2; ++i) {
        const bool takeX = i == 0;
        const std::vector<TDPoint3D> profile = RunProfile(points, takeX);
        // The uncertainty gets the smoothed profile, its referred deviations and the unsmoothed
        // profile of the same run.
        const TProfileUncertainty u = ReferredProfileUncertainty(
            static_cast<TLineReference>(settings.Method), profile,
            profiles[static_cast<std::size_t>(i)], RunProfile(run, takeX));
        planes.push_back(PlaneJson(takeX ? "X" : "Y", profiles[static_cast<std::size_t>(i)],
                                   Line(settings.Method, profile), u));
    }
    return {{"points", run.size()}, {"planes", planes}};
}

nlohmann::json EvaluateSquareness(const std::vector<TDPoint3D>& first,
                                  const std::vector<TDPoint3D>& second,
                                  const TProfileSettings& settings, double adjustmentAsec,
                                  double adjustmentUncertaintyAsec, const std::string& source) {
    if (first.size() < 2 || second.size() < 2)
        throw BadInput(source, "each squareness run needs at least 2 points");
    // Raw gives no reference line, and so no slope to turn into an angle.
    if (settings.Method == TProfileMethod::Raw)
        throw BadInput(source, "squareness needs a reference line (raw data gives no angle)");
    TSquarenessEvaluationInput input;
    input.Method = SquarenessMethod(settings.Method);
    // Averaging is on whenever noise reduction is. When reduction is off, alpha still takes
    // _a_low.
    input.Averaging = settings.Noise != TairAlpha::_a_non;
    input.alpha = input.Averaging ? settings.Noise : TairAlpha::_a_low;
    input.val = kSquarenessCustomAlpha;
    input.AdjustmentError = adjustmentAsec;
    input.AdjustmentUncertainty = adjustmentUncertaintyAsec;
    const TSquarenessResult result = kyr5::EvaluateSquareness(first, second, input);
    // Two residual lists and four values are indexed below; any other shape is treated as a failed
    // fit.
    if (result.Empty() || result.Residuals.size() != 2 || result.Values.size() != 4)
        throw BadInput(source, "no squareness: a reference line cannot be laid through a run");
    const double angle = result.Angle();
    const TSquarenessUncertainty& u = result.Uncertainty;
    nlohmann::json runs = nlohmann::json::array();
    const std::vector<TDPoint3D>* measured[2] = {&first, &second};
    for (std::size_t i = 0; i < 2; ++i) {
        // Residual points are (deviation, 0, position).
        std::vector<TDPoint3D> deviations;
        // Reordered into the (position, deviation) pairs that PlaneJson expects.
        for (const TDPoint3D& p : result.Residuals[i]->Serie)
            deviations.emplace_back(p.Z, p.X, 0.0);
        // Each measured run is smoothed with the same strength and refitted, so PlaneJson can
        // report that run's own slope.
        const std::vector<TDPoint3D> profile =
            RunProfile(Smoothed(*measured[i], settings.Noise, kSquarenessCustomAlpha), true);
        const auto line = Line(settings.Method, profile);
        nlohmann::json run = PlaneJson(
            "X", deviations, line,
            ReferredProfileUncertainty(static_cast<TLineReference>(settings.Method), profile,
                                       deviations, RunProfile(*measured[i], true)));
        run["points"] = measured[i]->size();
        run["y_slope_rad"] = result.Values[2 + i];
        runs.push_back(run);
    }
    // angle_deg divides by 3600, so 324000 arc seconds give 90°. The error is the angle minus a
    // right angle; subtracting a constant leaves the uncertainty unchanged, so both use u.Angle.
    // The adjustment's uncertainty is expanded even when u is not valid.
    return {{"angle_arcsec", angle},
            {"angle_deg", angle / 3600.0},
            {"error_arcsec", angle - kRightAngleAsec},
            {"error_um_per_m", result.ErrorPerMetre()},
            {"adjustment_arcsec", adjustmentAsec},
            {"runs", runs},
            {"angle_arcsec_u_k2", Expanded(u.Valid, u.Angle)},
            {"angle_deg_u_k2", Expanded(u.Valid, u.Angle / 3600.0)},
            {"error_arcsec_u_k2", Expanded(u.Valid, u.Angle)},
            {"error_um_per_m_u_k2", Expanded(u.Valid, u.Angle * kMicrometresPerMetrePerAsec)},
            {"adjustment_arcsec_u_k2", ExpandedUncertainty(adjustmentUncertaintyAsec)}};
}

} // namespace kyr5::cli
