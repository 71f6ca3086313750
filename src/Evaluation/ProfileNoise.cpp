/*
 * Sums, over interior points whose neighbours differ in X, each point's squared gap from its
 * neighbours' chord divided by that gap's variance gain, and returns the root of the mean.
 */
#include "Evaluation/ProfileNoise.h"

#include <cmath>

namespace kyr5 {

double ProfilePointNoise(const std::vector<TDPoint3D>& Profile) {
    double Sum = 0.0;
    int Terms = 0;
    for (std::size_t i = 1; i + 1 < Profile.size(); ++i) {
        const TDPoint3D& Before = Profile[i - 1];
        const TDPoint3D& Here = Profile[i];
        const TDPoint3D& After = Profile[i + 1];
        const double Spread = After.X - Before.X;
        if (!(std::fabs(Spread) > 0.0))
            continue;
        const double w = (After.X - Here.X) / Spread;
        const double d = Here.Y - (w * Before.Y + (1.0 - w) * After.Y);
        // With equal spacing w = 0.5, which gives Gain = 1.5.
        const double Gain = 1.0 + w * w + (1.0 - w) * (1.0 - w);
        if (!std::isfinite(d))
            continue;
        Sum += d * d / Gain;
        ++Terms;
    }
    return Terms == 0 ? 0.0 : std::sqrt(Sum / Terms);
}

} // namespace kyr5
