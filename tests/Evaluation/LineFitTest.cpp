// Least-squares and end-points reference lines.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"

namespace kyr5 {
namespace {

using TPoints = std::vector<TDPoint3D>;

// Builds test points from (X, Y) pairs with Z fixed at 7, so a test can check that Z is carried
// unchanged into a fitted list.
TPoints Plane(const std::vector<std::pair<double, double>>& XY) {
    TPoints points;
    for (const auto& [x, y] : XY) {
        points.emplace_back(x, y, 7.0);
    }
    return points;
}

// Least squares by Householder QR of the design matrix [1 X]: a second formulation
// that never forms the normal equations. Returns {slope, intercept}.
std::pair<double, double> QrLine(const TPoints& Points) {
    // Reflects the columns of ones, X and Y in place; after two Householder steps the top 2x2 of
    // the first two columns is R and the first two entries of rhs are Q^T·Y. The fit then comes
    // from back-substitution. With all X equal, the second column's tail is zero after the first
    // step, vv is zero and the result is not finite, so callers pass at least two distinct X.
    const std::size_t n = Points.size();
    std::vector<double> c0(n, 1.0), c1(n), rhs(n);
    for (std::size_t i = 0; i < n; ++i) {
        c1[i] = Points[i].X;
        rhs[i] = Points[i].Y;
    }
    std::vector<std::vector<double>*> columns = {&c0, &c1, &rhs};
    double R[2][2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
        std::vector<double>& col = *columns[k];
        double norm = 0.0;
        for (std::size_t i = k; i < n; ++i) {
            norm += col[i] * col[i];
        }
        norm = std::sqrt(norm);
        // Alpha takes the sign opposite to col[k], so v[k] = col[k] - alpha adds two numbers of
        // the same sign and does not cancel.
        const double alpha = col[k] > 0 ? -norm : norm;
        std::vector<double> v(n, 0.0);
        for (std::size_t i = k; i < n; ++i) {
            v[i] = col[i];
        }
        // The reflector I - 2·v·vᵀ/(vᵀv) maps the tail of column k onto alpha at row k and zeros
        // below it.
        v[k] -= alpha;
        double vv = 0.0;
        for (std::size_t i = k; i < n; ++i) {
            vv += v[i] * v[i];
        }
        // The reflector is applied to column k and every column to its right, rhs included;
        // reflecting rhs with the same steps is what makes it Q^T·Y.
        for (std::size_t c = k; c < 3; ++c) {
            std::vector<double>& target = *columns[c];
            double dot = 0.0;
            for (std::size_t i = k; i < n; ++i) {
                dot += v[i] * target[i];
            }
            for (std::size_t i = k; i < n; ++i) {
                target[i] -= 2.0 * dot / vv * v[i];
            }
        }
        // After its own reflection, col[k] equals alpha, the diagonal entry of R.
        R[k][k] = (*columns[k])[k];
        if (k == 0) {
            // Only the first step touches row 0 of the X column, so its value right after that
            // step is R[0][1].
            R[0][1] = c1[0];
        }
    }
    // R is upper triangular: R[1][1]·slope = rhs[1] gives the slope, then R[0][0]·intercept +
    // R[0][1]·slope = rhs[0] gives the intercept.
    const double slope = rhs[1] / R[1][1];
    const double intercept = (rhs[0] - R[0][1] * slope) / R[0][0];
    return {slope, intercept};
}

TEST(LeastSquareMethod, DocumentedCases) {
    TLeastSquareMethod lsm;
    lsm.Init(Plane({{0, 0}, {1, 1}, {2, 2}}));
    ASSERT_TRUE(lsm.run());
    EXPECT_DOUBLE_EQ(lsm.DirectCoefficient(), 1.0);
    EXPECT_DOUBLE_EQ(lsm.FreeWord(), 0.0);
    EXPECT_EQ(lsm.Error(), 0.0);
    for (double e : lsm.ErrorList()) {
        EXPECT_EQ(e, 0.0);
    }
    // A slope of 1 is 1000 mm per metre and 45 degrees, which is 162000 arc seconds.
    EXPECT_NEAR(lsm.SlopeAngleInMMOverM(), 1000.0, 1e-9);
    EXPECT_NEAR(lsm.SlopeAngleAsec(), 162000.0, 1e-6);

    // The fitted list holds residuals, not points of the line; Z is carried.
    lsm.Init(Plane({{0, 0}, {1, 2}, {2, 0}}));
    ASSERT_TRUE(lsm.run());
    // The three points are symmetric about X = 1, so the slope is 0 and the intercept is the mean
    // Y, 2/3. The residuals are then Y - 2/3.
    EXPECT_NEAR(lsm.DirectCoefficient(), 0.0, 1e-15);
    EXPECT_NEAR(lsm.FreeWord(), 2.0 / 3.0, 1e-15);
    const TPoints expected = {{0, -2.0 / 3, 7}, {1, 4.0 / 3, 7}, {2, -2.0 / 3, 7}};
    ASSERT_EQ(lsm.FittedPointList().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lsm.FittedPointList()[i].X, expected[i].X);
        EXPECT_NEAR(lsm.FittedPointList()[i].Y, expected[i].Y, 1e-15);
        EXPECT_EQ(lsm.FittedPointList()[i].Z, 7.0);
    }
    // Standard error with n - 2 degrees of freedom: sqrt((4/9 + 16/9 + 4/9) / 1).
    EXPECT_NEAR(lsm.Error(), std::sqrt(24.0 / 9.0), 1e-14);

