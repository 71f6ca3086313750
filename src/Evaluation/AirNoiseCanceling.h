#pragma once

#include <cstdint>
#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/DoubleCoord.h"
#include "Evaluation/EvaluationError.h"

namespace kyr5 {

// Smoothing strength: the factor alpha of the exponential filter (the smaller, the
// stronger): _a_low 0.8, _a_med 0.3, _a_hi 0.05, _a_non none, _a_cust the caller's value.
enum class TairAlpha : std::uint8_t { _a_low, _a_med, _a_hi, _a_non, _a_cust };

// Smooths the X and Y deviations of a profile recorded along an axis (air turbulence
// makes the beam wander) without flattening its trend: each coordinate is levelled by
// the line through its first and last sample, filtered, and the trend put back.
class TAirNoiseCanceling {
public:
    // New list, one point per input point: (smoothed X, smoothed Y, Z); list unchanged.
    // False (Result empty) for fewer than two points, a non-finite value, a custom alpha
    // outside [0, 1], or an overflow.
    [[nodiscard]] bool Reduce(const std::vector<TDPoint3D>& list, TairAlpha alpha, double val,
                              std::vector<TDPoint3D>& Result);
    // Levels (position, value) points in place by sample index: value_i - value_0 - i*s
    // with s = (last - first) / (n - 1), and gives s. False (list unchanged) for fewer than
    // two points or a non-finite step.
    [[nodiscard]] bool CalculateAndRemoveTrend(std::vector<TDoubleCoord>& list, double& Step);

    static double AlphaValue(TairAlpha alpha, double val);
    TEvaluationError LastError() const { return FLastError; }

private:
    TEvaluationError FLastError = TEvaluationError::_ee_none;
};

} // namespace kyr5
