#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/LineWeights.h"

namespace kyr5 {

// Draws of the simulation: 100 pairs, each a set of deviates and its mirror image. More
// draws change the coverage of U by less than its own scatter (docs/uncertainty.md).
inline constexpr int kStraightnessDraws = 200;
// Long profiles (continuous capture) draw fewer sets, so that the simulated readings stay
// within this count and the evaluation within tens of milliseconds: 200 draws up to 2000
// points, down to no fewer than 40 draws.
inline constexpr long long kStraightnessDrawnReadings = 400000;
inline constexpr int kStraightnessFewestDraws = 40;

// How the straightness of a measured profile scatters about the straightness of the guide:
// its outward bias and its spread, from a Monte-Carlo propagation of the readings' noise
// (JCGM 101, GUM Supplement 1).
struct TStraightnessSimulation {
    bool Valid = false;
    double Measured = 0.0; // straightness of the profile as given
    double Bias = 0.0;     // expected measured minus true straightness, >= 0
    double Spread = 0.0;   // standard deviation of the measured straightness
    double Expanded = 0.0; // U: measured ± U holds the true straightness (k = 2 coverage)
};

// The straightness t is the range of the deviations from Method's line. Its estimate is
// biased outwards where several readings lie within the noise of an extreme: the largest
// of them is more likely high than low. The profile's readings y are taken as the guide and
// Draws (at most; see kStraightnessDrawnReadings) sets of normal noise of PointNoise are
// added to them, each set as it is and
// mirrored (antithetic pairs: the first-order part of t cancels in their mean, the bias
// stays). The simulated t then has total noise PointNoise * sqrt 2 about the guide, the
// measured t noise PointNoise; the expected t grows about linearly with the noise
// (exactly for many points tied at an extreme, and never less than linearly, as t is
// convex in the noise), so the bias at the measured noise, extrapolated to no noise, is
// b = (mean of simulated t - t) / (sqrt 2 - 1). The spread is the standard deviation of the
// simulated t, U the half-width that holds the truth for a normal distribution about
// t - b (BiasedExpandedUncertainty). The seed is drawn from the method, the profile and
// the noise, so the same data always give the same U.
TStraightnessSimulation SimulateStraightness(TLineReference Method,
                                             const std::vector<TDPoint3D>& Profile,
                                             double PointNoise, int Draws = kStraightnessDraws);

} // namespace kyr5
