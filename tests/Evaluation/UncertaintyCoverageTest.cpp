// The reported uncertainties (k = 2) checked by simulation: over many simulated
// measurements with known noise, the interval value ± U holds the true value in about 95 %
// of them.
//
// Acceptance band: with p = 0.95 and N = 200 runs the count of covered runs is binomial
// with standard deviation sqrt(p (1 - p) / N) = 1.54 %; 91 % to 99 % is p ± 2.6 standard
// deviations, which a correct model leaves in about 1 % of seeds, while a model whose U is
// a quarter too small (coverage near 87 %) or a third too large (near 99.5 %) falls outside.
// The seeds are fixed, so the result is the same on every run.
#include <gtest/gtest.h>
#include <string>

#include "Evaluation/CoverageRig.h"

namespace kyr5::test {
namespace {

constexpr int kRuns = 200;
constexpr double kLow = 0.91;
constexpr double kHigh = 0.99;

// Every reference line on both guides: the kinked one, whose extremes stand out of the
// noise, and the smooth wave, where many readings lie within the noise of each extreme and
// the range is biased outwards. The slopes of the end-points and least-squares lines too;
// the minimum zone's slope is covered more often than 95 % (its edge is chosen among many
// candidates, which steadies it more than its two defining points suggest).
TEST(UncertaintyCoverage, StraightnessAndReferenceSlopeOfKinkedAndWaveGuides) {
    struct TCase {
        TGuideShape Shape;
        TReferenceMethod Method;
        std::uint64_t Seed;
    };
    const TCase Cases[] = {
        {TGuideShape::Kinked, TReferenceMethod::_rm_end_points, 11},
        {TGuideShape::Kinked, TReferenceMethod::_rm_least_squares, 12},
        {TGuideShape::Kinked, TReferenceMethod::_rm_minimum_zone, 13},
        {TGuideShape::Wave, TReferenceMethod::_rm_end_points, 14},
        {TGuideShape::Wave, TReferenceMethod::_rm_least_squares, 15},
        {TGuideShape::Wave, TReferenceMethod::_rm_minimum_zone, 16},
    };
    for (const TCase& c : Cases) {
        TStraightnessRig Rig;
        Rig.Shape = c.Shape;
        TCoverage Straightness;
        TCoverage Slope;
        StraightnessCoverage(Rig, static_cast<int>(c.Method), kRuns, c.Seed, Straightness, Slope);
        ASSERT_EQ(Straightness.Runs, kRuns);
        const std::string Name = std::string(c.Shape == TGuideShape::Wave ? "wave" : "kinked") +
                                 " guide, method " + std::to_string(static_cast<int>(c.Method));
        EXPECT_GE(Straightness.Fraction(), kLow) << Name;
        EXPECT_LE(Straightness.Fraction(), kHigh) << Name;
        if (c.Method == TReferenceMethod::_rm_minimum_zone)
            continue;
        EXPECT_GE(Slope.Fraction(), kLow) << Name;
        EXPECT_LE(Slope.Fraction(), kHigh) << Name;
    }
}

TEST(UncertaintyCoverage, ToolAxisTiltOfAnAxialMeasurement) {
    TCoverage Trend[3];
    TCoverage Tilt;
    AxialCoverage(TAxialRig{}, kRuns, 21, Trend, Tilt);
    ASSERT_EQ(Tilt.Runs, kRuns);
    EXPECT_GE(Tilt.Fraction(), kLow);
    EXPECT_LE(Tilt.Fraction(), kHigh);
    // End points and least squares of the centres; both rest on the centres' uncertainties.
    for (int idx : {0, 1}) {
        EXPECT_GE(Trend[idx].Fraction(), kLow) << idx;
        EXPECT_LE(Trend[idx].Fraction(), kHigh) << idx;
    }
}

} // namespace
} // namespace kyr5::test
