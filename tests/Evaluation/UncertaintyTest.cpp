// Uncertainties of the reference lines, the straightness and the circle fit.
#include "Evaluation/Uncertainty.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <locale>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Evaluation/CircleFitter.h"
#include "Evaluation/CircleUncertainty.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/LineUncertainty.h"
#include "Evaluation/MinZone2DExtended.h"
#include "Evaluation/ProfileNoise.h"
#include "Evaluation/ProfileUncertainty.h"

namespace kyr5 {
namespace {

using TPoints = std::vector<TDPoint3D>;

// The NIST StRD data set Norris: the 36 (x, y) observations below its "Data:" header.
TPoints ReadNorris() {
    std::ifstream File(std::string(KYR5_TEST_DATA_DIR) + "/Evaluation/Norris.dat");
    std::string Line;
    bool InData = false;
    TPoints Points;
    while (std::getline(File, Line)) {
        if (Line.rfind("Data:", 0) == 0 && Line.find('y') != std::string::npos) {
            InData = true;
            continue;
        }
        std::istringstream Fields(Line);
        Fields.imbue(std::locale::classic()); // the file's decimal point, in any locale
        double y = 0.0;
        double x = 0.0;
        if (InData && Fields >> y >> x)
            Points.emplace_back(x, y, 0.0);
    }
    return Points;
}

TEST(LineUncertainty, NorrisCertifiedStandardDeviations) {
    const TPoints Points = ReadNorris();
    ASSERT_EQ(Points.size(), 36u);
    TLeastSquareMethod Fit;
    Fit.Init(Points);
    ASSERT_TRUE(Fit.run());
    EXPECT_NEAR(Fit.DirectCoefficient(), 1.00211681802045, 1e-12);
    EXPECT_NEAR(Fit.FreeWord(), -0.262323073774029, 1e-10);
    EXPECT_NEAR(Fit.Error(), 0.884796396144373, 1e-12);
    const TLineUncertainty u = LeastSquaresLineUncertainty(Points);
    ASSERT_TRUE(u.Valid);
    EXPECT_EQ(u.DegreesOfFreedom, 34);
    EXPECT_NEAR(u.Slope, 0.429796848199937e-03, 1e-15);
    EXPECT_NEAR(u.Offset, 0.232818234301152, 1e-12);
    // cov(a, b) = -mean(x) u(a)^2 for the least-squares line.
    double Mean = 0.0;
    for (const TDPoint3D& P : Points)
        Mean += P.X / 36.0;
    EXPECT_NEAR(u.Covariance, -Mean * u.Slope * u.Slope, 1e-15);
    EXPECT_NEAR(ExpandedUncertainty(u.Slope), 2.0 * 0.429796848199937e-03, 1e-15);
}

TEST(LineUncertainty, TooFewPointsOrNoSpreadGiveNoUncertainty) {
    EXPECT_FALSE(LeastSquaresLineUncertainty({{0, 0, 0}, {1, 1, 0}}).Valid);
    EXPECT_FALSE(LeastSquaresLineUncertainty({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}).Valid);
    EXPECT_TRUE(EndPointsWeights({{1, 0, 0}, {2, 5, 0}, {1, 2, 0}}).Empty());
    EXPECT_TRUE(MinimumZoneWeights({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {0, 0, 0}).Empty());
}

// A line's slope and offset as the evaluator gives them, for the numerical derivatives.
std::pair<double, double> FitLine(TLineReference Method, const TPoints& Profile) {
    if (Method == TLineReference::_lr_end_points) {
        TEndedPointsMethod Fit;
        Fit.init(Profile);
        EXPECT_TRUE(Fit.run());
        return {Fit.DirectCoefficient(), Fit.FreeWordEndPointsLine()};
    }
    if (Method == TLineReference::_lr_least_squares) {
        TLeastSquareMethod Fit;
        Fit.Init(Profile);
        EXPECT_TRUE(Fit.run());
        return {Fit.DirectCoefficient(), Fit.FreeWord()};
    }
    TMinZone2DExtended Fit;
    Fit.init(Profile);
    EXPECT_TRUE(Fit.run());
    return {std::tan(Fit.SlopeAngle()), Fit.MeanLine().GetY(0.0)};
}

std::vector<double> Deviations(TLineReference Method, const TPoints& Profile) {
    const auto [a, b] = FitLine(Method, Profile);
    std::vector<double> d;
    for (const TDPoint3D& P : Profile)
        d.push_back(P.Y - (a * P.X + b));
    return d;
}

// The weights are the derivatives of the evaluators' own slope and offset with respect to
// each reading: checked against central differences of the real fits, including which
// points carry the minimum zone.
TEST(LineUncertainty, WeightsAreTheDerivativesOfTheFits) {
    std::mt19937_64 Random(5);
    std::normal_distribution<double> Gauss(0.0, 0.01);
    TPoints Profile;
    for (int i = 0; i < 25; ++i) {
        const double x = 3.0 + 7.0 * i + (i % 3); // unequal spacing, away from 0
        Profile.emplace_back(x, 0.002 * x + 0.05 * std::sin(x / 20.0) + Gauss(Random), 0.0);
    }
    for (TLineReference Method : {TLineReference::_lr_end_points, TLineReference::_lr_least_squares,
                                  TLineReference::_lr_minimum_zone}) {
        const TLineWeights W = ReferenceWeights(Method, Profile, Deviations(Method, Profile));
        ASSERT_FALSE(W.Empty()) << static_cast<int>(Method);
        const double h = 1e-7; // small enough that the zone keeps its supporting points
        for (std::size_t i = 0; i < Profile.size(); ++i) {
            TPoints Up = Profile;
            TPoints Down = Profile;
            Up[i].Y += h;
            Down[i].Y -= h;
            const auto [aUp, bUp] = FitLine(Method, Up);
            const auto [aDown, bDown] = FitLine(Method, Down);
            EXPECT_NEAR(W.Slope[i], (aUp - aDown) / (2 * h), 1e-6) << static_cast<int>(Method);
            EXPECT_NEAR(W.Offset[i], (bUp - bDown) / (2 * h), 1e-4) << static_cast<int>(Method);
        }
    }
}

TEST(ProfileNoise, RecoversTheScatterAndIgnoresLinesAndSmoothForm) {
    std::mt19937_64 Random(7);
    std::normal_distribution<double> Gauss(0.0, 0.003);
    TPoints Noisy;
    TPoints Clean;
    for (int i = 0; i < 4000; ++i) {
        const double x = i * 0.5 + (i % 2) * 0.2; // alternating spacing
        Clean.emplace_back(x, 0.1 + 0.01 * x, 0.0);
        Noisy.emplace_back(x, 0.1 + 0.01 * x + 0.02 * std::sin(x / 300.0) + Gauss(Random), 0.0);
    }
    EXPECT_NEAR(ProfilePointNoise(Clean), 0.0, 1e-12);
    EXPECT_NEAR(ProfilePointNoise(Noisy), 0.003, 0.003 * 0.04); // 4000 terms: about 2 %
    EXPECT_EQ(ProfilePointNoise({{0, 0, 0}, {1, 5, 0}}), 0.0);
}

// The straightness t = e_max - e_min: its first-order uncertainty by the line's weights,
// checked against the sensitivity coefficients taken numerically from the real fit.
TEST(ProfileUncertainty, StraightnessPropagationMatchesNumericalSensitivities) {
    TPoints Profile;
    for (int i = 0; i <= 20; ++i) {
        const double x = 10.0 * i;
        const double kink = i == 6 ? 0.03 : (i == 15 ? -0.02 : 0.0);
        Profile.emplace_back(x, 0.001 * x + kink + 0.001 * std::cos(i * 1.7), 0.0);
    }
    const double Noise = 0.0015;
    for (TLineReference Method : {TLineReference::_lr_end_points, TLineReference::_lr_least_squares,
                                  TLineReference::_lr_minimum_zone}) {
        const auto Straightness = [Method](const TPoints& P) {
            const std::vector<double> d = Deviations(Method, P);
            const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
            return *hi - *lo;
        };
        double Variance = 0.0;
        const double h = 1e-7;
        for (std::size_t i = 0; i < Profile.size(); ++i) {
            TPoints Up = Profile;
            TPoints Down = Profile;
            Up[i].Y += h;
            Down[i].Y -= h;
            const double c = (Straightness(Up) - Straightness(Down)) / (2 * h);
            Variance += c * c * Noise * Noise;
        }
        const TProfileUncertainty u =
            EvaluateProfileUncertainty(Method, Profile, Deviations(Method, Profile), Noise);
        ASSERT_TRUE(u.Valid);
        EXPECT_NEAR(u.StraightnessFirstOrder, std::sqrt(Variance), 1e-7)
            << static_cast<int>(Method);
    }
}

// N points evenly around a full circle: J^T J = diag(N/2, N/2, N), so the textbook values
// are u(centre) = s sqrt(2/N) and u(radius) = s / sqrt(N), s^2 = sum d^2 / (N - 3).
TEST(CircleUncertainty, EvenlySpacedFullCircleMatchesTheClosedForm) {
    const int N = 72;
    const double R = 0.5;
    TPoints Points;
    double Squares = 0.0;
    for (int i = 0; i < N; ++i) {
        const double t = 2.0 * std::numbers::pi * i / N;
        const double d = 0.002 * std::cos(3.0 * t) + 0.001 * std::sin(5.0 * t);
        Squares += d * d;
        Points.emplace_back(1.0 + (R + d) * std::cos(t), -2.0 + (R + d) * std::sin(t), 0.0);
    }
    TCircleFitter Fitter;
    ASSERT_TRUE(Fitter.circleFittingHyper(Points));
    const TCircleUncertainty u = CircleFitUncertainty(Points, Fitter.FX, Fitter.FY, Fitter.FR);
    ASSERT_TRUE(u.Valid);
    const double s = std::sqrt(Squares / (N - 3));
    EXPECT_EQ(u.DegreesOfFreedom, N - 3);
    EXPECT_NEAR(u.ResidualDeviation, s, s * 1e-3);
    EXPECT_NEAR(u.XCenter, s * std::sqrt(2.0 / N), s * 1e-3);
    EXPECT_NEAR(u.YCenter, s * std::sqrt(2.0 / N), s * 1e-3);
    EXPECT_NEAR(u.Radius, s / std::sqrt(N), s * 1e-3);
    EXPECT_NEAR(u.CovarianceXY, 0.0, s * s * 1e-4);
}

TEST(CircleUncertainty, ArcAndDegenerateInput) {
    // A quarter arc pins the centre far worse than a full circle with the same scatter.
    TPoints Arc;
    TPoints Full;
    for (int i = 0; i < 40; ++i) {
        const double d = (i % 2 ? 0.001 : -0.001);
        const double ta = 0.5 * std::numbers::pi * i / 39;
        const double tf = 2.0 * std::numbers::pi * i / 40;
        Arc.emplace_back((1 + d) * std::cos(ta), (1 + d) * std::sin(ta), 0);
        Full.emplace_back((1 + d) * std::cos(tf), (1 + d) * std::sin(tf), 0);
    }
    const TCircleUncertainty uArc = CircleFitUncertainty(Arc, 0, 0, 1);
    const TCircleUncertainty uFull = CircleFitUncertainty(Full, 0, 0, 1);
    ASSERT_TRUE(uArc.Valid && uFull.Valid);
    EXPECT_GT(uArc.XCenter, 5 * uFull.XCenter);
    EXPECT_FALSE(CircleFitUncertainty({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, 0, 0, 1).Valid);
    // Points on one line from a far centre give no circle.
    EXPECT_FALSE(CircleFitUncertainty({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, 0, 0, 1).Valid);
}

TEST(Uncertainty, MagnitudeOfTwoComponents) {
    EXPECT_NEAR(MagnitudeUncertainty(3.0, 0.1, 4.0, 0.2), std::hypot(0.3, 0.8) / 5.0, 1e-15);
    EXPECT_NEAR(MagnitudeUncertainty(0.0, 0.3, 0.0, 0.4), std::sqrt(0.125), 1e-15);
    EXPECT_NEAR(MagnitudeUncertainty(2.0, 0.3, 0.0, 0.4), 0.3, 1e-15);
}

} // namespace
} // namespace kyr5
