#include "Cli/ProfileEvaluation.h"

#include <algorithm>

#include "Cli/CliError.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/EvaluationError.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2DExtended.h"

namespace kyr5::cli {
namespace {

// 90° in arc seconds, and micrometres per metre of one arc second.
constexpr double kRightAngleAsec = 324000.0;
constexpr double kMicrometresPerMetrePerAsec = 4.84813;

// One fitted profile: the deviation of every point from the reference line (point minus
// line) and the line's slope.
struct TProfileFit {
    std::vector<TDPoint3D> Fitted; // (position, deviation, 0)
    double SlopeAsec = 0;
    double SlopeRad = 0;
    double SlopeMMOverM = 0;
};

template <typename TFit> TProfileFit TakeFit(const TFit& fit) {
    return {fit.ReturnFittedPointList(), fit.SlopeAngleAsec(), fit.SlopeAngle(),
            fit.SlopeAngleInMMOverM()};
}

TProfileFit FitProfile(const std::vector<TDPoint3D>& profile, TProfileMethod method,
                       const std::string& source) {
    const auto failed = [&source](TEvaluationError error) {
        return BadInput(source, "no reference line: " + EvaluationErrorText(error));
    };
    switch (method) {
    case TProfileMethod::EndPoints: {
        TEndedPointsMethod fit;
        fit.init(profile);
        if (!fit.run())
            throw failed(fit.LastError());
        return TakeFit(fit);
    }
    case TProfileMethod::LeastSquares: {
        TLeastSquareMethod fit;
        fit.Init(profile);
        if (!fit.run())
            throw failed(fit.LastError());
        return TakeFit(fit);
    }
    case TProfileMethod::MinimumZone: {
        TMinZone2DExtended fit;
        fit.init(profile);
        if (!fit.run())
            throw failed(fit.LastError());
        return TakeFit(fit);
    }
    case TProfileMethod::Raw:
        break;
    }
    return {profile, 0, 0, 0};
}

// The run after the noise reduction the settings ask for.
std::vector<TDPoint3D> Reduced(const std::vector<TDPoint3D>& run, const TProfileSettings& settings,
                               const std::string& source) {
    if (settings.Noise == TairAlpha::_a_non)
        return run;
    TAirNoiseCanceling noise;
    std::vector<TDPoint3D> result;
    if (!noise.Reduce(run, settings.Noise, 0.0, result))
        throw BadInput(source, "noise reduction failed: " + EvaluationErrorText(noise.LastError()));
    return result;
}

// (position, x) when takeX, else (position, y), for every point (x, y, position).
std::vector<TDPoint3D> Profile(const std::vector<TDPoint3D>& run, bool takeX) {
    std::vector<TDPoint3D> profile;
    profile.reserve(run.size());
    for (const TDPoint3D& p : run)
        profile.emplace_back(p.Z, takeX ? p.X : p.Y, 0.0);
    return profile;
}

nlohmann::json PlaneJson(const std::string& plane, const TProfileFit& fit, bool withLine) {
    nlohmann::json deviations = nlohmann::json::array();
    double lo = fit.Fitted.front().Y;
    double hi = lo;
    for (const TDPoint3D& p : fit.Fitted) {
        deviations.push_back({p.X, p.Y});
        lo = std::min(lo, p.Y);
        hi = std::max(hi, p.Y);
    }
    return {{"plane", plane},
            {"straightness_mm", hi - lo},
            {"min_mm", lo},
            {"max_mm", hi},
            {"slope_mm_per_m", withLine ? nlohmann::json(fit.SlopeMMOverM) : nlohmann::json()},
            {"slope_arcsec", withLine ? nlohmann::json(fit.SlopeAsec) : nlohmann::json()},
            {"deviations", deviations}};
}

} // namespace

TProfileMethod ProfileMethodFromName(const std::string& name) {
    if (name == "least-squares")
        return TProfileMethod::LeastSquares;
    if (name == "minimum-zone")
        return TProfileMethod::MinimumZone;
    if (name == "raw")
        return TProfileMethod::Raw;
    return TProfileMethod::EndPoints;
}

nlohmann::json EvaluateStraightness(const std::vector<TDPoint3D>& run,
                                    const TProfileSettings& settings, const std::string& source) {
    if (run.size() < 3)
        throw BadInput(source, "a straightness run needs at least 3 points, it holds " +
                                   std::to_string(run.size()));
    const std::vector<TDPoint3D> points = Reduced(run, settings, source);
    const bool withLine = settings.Method != TProfileMethod::Raw;
    nlohmann::json planes = nlohmann::json::array();
    planes.push_back(
        PlaneJson("X", FitProfile(Profile(points, true), settings.Method, source), withLine));
    planes.push_back(
        PlaneJson("Y", FitProfile(Profile(points, false), settings.Method, source), withLine));
    return {{"points", run.size()}, {"planes", planes}};
}

nlohmann::json EvaluateSquareness(const std::vector<TDPoint3D>& first,
                                  const std::vector<TDPoint3D>& second,
                                  const TProfileSettings& settings, double adjustmentAsec,
                                  const std::string& source) {
    if (first.size() < 2 || second.size() < 2)
        throw BadInput(source, "each squareness run needs at least 2 points");
    if (settings.Method == TProfileMethod::Raw)
        throw BadInput(source, "squareness needs a reference line (raw data gives no angle)");
    const TProfileFit fit1 =
        FitProfile(Profile(Reduced(first, settings, source), true), settings.Method, source);
    const TProfileFit fit2 =
        FitProfile(Profile(Reduced(second, settings, source), true), settings.Method, source);
    const double angle = fit1.SlopeAsec + fit2.SlopeAsec + adjustmentAsec + kRightAngleAsec;
    const double error = angle - kRightAngleAsec;
    // The Y profiles' slopes come from the runs as measured.
    const TProfileFit y1 = FitProfile(Profile(first, false), settings.Method, source);
    const TProfileFit y2 = FitProfile(Profile(second, false), settings.Method, source);
    nlohmann::json runs = nlohmann::json::array();
    runs.push_back(PlaneJson("X", fit1, true));
    runs.push_back(PlaneJson("X", fit2, true));
    runs[0]["points"] = first.size();
    runs[1]["points"] = second.size();
    runs[0]["y_slope_rad"] = y1.SlopeRad;
    runs[1]["y_slope_rad"] = y2.SlopeRad;
    return {{"angle_arcsec", angle},
            {"angle_deg", angle / 3600.0},
            {"error_arcsec", error},
            {"error_um_per_m", error * kMicrometresPerMetrePerAsec},
            {"adjustment_arcsec", adjustmentAsec},
            {"runs", runs}};
}

} // namespace kyr5::cli
