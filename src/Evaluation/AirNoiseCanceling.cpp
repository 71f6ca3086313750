/*
 * Removes high-frequency wander from the X and Y coordinates of a profile sampled along Z while
 * keeping its overall drift. Reduce splits the points into two (Z, value) series.
 * CalculateAndRemoveTrend subtracts from each series the straight line through its first and last
 * samples, Smooth runs an exponential filter over the remainder, and Reduce adds the line back
 * point by point. AlphaValue maps the strength setting to the filter factor. Every outcome,
 * success or failure, is recorded in FLastError.
 */
#include "Evaluation/AirNoiseCanceling.h"

#include <cmath>

namespace kyr5 {

namespace {

// Rejects NaN and infinity in any of the three coordinates before any arithmetic.
bool AllFinite(const std::vector<TDPoint3D>& Points) {
    for (const TDPoint3D& P : Points) {
        if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z)) {
            return false;
        }
    }
    return true;
}

// Works in place, so each value mixes with its already-smoothed predecessor. With Alpha 0.3,
// values 0 and 10 become 0 and 3. Alpha 1 leaves the series unchanged, and the first value is
// never changed.
void Smooth(std::vector<TDoubleCoord>& Values, double Alpha) {
    for (std::size_t i = 1; i < Values.size(); ++i) {
        Values[i].y = (1.0 - Alpha) * Values[i - 1].y + Alpha * Values[i].y;
    }
}

} // namespace

double TAirNoiseCanceling::AlphaValue(TairAlpha alpha, double val) {
    switch (alpha) {
    case TairAlpha::_a_low:
        return 0.8;
    case TairAlpha::_a_med:
        return 0.3;
    case TairAlpha::_a_hi:
        return 0.05;
    case TairAlpha::_a_cust:
        return val;
    case TairAlpha::_a_non:
        break;
    }
    // The "none" setting falls through to 1.0, which makes Smooth a no-op.
    return 1.0; // no smoothing
}

bool TAirNoiseCanceling::CalculateAndRemoveTrend(std::vector<TDoubleCoord>& list, double& Step) {
    if (list.size() < 2) {
        FLastError =
            list.empty() ? TEvaluationError::_ee_empty : TEvaluationError::_ee_too_few_points;
        return false;
    }
    const double first = list.front().y;
    // The step is the slope per sample index, not per Z distance. Values 2, 5, 8 give s = 3 and
    // become 0, 0, 0.
    const double s = (list.back().y - first) / static_cast<double>(list.size() - 1);
    // A finite difference can still overflow to infinity. The list is left untouched in that case.
    if (!std::isfinite(s)) {
        FLastError = TEvaluationError::_ee_not_finite_result;
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].y = list[i].y - first - static_cast<double>(i) * s;
    }
    Step = s;
    FLastError = TEvaluationError::_ee_none;
    return true;
}

bool TAirNoiseCanceling::Reduce(const std::vector<TDPoint3D>& list, TairAlpha alpha, double val,
                                std::vector<TDPoint3D>& Result) {
    // Result is emptied up front, so every failure path returns an empty Result.
    Result.clear();
    if (list.size() < 2) {
        FLastError =
            list.empty() ? TEvaluationError::_ee_empty : TEvaluationError::_ee_too_few_points;
        return false;
    }
    if (!AllFinite(list)) {
        FLastError = TEvaluationError::_ee_not_finite_input;
        return false;
    }
    const double a = AlphaValue(alpha, val);
    // The negated test also rejects a NaN custom value.
    if (!(a >= 0.0 && a <= 1.0)) {
        FLastError = TEvaluationError::_ee_invalid_parameter;
        return false;
    }
    if (alpha == TairAlpha::_a_non) {
        // Levelling and restoring cancel: the input comes back as it was.
        Result = list;
        FLastError = TEvaluationError::_ee_none;
        return true;
    }
    // Each series holds (Z, X) or (Z, Y). Only the value member .y is levelled and smoothed, and Z
    // is copied back unchanged from the input.
    std::vector<TDoubleCoord> px, py;
    px.reserve(list.size());
    py.reserve(list.size());
    for (const TDPoint3D& P : list) {
        px.push_back({P.Z, P.X});
        py.push_back({P.Z, P.Y});
    }
    const TDPoint3D F = list.front();
    double sX = 0.0, sY = 0.0;
    // On failure FLastError is already set by CalculateAndRemoveTrend.
    if (!CalculateAndRemoveTrend(px, sX) || !CalculateAndRemoveTrend(py, sY)) {
        return false;
    }
    Smooth(px, a);
    Smooth(py, a);
    Result.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double k = static_cast<double>(i);
        // The trend is restored with the same first value and step used to level the series.
        // Because Smooth never changes index 0, the first output point equals the first input
        // point.
        const TDPoint3D P(px[i].y + F.X + k * sX, py[i].y + F.Y + k * sY, list[i].Z);
        if (!std::isfinite(P.X) || !std::isfinite(P.Y)) {
            // A partial result is discarded so callers never see a list shorter than the input.
            Result.clear();
            FLastError = TEvaluationError::_ee_not_finite_result;
            return false;
        }
        Result.push_back(P);
    }
    FLastError = TEvaluationError::_ee_none;
    return true;
}

} // namespace kyr5
