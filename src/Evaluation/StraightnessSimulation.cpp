/*
 * Propagates reading noise into the straightness of a profile by Monte-Carlo. The positions and
 * readings are split out once, a TReferenceRange prepared on the positions measures the profile as
 * given, then mirrored pairs of noisy reading sets are measured with the same range object. The
 * deviations of the simulated values from the measured one yield the spread, the extrapolated bias
 * and, through BiasedExpandedUncertainty, the expanded uncertainty.
 */
#include "Evaluation/StraightnessSimulation.h"

#include <algorithm>
#include <cmath>

#include "Evaluation/NormalDeviates.h"
#include "Evaluation/ReferenceRange.h"
#include "Evaluation/Uncertainty.h"

namespace kyr5 {

namespace {

// Hashes the method, the point count, every X and Y and the noise, so equal inputs draw equal
// deviates; Z does not enter.
std::uint64_t SeedOf(TLineReference Method, const std::vector<TDPoint3D>& Profile,
                     double PointNoise) {
    TSeedHash Hash;
    Hash.Add(static_cast<std::uint64_t>(Method));
    Hash.Add(static_cast<std::uint64_t>(Profile.size()));
    for (const TDPoint3D& P : Profile) {
        Hash.Add(P.X);
        Hash.Add(P.Y);
    }
    Hash.Add(PointNoise);
    return Hash.Seed();
}

} // namespace

TStraightnessSimulation SimulateStraightness(TLineReference Method,
                                             const std::vector<TDPoint3D>& Profile,
                                             double PointNoise, int Draws) {
    TStraightnessSimulation Result;
    std::vector<double> X;
    std::vector<double> Y;
    X.reserve(Profile.size());
    Y.reserve(Profile.size());
    for (const TDPoint3D& P : Profile) {
        X.push_back(P.X);
        Y.push_back(P.Y);
    }
    TReferenceRange Range(Method, X);
    // Invalid positions or negative or non-finite noise leave Valid false.
    if (!Range.Valid() || !std::isfinite(PointNoise) || PointNoise < 0.0)
        return Result;
    Result.Measured = Range.Of(Y);
    if (!std::isfinite(Result.Measured))
        return Result;
    Result.Valid = true;
    // Caps the draws by profile length: 1000 points afford 400 sets, so min(200, 400) gives 100
    // pairs; 5000 points afford 80, giving 40 pairs; the floor of 40 draws holds however long the
    // profile.
    const long long Affordable = kStraightnessDrawnReadings / static_cast<long long>(Y.size());
    const int Pairs = static_cast<int>(
        std::min<long long>(Draws, std::max<long long>(kStraightnessFewestDraws, Affordable)) / 2);
    // No noise, or fewer than one pair, returns the measured value as valid with bias, spread and
    // U left at 0.
    if (PointNoise == 0.0 || Pairs < 1)
        return Result;
    TNormalDeviates Deviates(SeedOf(Method, Profile, PointNoise));
    std::vector<double> Plus(Y.size());
    std::vector<double> Minus(Y.size());
    double Sum = 0.0;
    double Squares = 0.0;
    for (int j = 0; j < Pairs; ++j) {
        for (std::size_t i = 0; i < Y.size(); ++i) {
            // One deviate serves both sets of a pair, added to one and subtracted from the other.
            const double e = PointNoise * Deviates.Next();
            Plus[i] = Y[i] + e;
            Minus[i] = Y[i] - e;
        }
        for (const double t : {Range.Of(Plus), Range.Of(Minus)}) {
            // Sums about the measured value keep the spread exact when it is small.
            const double d = t - Result.Measured;
            Sum += d;
            Squares += d * d;
        }
    }
    const double Count = 2.0 * Pairs;
    const double Shift = Sum / Count;
    // Sample standard deviation from the sums about the measured value, the mean shift removed;
    // the clamp stops rounding from giving a negative variance.
    Result.Spread = std::sqrt(std::max(0.0, (Squares - Count * Shift * Shift) / (Count - 1.0)));
    // The bias is taken as outward only: a negative mean shift yields 0.
    Result.Bias = std::max(0.0, Shift / (std::sqrt(2.0) - 1.0));
    Result.Expanded = BiasedExpandedUncertainty(Result.Bias, Result.Spread);
    Result.Valid = std::isfinite(Result.Expanded);
    return Result;
}

} // namespace kyr5