    // run twice without Init appends a second copy of the fitted list.
    ASSERT_TRUE(lsm.run());
    EXPECT_EQ(lsm.FittedPointList().size(), 6u);
    // Both accessors report the same doubled list.
    EXPECT_EQ(lsm.ReturnFittedPointList().size(), 6u);
}

// NIST StRD "Norris" (linear regression, lower difficulty), certified values.
TEST(LeastSquareMethod, NorrisCertifiedValues) {
    // The certified data set lists each pair as (y, x), so the loop below swaps them into X and Y.
    const std::vector<std::pair<double, double>> yx = {
        {0.1, 0.2},     {338.8, 337.4}, {118.1, 118.2}, {888.0, 884.6}, {9.2, 10.1},
        {228.1, 226.5}, {668.5, 666.3}, {998.5, 996.3}, {449.1, 448.6}, {778.9, 777.0},
        {559.2, 558.2}, {0.3, 0.4},     {0.1, 0.6},     {778.1, 775.5}, {668.8, 666.9},
        {339.3, 338.0}, {448.9, 447.5}, {10.8, 11.6},   {557.7, 556.0}, {228.3, 228.1},
        {998.0, 995.8}, {888.8, 887.6}, {119.6, 120.2}, {0.3, 0.3},     {0.6, 0.3},
        {557.6, 556.8}, {339.3, 339.1}, {888.0, 887.2}, {998.5, 999.0}, {778.9, 779.0},
        {10.2, 11.1},   {117.6, 118.3}, {228.9, 229.2}, {668.4, 669.1}, {449.2, 448.9},
        {0.2, 0.5}};
    TPoints points;
    for (const auto& [y, x] : yx) {
        points.emplace_back(x, y, 0.0);
    }
    TLeastSquareMethod lsm;
    lsm.Init(points);
    ASSERT_TRUE(lsm.run());
    // The tolerances sit near the certified digits, so they test the accuracy of the fit and not
    // just its agreement.
    EXPECT_NEAR(lsm.DirectCoefficient(), 1.00211681802045, 1e-13);
    EXPECT_NEAR(lsm.FreeWord(), -0.262323073774029, 1e-12);
    EXPECT_NEAR(lsm.Error(), 0.884796396144373, 1e-12);
}

TEST(LeastSquareMethod, AgreesWithQrOnNoisyProfiles) {
    // A fixed seed makes every trial repeatable. Each expectation streams the trial number, so a
    // failing profile can be found again.
    std::mt19937_64 random(20240611);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        // Straightness-like profiles: positions in mm over up to a metre, deviations of
        // micrometres around a slope, often with a large position offset.
        const std::size_t n = 3 + static_cast<std::size_t>(trial * 7 % 400);
        // Odd trials start up to ±1500 mm from zero. This large X offset is where fitting through
        // the normal equations loses digits, and the QR line does not.
        const double start = trial % 2 ? 1500.0 * uniform(random) : 0.0;
        const double length = 1.0 + 999.0 * std::fabs(uniform(random));
        const double slope = 0.01 * uniform(random);
        const double offset = uniform(random);
        TPoints points;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = start + length * static_cast<double>(i) / static_cast<double>(n - 1);
            points.emplace_back(x, offset + slope * x + 0.002 * noise(random), 0.0);
        }
        TLeastSquareMethod lsm;
        lsm.Init(points);
        ASSERT_TRUE(lsm.run());
        const auto [a, b] = QrLine(points);
        // The slope tolerance is relative, with a small absolute floor for slopes near zero. The
        // intercept tolerance scales with 1 + |b|.
        EXPECT_NEAR(lsm.DirectCoefficient(), a, 1e-12 + 1e-9 * std::fabs(a)) << trial;
        EXPECT_NEAR(lsm.FreeWord(), b, 1e-9 * (1.0 + std::fabs(b))) << trial;
    }
}

