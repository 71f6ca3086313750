/*
 * Computes a referred profile's uncertainties: the reference line's weights are propagated with
 * the point noise, and the straightness is found both to first order through its two extreme
 * points and by simulation. The simulated expanded value divided by the coverage factor is the
 * stated one. ReferredProfileUncertainty only unpacks the deviations and estimates the noise from
 * the measured profile.
 */
#include "Evaluation/ProfileUncertainty.h"

#include <algorithm>
#include <cmath>

#include "Evaluation/ProfileNoise.h"
#include "Evaluation/StraightnessSimulation.h"
#include "Evaluation/Uncertainty.h"

namespace kyr5 {

TProfileUncertainty EvaluateProfileUncertainty(TLineReference Method,
                                               const std::vector<TDPoint3D>& Profile,
                                               const std::vector<double>& Deviations,
                                               double PointNoise) {
    TProfileUncertainty Result;
    const std::size_t n = Profile.size();
    // Any failed precondition, or empty weights below, returns the default result: Valid is false
    // and every value is 0.
    if (n < 2 || Deviations.size() != n || !std::isfinite(PointNoise))
        return Result;
    const TLineWeights Weights = ReferenceWeights(Method, Profile, Deviations);
    if (Weights.Empty())
        return Result;
    Result.PointNoise = PointNoise;
    Result.Line = PropagateLine(Weights, PointNoise);
    // minmax_element yields the first smallest and the last largest deviation, so ties pick those
    // points.
    const auto [Low, High] = std::minmax_element(Deviations.begin(), Deviations.end());
    const std::size_t Min = static_cast<std::size_t>(Low - Deviations.begin());
    const std::size_t Max = static_cast<std::size_t>(High - Deviations.begin());
    const double Lever = Profile[Max].X - Profile[Min].X;
    double Variance = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        // Example: with Lever 10 and a slope weight of 0.1 at j = Max, c = 1 - 10 * 0.1 = 0 there.
        const double c = (j == Max ? 1.0 : 0.0) - (j == Min ? 1.0 : 0.0) - Lever * Weights.Slope[j];
        Variance += c * c;
    }
    Result.StraightnessFirstOrder = PointNoise * std::sqrt(Variance);
    const TStraightnessSimulation Simulated = SimulateStraightness(Method, Profile, PointNoise);
    Result.Straightness = Simulated.Expanded / kCoverageFactor;
    Result.StraightnessBias = Simulated.Bias;
    Result.Valid =
        Result.Line.Valid && Simulated.Valid && std::isfinite(Result.StraightnessFirstOrder);
    return Result;
}

TProfileUncertainty ReferredProfileUncertainty(TLineReference Method,
                                               const std::vector<TDPoint3D>& Profile,
                                               const std::vector<TDPoint3D>& Fitted,
                                               const std::vector<TDPoint3D>& Measured) {
    std::vector<double> Deviations;
    Deviations.reserve(Fitted.size());
    for (const TDPoint3D& D : Fitted)
        Deviations.push_back(D.Y);
    return EvaluateProfileUncertainty(Method, Profile, Deviations, ProfilePointNoise(Measured));
}

} // namespace kyr5
