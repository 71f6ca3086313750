// fit line|circle: reference fits of plain "x y" points.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Evaluation/CircleFitter.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2D.h"

namespace kyr5::cli {
namespace {

// Method is set by AddShape to the first method of its shape. File "-" stands for stdin, as the
// option help says.
struct TFitOptions {
    std::string Method;
    std::string File = "-";
};

// A fit result: named figures in a fixed order and one residual per point.
struct TFitResult {
    // A vector of pairs keeps the figures in insertion order for text output.
    std::vector<std::pair<std::string, double>> Figures;
    std::vector<double> Residuals;
};

// Marked noreturn, so callers may use it in a branch without a return after it.
[[noreturn]] void FitFailed(const std::string& file, TEvaluationError error) {
    throw BadInput(file, "no fit: " + EvaluationErrorText(error));
}

// Residual y - (a*x + b) of each point and the spread max - min of the residuals.
void AddLineResiduals(const std::vector<TDPoint3D>& points, double a, double b,
                      TFitResult& result) {
    for (const auto& p : points)
        result.Residuals.push_back(p.Y - (a * p.X + b));
    // minmax_element on an empty list would dereference end. RunFit rejects empty point lists
    // first. For residuals -0.02, 0.01 and 0.03, straightness is 0.03 - (-0.02) = 0.05.
    const auto [lo, hi] = std::minmax_element(result.Residuals.begin(), result.Residuals.end());
    result.Figures.emplace_back("straightness", *hi - *lo);
}

// Each method ends with a slope a and intercept b of y = a*x + b, which feed the shared residual
// step. Any method name other than the first two takes the minimum-zone branch.
TFitResult FitLine(const std::vector<TDPoint3D>& points, const std::string& method,
                   const std::string& file) {
    TFitResult result;
    double a = 0.0;
    double b = 0.0;
    if (method == "least-squares") {
        TLeastSquareMethod fit;
        fit.Init(points);
        if (!fit.run())
            FitFailed(file, fit.LastError());
        a = fit.DirectCoefficient();
        b = fit.FreeWord();
        result.Figures = {{"slope", a},
                          {"intercept", b},
                          {"standard_error", fit.Error()},
                          {"slope_mm_per_m", fit.SlopeAngleInMMOverM()}};
    } else if (method == "end-points") {
        TEndedPointsMethod fit;
        fit.init(points);
        if (!fit.run())
            FitFailed(file, fit.LastError());
        a = fit.DirectCoefficient();
        b = fit.FreeWordEndPointsLine();
        result.Figures = {
            {"slope", a}, {"intercept", b}, {"slope_mm_per_m", fit.SlopeAngleInMMOverM()}};
    } else {
        // Only X and Y are passed on, so Z plays no part in this fit.
        std::vector<TDoubleCoord> coords;
        for (const auto& p : points)
            coords.push_back({p.X, p.Y});
        // The zone is given a pointer to coords, which lives until this function returns.
        TMinZone2D zone(&coords);
        if (!zone.Calculate())
            FitFailed(file, zone.LastError());
        const TStraightLine& mean = zone.MeanLine();
        // The mean line A*x + B*y + C = 0 is turned into slope form y = (-A/B)*x + (-C/B). For
        // example, A = 1, B = -2, C = 4 gives a = 0.5 and b = 2.
        a = -mean.A() / mean.B();
        b = -mean.C() / mean.B();
        result.Figures = {{"slope", a},
                          {"intercept", b},
                          {"zone_width", zone.MaxDistance()},
                          {"slope_mm_per_m", zone.SlopeAngleInMMOverM()}};
    }
    // All three methods compute residuals the same way, so their straightness figures are
    // comparable.
    AddLineResiduals(points, a, b, result);
    return result;
}

TFitResult FitCircle(const std::vector<TDPoint3D>& points, const std::string& method,
                     const std::string& file) {
    TCircleFitter fit;
    // The chained conditional falls through to the hyper fit for any name other than kasa, pratt
    // or taubin.
    const bool ok = method == "kasa"     ? fit.circleFittingKasa(points)
                    : method == "pratt"  ? fit.circleFittingPratt(points)
                    : method == "taubin" ? fit.circleFittingTaubin(points)
                                         : fit.circleFittingHyper(points);
    if (!ok)
        FitFailed(file, fit.LastError());
    TFitResult result;
    result.Figures = {{"centre_x", fit.FX}, {"centre_y", fit.FY}, {"radius", fit.FR}};
    // Each residual is the point's distance from (FX, FY) minus FR. For a point (3, 4), FX = FY =
    // 0 and FR = 4.9, hypot gives 5, so the residual is 0.1.
    for (const auto& p : points)
        result.Residuals.push_back(std::hypot(p.X - fit.FX, p.Y - fit.FY) - fit.FR);
    const auto [lo, hi] = std::minmax_element(result.Residuals.begin(), result.Residuals.end());
    // Roundness is the spread max - min of these residuals. The point list is never empty here
    // because RunFit rejects that case.
    result.Figures.emplace_back("roundness", *hi - *lo);
    return result;
}

void PrintResult(const std::string& shape, const std::string& method, std::size_t count,
                 const TFitResult& result, const TGlobalOptions& output) {
    if (output.Json) {
        // A default nlohmann object keeps its keys sorted by name. JSON figures therefore appear
        // alphabetically, while text output keeps the fit's order.
        nlohmann::json figures = nlohmann::json::object();
        for (const auto& [name, value] : result.Figures)
            figures[name] = value;
        PrintJson({{"shape", shape},
                   {"method", method},
                   {"points", count},
                   {"fit", figures},
                   {"residuals", result.Residuals}});
        return;
    }
    std::vector<std::pair<std::string, std::string>> fields = {
        {"shape", shape}, {"method", method}, {"points", std::to_string(count)}};
    for (const auto& [name, value] : result.Figures)
        fields.emplace_back(name, FormatNumber(value));
    PrintFields(fields);
    std::cout << "residuals:\n";
    // Residuals are numbered from 1 in the order of the input points.
    for (std::size_t i = 0; i < result.Residuals.size(); ++i)
        std::cout << "  " << i + 1 << ' ' << FormatNumber(result.Residuals[i]) << '\n';
}

// The empty check comes before fitting because both residual spreads need at least one point. Any
// shape other than "line" is fitted as a circle.
void RunFit(const std::string& shape, const TFitOptions& options, const TGlobalOptions& output) {
    const auto points = ReadPointFile(options.File);
    if (points.empty())
        throw BadInput(options.File, "no points");
    const TFitResult result = shape == "line" ? FitLine(points, options.Method, options.File)
                                              : FitCircle(points, options.Method, options.File);
    PrintResult(shape, options.Method, points.size(), result, output);
}

void AddShape(CLI::App& fit, const std::string& shape, const std::string& description,
              std::vector<std::string> methods, const TGlobalOptions& output) {
    // The callback captures the options by shared_ptr so they outlive this call.
    // capture_default_str shows the first method and "-" as defaults in help.
    auto options = std::make_shared<TFitOptions>();
    options->Method = methods.front();
    CLI::App* sub = fit.add_subcommand(shape, description);
    sub->add_option("--method", options->Method, "Reference fit")
        ->check(CLI::IsMember(methods))
        ->capture_default_str();
    sub->add_option("file", options->File, "Point file, one \"x y\" per line; - for stdin")
        ->capture_default_str();
    sub->callback([shape, options, &output] { RunFit(shape, *options, output); });
}

} // namespace

void AddFitCommand(CLI::App& app, const TGlobalOptions& output) {
    CLI::App* fit = app.add_subcommand("fit", "Fit a line or a circle to \"x y\" points");
    // require_subcommand(1) requires exactly one of line or circle after "fit".
    fit->require_subcommand(1);
    AddShape(*fit, "line", "Reference line; residual = y - line",
             {"least-squares", "end-points", "minimum-zone"}, output);
    AddShape(*fit, "circle", "Circle in the plane; residual = distance to centre - radius",
             {"kasa", "pratt", "taubin", "hyper"}, output);
}

} // namespace kyr5::cli