TEST(LeastSquareMethod, DegenerateInputIsReported) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase {
        const char* name;
        TPoints points;
        TEvaluationError error;
    };
    // Each case names the error that LastError must report after run fails on that input.
    const std::vector<TCase> cases = {
        {"empty", {}, TEvaluationError::_ee_empty},
        {"one point", Plane({{1, 2}}), TEvaluationError::_ee_too_few_points},
        {"all X equal", Plane({{0.1, 1}, {0.1, 2}, {0.1, 5}}), TEvaluationError::_ee_equal_x},
        {"X spread lost in rounding", Plane({{1e9, 1}, {1e9 + 1e-7, 2}, {1e9, 3}}),
         TEvaluationError::_ee_equal_x},
        {"NaN", Plane({{0, 0}, {1, nan}, {2, 2}}), TEvaluationError::_ee_not_finite_input},
        {"infinity", Plane({{0, 0}, {inf, 1}, {2, 2}}), TEvaluationError::_ee_not_finite_input},
        {"overflow", Plane({{0, 0}, {1e200, 1}, {2e200, 2}}),
         TEvaluationError::_ee_not_finite_result},
    };
    for (const TCase& c : cases) {
        TLeastSquareMethod lsm;
        // The good fit Y = 2X + 1 is laid first, so each case can check what a failed run leaves
        // behind.
        lsm.Init(Plane({{0, 1}, {1, 3}, {2, 5}}));
        ASSERT_TRUE(lsm.run());
        lsm.Init(c.points);
        EXPECT_FALSE(lsm.run()) << c.name;
        EXPECT_EQ(lsm.LastError(), c.error) << c.name;
        EXPECT_TRUE(std::isfinite(lsm.DirectCoefficient()) && std::isfinite(lsm.FreeWord()) &&
                    std::isfinite(lsm.Error()))
            << c.name;
        // The outcome depends on the point count. With two or more points, a failure keeps the
        // earlier coefficients and empties the fitted list. With fewer, the coefficients are reset
        // and the fitted list copies the input.
        if (c.points.size() >= 2) {
            // Nothing of the earlier fit is replaced by a partial result.
            EXPECT_EQ(lsm.DirectCoefficient(), 2.0) << c.name;
            EXPECT_EQ(lsm.FreeWord(), 1.0) << c.name;
            EXPECT_TRUE(lsm.FittedPointList().empty()) << c.name;
        } else {
            // Fewer than two points: a = b = 0 and the residuals are the Y values.
            EXPECT_EQ(lsm.DirectCoefficient(), 0.0) << c.name;
            EXPECT_EQ(lsm.FreeWord(), 0.0) << c.name;
            EXPECT_EQ(lsm.Error(), 0.0) << c.name;
            EXPECT_EQ(lsm.FittedPointList(), lsm.PointList()) << c.name;
        }
    }
}

