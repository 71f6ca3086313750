/*
 * Wraps each of the program's evaluator classes in a function of the TEvaluationFunctions shape.
 * Every call builds a fresh evaluator on the points and runs it. A failed run becomes an empty
 * optional, and a successful one is copied into the result fields. ProgramEvaluation bundles the
 * four wrappers, and CircleFitName labels the fit kinds.
 */
#include "Files/Validation/EvaluationFunctions.h"

#include "Evaluation/CircleFitter.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2DExtended.h"

namespace kyr5 {

namespace {

std::optional<TLineFitResult> LeastSquares(const std::vector<TDPoint3D>& Points) {
    TLeastSquareMethod fit;
    fit.Init(Points);
    if (!fit.run())
        return std::nullopt;
    // Maps by member order: DirectCoefficient to Slope, FreeWord to Intercept and Error to
    // ResidualSd.
    return TLineFitResult{fit.DirectCoefficient(), fit.FreeWord(), fit.Error()};
}

std::optional<double> EndPointsError(const std::vector<TDPoint3D>& Points) {
    // A fresh evaluator: its extremes accumulate over the runs of one object.
    TEndedPointsMethod fit;
    fit.init(Points);
    if (!fit.run())
        return std::nullopt;
    return fit.Error();
}

std::optional<TCircleFitResult> CircleFit(const std::vector<TDPoint3D>& Points,
                                          TCircleFitKind Kind) {
    TCircleFitter fitter;
    // Stays false for a kind outside the four cases, which gives an empty result.
    bool fitted = false;
    switch (Kind) {
    case TCircleFitKind::Kasa:
        fitted = fitter.circleFittingKasa(Points);
        break;
    case TCircleFitKind::Pratt:
        fitted = fitter.circleFittingPratt(Points);
        break;
    case TCircleFitKind::Taubin:
        fitted = fitter.circleFittingTaubin(Points);
        break;
    case TCircleFitKind::Hyper:
        fitted = fitter.circleFittingHyper(Points);
        break;
    }
    if (!fitted)
        return std::nullopt;
    return TCircleFitResult{fitter.FX, fitter.FY, fitter.FR};
}

std::optional<double> MinZoneWidth(const std::vector<TDPoint3D>& Points) {
    TMinZone2DExtended zone;
    zone.init(Points);
    if (!zone.run())
        return std::nullopt;
    return zone.MaxDistance();
}

} // namespace

TEvaluationFunctions ProgramEvaluation() {
    // The brace order follows the member order of TEvaluationFunctions.
    return {LeastSquares, EndPointsError, CircleFit, MinZoneWidth};
}

const char* CircleFitName(TCircleFitKind Kind) {
    switch (Kind) {
    case TCircleFitKind::Kasa:
        return "Kasa";
    case TCircleFitKind::Pratt:
        return "Pratt";
    case TCircleFitKind::Taubin:
        return "Taubin";
    case TCircleFitKind::Hyper:
        return "Hyper";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

} // namespace kyr5
