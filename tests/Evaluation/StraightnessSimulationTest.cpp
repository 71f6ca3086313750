// The straightness's simulated uncertainty: the range by each reference line, the outward
// bias of a range over many near-extreme readings, and U.
#include "Evaluation/StraightnessSimulation.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2DExtended.h"
#include "Evaluation/ProfileUncertainty.h"
#include "Evaluation/ReferenceRange.h"
#include "Evaluation/Uncertainty.h"

namespace kyr5 {
namespace {

using TPoints = std::vector<TDPoint3D>;

constexpr TLineReference kLines[] = {TLineReference::_lr_end_points,
                                     TLineReference::_lr_least_squares,
                                     TLineReference::_lr_minimum_zone, TLineReference::_lr_raw};

double RangeOf(const std::vector<double>& d) {
    const auto [Low, High] = std::minmax_element(d.begin(), d.end());
    return *High - *Low;
}

// The deviations from the line as the evaluators lay it.
std::vector<double> EvaluatorDeviations(TLineReference Method, const TPoints& Profile) {
    std::vector<double> d;
    switch (Method) {
    case TLineReference::_lr_end_points: {
        // The line through the first and the last point as listed.
        const TDPoint3D& F = Profile.front();
        const TDPoint3D& L = Profile.back();
        for (const TDPoint3D& P : Profile)
            d.push_back(P.Y - (F.Y + (L.Y - F.Y) / (L.X - F.X) * (P.X - F.X)));
        break;
    }
    case TLineReference::_lr_least_squares: {
        TLeastSquareMethod Fit;
        Fit.Init(Profile);
        EXPECT_TRUE(Fit.run());
        for (const TDPoint3D& P : Fit.ReturnFittedPointList())
            d.push_back(P.Y);
        break;
    }
    case TLineReference::_lr_minimum_zone: {
        TMinZone2DExtended Fit;
        Fit.init(Profile);
        EXPECT_TRUE(Fit.run());
        for (const TDPoint3D& P : Fit.ReturnFittedPointList())
            d.push_back(P.Y);
        break;
    }
    case TLineReference::_lr_raw:
        for (const TDPoint3D& P : Profile)
            d.push_back(P.Y);
        break;
    }
    return d;
}

double EvaluatorStraightness(TLineReference Method, const TPoints& Profile) {
    return RangeOf(EvaluatorDeviations(Method, Profile));
}

std::vector<double> Column(const TPoints& Profile, bool TakeX) {
    std::vector<double> v;
    for (const TDPoint3D& P : Profile)
        v.push_back(TakeX ? P.X : P.Y);
    return v;
}

// A guide with a kink: its extremes are single points well out of the noise.
TPoints KinkedProfile(std::mt19937_64& Random, double Noise) {
    std::normal_distribution<double> Gauss(0.0, Noise);
    TPoints Profile;
    for (int i = 0; i <= 60; ++i) {
        const double x = 15.0 * i;
        const double Form = i <= 20 ? 0.0025 * i : 0.05 - 0.0015 * (i - 20);
        Profile.emplace_back(x, 2e-5 * x + Form + Gauss(Random), 0.0);
    }
    return Profile;
}

TPoints FlatProfile(std::mt19937_64& Random, int Points, double Noise) {
    std::normal_distribution<double> Gauss(0.0, Noise);
    TPoints Profile;
    for (int i = 0; i < Points; ++i)
        Profile.emplace_back(10.0 * i, Gauss(Random), 0.0);
    return Profile;
}

// The fast range equals the evaluators' straightness: sorted positions, unequal spacing,
// positions listed out of order and two readings at one position.
TEST(ReferenceRange, EqualsTheStraightnessOfTheEvaluators) {
    std::mt19937_64 Random(3);
    TPoints Sorted = KinkedProfile(Random, 0.002);
    TPoints Shuffled = Sorted;
    Shuffled[7].X = Shuffled[8].X;
    std::shuffle(Shuffled.begin() + 1, Shuffled.end() - 1, Random);
    std::uniform_real_distribution<double> Scatter(-0.01, 0.01);
    TPoints Cloud; // many points on the hull
    for (int i = 0; i < 200; ++i) {
        const double x = 5.0 * i;
        Cloud.emplace_back(x, 0.02 * std::sin(x / 90.0) + Scatter(Random), 0.0);
    }
    for (const TPoints* Profile : {&Sorted, &Shuffled, &Cloud}) {
        for (TLineReference Method : kLines) {
            TReferenceRange Range(Method, Column(*Profile, true));
            ASSERT_TRUE(Range.Valid());
            const double Expected = EvaluatorStraightness(Method, *Profile);
            EXPECT_NEAR(Range.Of(Column(*Profile, false)), Expected, 1e-9 * Expected)
                << static_cast<int>(Method) << " profile " << Profile->size();
        }
    }
}

TEST(ReferenceRange, NoLineWithoutSpreadOfPositions) {
    const std::vector<double> Same = {2.0, 2.0, 2.0};
    EXPECT_FALSE(TReferenceRange(TLineReference::_lr_least_squares, Same).Valid());
    EXPECT_FALSE(TReferenceRange(TLineReference::_lr_minimum_zone, Same).Valid());
    EXPECT_FALSE(TReferenceRange(TLineReference::_lr_end_points, {1.0, 3.0, 1.0}).Valid());
    EXPECT_TRUE(TReferenceRange(TLineReference::_lr_raw, Same).Valid());
    EXPECT_FALSE(SimulateStraightness(TLineReference::_lr_least_squares,
                                      {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, 0.001)
                     .Valid);
}

// A flat guide: the true straightness is 0 and every measured one is pure bias. Without a
// line (raw) the measured straightness is the range of n normal deviates, whose expected
// value is d2(n) s (tables of the range of normal samples); with a line the expected bias
// is taken from a direct simulation of the range of pure noise. The estimate from one
// profile scatters about that, so the mean over many profiles is checked.
TEST(StraightnessSimulation, BiasOfAFlatGuideIsTheExpectedRangeOfTheNoise) {
    struct TCase {
        int Points;
        double d2;
    };
    const double s = 0.001;
    std::mt19937_64 Random(17);
    for (const TCase& c : {TCase{10, 3.078}, TCase{50, 4.498}, TCase{100, 5.015}}) {
        for (TLineReference Method : kLines) {
            // The expected range of pure noise by this method.
            double Direct = c.d2 * s;
            if (Method != TLineReference::_lr_raw) {
                double Sum = 0.0;
                const int Draws = 4000;
                for (int k = 0; k < Draws; ++k) {
                    const TPoints Noise = FlatProfile(Random, c.Points, s);
                    TReferenceRange Range(Method, Column(Noise, true));
                    Sum += Range.Of(Column(Noise, false));
                }
                Direct = Sum / Draws;
            }
            const int Profiles = 60;
            double Bias = 0.0;
            for (int k = 0; k < Profiles; ++k) {
                const TStraightnessSimulation Sim =
                    SimulateStraightness(Method, FlatProfile(Random, c.Points, s), s);
                ASSERT_TRUE(Sim.Valid);
                Bias += Sim.Bias / Profiles;
            }
            EXPECT_NEAR(Bias, Direct, 0.05 * Direct)
                << c.Points << " points, method " << static_cast<int>(Method);
        }
    }
}

// Where the extremes are single points standing out of the noise, the range is unbiased
// and its U is the first-order propagation through those points.
TEST(StraightnessSimulation, SingleExtremesGiveTheFirstOrderUncertainty) {
    std::mt19937_64 Random(5);
    const double s = 0.0005;
    const TPoints Profile = KinkedProfile(Random, s);
    for (TLineReference Method : {TLineReference::_lr_end_points, TLineReference::_lr_least_squares,
                                  TLineReference::_lr_minimum_zone}) {
        const TProfileUncertainty u =
            EvaluateProfileUncertainty(Method, Profile, EvaluatorDeviations(Method, Profile), s);
        ASSERT_TRUE(u.Valid);
        EXPECT_LT(u.StraightnessBias, 0.1 * u.StraightnessFirstOrder) << static_cast<int>(Method);
        EXPECT_NEAR(u.Straightness, u.StraightnessFirstOrder, 0.1 * u.StraightnessFirstOrder)
            << static_cast<int>(Method);
    }
}

TEST(StraightnessSimulation, TheSameDataAlwaysGiveTheSameUncertainty) {
    std::mt19937_64 Random(9);
    const TPoints Profile = FlatProfile(Random, 80, 0.001);
    const TStraightnessSimulation a =
        SimulateStraightness(TLineReference::_lr_least_squares, Profile, 0.001);
    const TStraightnessSimulation b =
        SimulateStraightness(TLineReference::_lr_least_squares, Profile, 0.001);
    EXPECT_EQ(a.Expanded, b.Expanded);
    EXPECT_EQ(a.Bias, b.Bias);
    TPoints Changed = Profile;
    Changed[40].Y += 1e-9;
    const TStraightnessSimulation c =
        SimulateStraightness(TLineReference::_lr_least_squares, Changed, 0.001);
    EXPECT_NE(a.Spread, c.Spread); // other deviates drawn
    const TStraightnessSimulation Quiet =
        SimulateStraightness(TLineReference::_lr_least_squares, Profile, 0.0);
    ASSERT_TRUE(Quiet.Valid);
    EXPECT_EQ(Quiet.Expanded, 0.0);
    EXPECT_DOUBLE_EQ(Quiet.Measured, a.Measured);
}

// U about a biased normal value: k u without a bias, the bias and a one-sided 95.45 %
// quantile (1.690 u) when the bias is large, the bias alone without a spread.
TEST(BiasedExpandedUncertainty, HoldsTheTruthWithTheCoverageOfKEqualTwo) {
    struct TCase {
        double Bias;
        double Spread;
        double Expected;
        double Tolerance;
    };
    for (const TCase& c : {TCase{0.0, 1.0, 2.0, 1e-9}, TCase{10.0, 1.0, 11.690, 1e-3},
                           TCase{-10.0, 1.0, 11.690, 1e-3}, TCase{3.0, 0.0, 3.0, 0.0},
                           TCase{1.0, 1.0, 2.69, 0.01}}) {
        const double U = BiasedExpandedUncertainty(c.Bias, c.Spread);
        EXPECT_NEAR(U, c.Expected, c.Tolerance) << c.Bias << " " << c.Spread;
        if (c.Spread > 0.0) {
            // The interval holds the truth with erf(2 / sqrt 2) = 95.45 %.
            const auto Phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
            EXPECT_NEAR(Phi((U - c.Bias) / c.Spread) - Phi((-U - c.Bias) / c.Spread), 0.9545, 1e-4);
        }
    }
}

} // namespace
} // namespace kyr5
