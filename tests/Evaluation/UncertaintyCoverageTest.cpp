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

#include "Evaluation/CoverageRig.h"

namespace kyr5::test {
namespace {

constexpr int kRuns = 200;
constexpr double kLow = 0.91;
constexpr double kHigh = 0.99;

TEST(UncertaintyCoverage, StraightnessAndReferenceSlopeOfAKinkedGuide) {
    struct TCase {
        TReferenceMethod Method;
        std::uint64_t Seed;
    };
    for (const TCase& c : {TCase{TReferenceMethod::_rm_least_squares, 11},
                           TCase{TReferenceMethod::_rm_end_points, 12}}) {
        TCoverage Straightness;
        TCoverage Slope;
        StraightnessCoverage(TStraightnessRig{}, static_cast<int>(c.Method), kRuns, c.Seed,
                             Straightness, Slope);
        ASSERT_EQ(Straightness.Runs, kRuns);
        EXPECT_GE(Straightness.Fraction(), kLow) << static_cast<int>(c.Method);
        EXPECT_LE(Straightness.Fraction(), kHigh) << static_cast<int>(c.Method);
        EXPECT_GE(Slope.Fraction(), kLow) << static_cast<int>(c.Method);
        EXPECT_LE(Slope.Fraction(), kHigh) << static_cast<int>(c.Method);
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