TEST(EndedPointsMethod, DocumentedCase) {
    TEndedPointsMethod ep;
    // The line through the end points (0,0) and (2,0) is Y = 0. The middle point's deviation is
    // counted as line minus point, -1, so the maximum is 0, the minimum -1 and Error, their
    // spread, is 1.
    ep.init(Plane({{0, 0}, {1, 1}, {2, 0}}));
    ASSERT_TRUE(ep.run());
    EXPECT_EQ(ep.DirectCoefficient(), 0.0);
    EXPECT_EQ(ep.FreeWordEndPointsLine(), 0.0);
    EXPECT_EQ(ep.MaksimumValue(), 0.0);
    EXPECT_EQ(ep.MinimumValue(), -1.0);
    EXPECT_EQ(ep.Error(), 1.0);
    EXPECT_EQ(ep.FittedPointList(), Plane({{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(ep.SlopeAngleInMMOverM(), 0.0);
}

TEST(EndedPointsMethod, LevelsByIndexAndMeasuresDeviationByPosition) {
    // Unequal spacing: the deviations use X, the levelled list the point index.
    TEndedPointsMethod ep;
    // The end-point line has slope 1 through the origin, and all three points lie on it.
    ep.init(Plane({{0, 0}, {1, 1}, {4, 4}}));
    ASSERT_TRUE(ep.run());
    EXPECT_EQ(ep.DirectCoefficient(), 1.0);
    EXPECT_EQ(ep.Error(), 0.0); // every point on the line through the end points
    const TPoints& laid = ep.FittedPointList();
    ASSERT_EQ(laid.size(), 3u);
    // Levelling subtracts slope·(last X - first X)·index/(n - 1), which assumes equal spacing. At
    // the unequal middle point this leaves -1, though its deviation by position is 0.
    EXPECT_EQ(laid[1].Y, 1.0 - 2.0); // 1 - 1 * (4 - 0) / 2
    EXPECT_EQ(laid[2].Y, 0.0);
    EXPECT_NEAR(ep.SlopeAngleInMMOverM(), 1000.0, 1e-9);
    EXPECT_NEAR(ep.SlopeAngleAsec(), 162000.0, 1e-6);
}

TEST(EndedPointsMethod, ExtremesAccumulateOverRuns) {
    TEndedPointsMethod ep;
    // Init does not reset the extremes. The second run's middle deviation is 0 - (-3) = 3, which
    // raises the maximum, while the first run's -1 stays the minimum, so Error is 3 - (-1) = 4.
    ep.init(Plane({{0, 0}, {1, 1}, {2, 0}}));
    ASSERT_TRUE(ep.run());
    ep.init(Plane({{0, 0}, {1, -3}, {2, 0}}));
    ASSERT_TRUE(ep.run());
    EXPECT_EQ(ep.MaksimumValue(), 3.0);
    EXPECT_EQ(ep.MinimumValue(), -1.0);
    EXPECT_EQ(ep.Error(), 4.0);
}

TEST(EndedPointsMethod, DegenerateInputIsReported) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* name;
        TPoints points;
        TEvaluationError error;
    };
    // In the overflow case, the end-point slope (1e308 - (-1e308)) / 2e-300 exceeds the double
    // range although every input is finite.
    const std::vector<TCase> cases = {
        {"empty", {}, TEvaluationError::_ee_empty},
        {"one point", Plane({{1, 2}}), TEvaluationError::_ee_too_few_points},
        {"equal end X", Plane({{1, 0}, {2, 5}, {1, 1}}), TEvaluationError::_ee_equal_x},
        {"NaN", Plane({{0, 0}, {1, nan}, {2, 0}}), TEvaluationError::_ee_not_finite_input},
        {"overflow", Plane({{0, -1e308}, {1e-300, 0}, {2e-300, 1e308}}),
         TEvaluationError::_ee_not_finite_result},
    };
    for (const TCase& c : cases) {
        TEndedPointsMethod ep;
        ep.init(Plane({{0, 0}, {1, 1}, {2, 0}}));
        // This run sets the minimum to -1 and Error to 1; the checks below show a failed run
        // leaves both untouched.
        ASSERT_TRUE(ep.run());
        ep.init(c.points);
        EXPECT_FALSE(ep.run()) << c.name;
        EXPECT_EQ(ep.LastError(), c.error) << c.name;
        // The earlier run's results stay as they were.
        EXPECT_EQ(ep.MinimumValue(), -1.0) << c.name;
        EXPECT_EQ(ep.Error(), 1.0) << c.name;
        // The fitted list alone is cleared by a failed run.
        EXPECT_TRUE(ep.FittedPointList().empty()) << c.name;
    }
}

} // namespace
} // namespace kyr5
