#include "Evaluation/Uncertainty.h"

#include <limits>

namespace kyr5 {

namespace {

double NormalBelow(double z) {
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

} // namespace

double BiasedExpandedUncertainty(double Bias, double Spread) {
    const double b = std::fabs(Bias);
    if (!std::isfinite(b) || !std::isfinite(Spread))
        return std::numeric_limits<double>::quiet_NaN();
    if (!(Spread > 0.0))
        return b;
    const double Wanted = std::erf(kCoverageFactor / std::sqrt(2.0));
    const auto Covered = [b, Spread](double U) {
        return NormalBelow((U - b) / Spread) - NormalBelow((-U - b) / Spread);
    };
    // Covered grows with U; it holds a half at b and at least the wanted share at b + k * Spread.
    double Low = b;
    double High = b + kCoverageFactor * Spread;
    for (int i = 0; i < 100 && High - Low > 1e-12 * High; ++i) {
        const double Mid = 0.5 * (Low + High);
        (Covered(Mid) < Wanted ? Low : High) = Mid;
    }
    return 0.5 * (Low + High);
}

} // namespace kyr5
