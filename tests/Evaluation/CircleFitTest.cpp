// Circle fits against independent formulations: Kasa as a plain linear least-squares
// problem, Pratt, Taubin and Hyper as generalized eigenproblems M a = eta N a solved by
// a small Cholesky + Jacobi solver written here.
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "Evaluation/CircleFitter.h"

namespace kyr5 {
namespace {

using TPoints = std::vector<TDPoint3D>;
using TMat4 = std::array<std::array<double, 4>, 4>;

struct TCircle {
    // Centre x, y and radius r of a reference fit.
    double x, y, r;
};

// Cyclic Jacobi eigen decomposition of a symmetric 4x4 matrix: eigenvalues in the
// diagonal of A, eigenvectors in the columns of V.
void Jacobi(TMat4& A, TMat4& V) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            V[i][j] = i == j ? 1.0 : 0.0;
        }
    }
    // At most 100 sweeps; each sweep first checks whether the sum of squared off-diagonal entries
    // is already below 1e-300.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0;
        for (int p = 0; p < 4; ++p) {
            for (int q = p + 1; q < 4; ++q) {
                off += A[p][q] * A[p][q];
            }
        }
        if (off < 1e-300) {
            return;
        }
        for (int p = 0; p < 4; ++p) {
            for (int q = p + 1; q < 4; ++q) {
                // A zero entry needs no rotation, and skipping it avoids dividing by zero in
                // theta.
                if (A[p][q] == 0.0) {
                    continue;
                }
                // t is the smaller root of t^2 + 2*theta*t - 1 = 0, so |t| <= 1 and each rotation
                // turns by at most 45 degrees, which keeps the update stable.
                const double theta = (A[q][q] - A[p][p]) / (2.0 * A[p][q]);
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // The rotation is applied to the columns and then to the rows, which zeroes
                // A[p][q] and keeps A symmetric.
                for (int k = 0; k < 4; ++k) {
                    const double akp = A[k][p];
                    const double akq = A[k][q];
                    A[k][p] = c * akp - s * akq;
                    A[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double apk = A[p][k];
                    const double aqk = A[q][k];
                    A[p][k] = c * apk - s * aqk;
                    A[q][k] = s * apk + c * aqk;
                }
                // V collects the product of all rotations, so its columns end up as the
                // eigenvectors.
                for (int k = 0; k < 4; ++k) {
                    const double vkp = V[k][p];
                    const double vkq = V[k][q];
                    V[k][p] = c * vkp - s * vkq;
                    V[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
}

// Solves M a = eta N a (M symmetric positive definite) for the smallest positive eta:
// with M = L L^T, the symmetric matrix L^-1 N L^-T has eigenvalues 1/eta.
std::array<double, 4> SmallestPositiveEigenvector(const TMat4& M, const TMat4& N) {
    // Cholesky M = L L^T row by row. M must be positive definite, otherwise a diagonal sqrt gets a
    // negative argument.
    TMat4 L{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j <= i; ++j) {
            double s = M[i][j];
            for (int k = 0; k < j; ++k) {
                s -= L[i][k] * L[j][k];
            }
            L[i][j] = i == j ? std::sqrt(s) : s / L[j][j];
        }
    }
    // Li = L^-1 by forward substitution.
    TMat4 Li{};
    // Column c of L^-1 solves L x = e_c by forward substitution.
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 4; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k) {
                s -= L[i][k] * Li[k][c];
            }
            Li[i][c] = s / L[i][i];
        }
    }
    // S = L^-1 N L^-T, summed entry by entry.
    TMat4 S{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                for (int l = 0; l < 4; ++l) {
                    S[i][j] += Li[i][k] * N[k][l] * Li[j][l];
                }
            }
        }
    }
    TMat4 V{};
    Jacobi(S, V);
    int best = -1;
    // The largest positive eigenvalue of S is 1/eta for the smallest positive eta; non-positive
    // eigenvalues give no positive eta.
    for (int k = 0; k < 4; ++k) {
        if (S[k][k] > 0 && (best < 0 || S[k][k] > S[best][best])) {
            best = k;
        }
    }
    // a = L^-T w
    std::array<double, 4> a{};
    // Maps the eigenvector w back with the transpose of Li.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            a[i] += Li[k][i] * V[k][best];
        }
    }
    return a;
}

enum class TKind { Pratt, Taubin, Hyper };

// Algebraic circle A(x^2+y^2) + Bx + Cy + D = 0 minimising a^T M a under a^T N a = 1,
// on centred data (every fit here is translation invariant).
TCircle EigenFit(const TPoints& Points, TKind Kind) {
    // All four fits are translation invariant, so the data are shifted to their mean, fitted, and
    // the mean is added back at the end, which keeps the moments small.
    double mx = 0, my = 0;
    for (const auto& P : Points) {
        mx += P.X;
        my += P.Y;
    }
    mx /= static_cast<double>(Points.size());
    my /= static_cast<double>(Points.size());
    TMat4 M{};
    double Mz = 0;
    for (const auto& P : Points) {
        const double x = P.X - mx, y = P.Y - my;
        // Each row is (z, x, y, 1) with z = x^2 + y^2; M becomes the mean of row * row^T.
        const std::array<double, 4> row = {x * x + y * y, x, y, 1.0};
        Mz += row[0];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                M[i][j] += row[i] * row[j];
            }
        }
    }
    const double n = static_cast<double>(Points.size());
    Mz /= n;
    for (auto& row : M) {
        for (double& v : row) {
            v /= n;
        }
    }
    // Constraint matrices (centred data: mean x = mean y = 0).
    TMat4 N{};
    if (Kind == TKind::Pratt) {
        // Pratt constrains B^2 + C^2 - 4AD.
        N = {{{0, 0, 0, -2}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-2, 0, 0, 0}}};
    } else if (Kind == TKind::Taubin) {
        // Taubin's last row and column are zero, so D is left out of the constraint.
        N = {{{4 * Mz, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
    } else {
        // Hyper is 2 * Taubin - Pratt: diag(8Mz, 2, 2, 0) minus Pratt's matrix gives exactly these
        // entries.
        N = {{{8 * Mz, 0, 0, 2}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 0, 0, 0}}};
    }
    const auto a = SmallestPositiveEigenvector(M, N);
    // The centre is (-B/2A, -C/2A). For (x-2)^2 + (y+1)^2 = 25, A = 1, B = -4, C = 2 and D = -20,
    // so the centre is (2, -1) and the radius is sqrt(16 + 4 + 80) / 2 = 5.
    const double cx = -a[1] / (2 * a[0]);
    const double cy = -a[2] / (2 * a[0]);
    // fabs because the eigenvector's sign is arbitrary.
    const double r = std::sqrt(a[1] * a[1] + a[2] * a[2] - 4 * a[0] * a[3]) / (2 * std::fabs(a[0]));
    return {cx + mx, cy + my, r};
}

// Kasa: x^2 + y^2 + D x + E y + F = 0 by linear least squares (3x3 normal equations
// solved by Gaussian elimination on centred data).
TCircle LinearKasa(const TPoints& Points) {
    double mx = 0, my = 0;
    for (const auto& P : Points) {
        mx += P.X;
        my += P.Y;
    }
    mx /= static_cast<double>(Points.size());
    my /= static_cast<double>(Points.size());
    // Augmented 3x4 normal equations: column 3 holds the right side, built from rows (x, y, 1) and
    // the value -(x^2 + y^2).
    double A[3][4] = {};
    for (const auto& P : Points) {
        const double x = P.X - mx, y = P.Y - my;
        const double row[3] = {x, y, 1.0};
        const double rhs = -(x * x + y * y);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                A[i][j] += row[i] * row[j];
            }
            A[i][3] += row[i] * rhs;
        }
    }
    // Elimination without pivoting; A[0][0] is the sum of x^2, which is zero only when every
    // centred x is 0.
    for (int c = 0; c < 3; ++c) {
        for (int r = c + 1; r < 3; ++r) {
            const double f = A[r][c] / A[c][c];
            for (int k = c; k < 4; ++k) {
                A[r][k] -= f * A[c][k];
            }
        }
    }
    double sol[3];
    // Back substitution gives D, E and F in sol.
    for (int r = 2; r >= 0; --r) {
        double s = A[r][3];
        for (int k = r + 1; k < 3; ++k) {
            s -= A[r][k] * sol[k];
        }
        sol[r] = s / A[r][r];
    }
    // D = -2*cx and E = -2*cy, and r^2 = cx^2 + cy^2 - F.
    const double cx = -sol[0] / 2, cy = -sol[1] / 2;
    return {cx + mx, cy + my, std::sqrt(cx * cx + cy * cy - sol[2])};
}

TPoints NoisyArc(std::mt19937_64& Random, TCircle C, double FromDeg, double SpanDeg,
                 std::size_t Count, double Noise) {
    // Radial noise with standard deviation Noise, drawn once per point.
    std::normal_distribution<double> noise(0.0, Noise);
    TPoints points;
    for (std::size_t i = 0; i < Count; ++i) {
        // i/Count stays below 1, so the end angle is excluded and a 360 degree span repeats no
        // point.
        const double angle =
            (FromDeg + SpanDeg * static_cast<double>(i) / static_cast<double>(Count)) *
            std::numbers::pi / 180.0;
        const double r = C.r + noise(Random);
        points.emplace_back(C.x + r * std::cos(angle), C.y + r * std::sin(angle), 3.0);
    }
    return points;
}

using TFitCall = bool (TCircleFitter::*)(const TPoints&);
// The order Kasa, Pratt, Taubin, Hyper must match the references array below, which is indexed by
// the same k.
const std::vector<std::pair<const char*, TFitCall>> kFits = {
    {"Kasa", &TCircleFitter::circleFittingKasa},
    {"Pratt", &TCircleFitter::circleFittingPratt},
    {"Taubin", &TCircleFitter::circleFittingTaubin},
    {"Hyper", &TCircleFitter::circleFittingHyper}};

TEST(CircleFitter, FourPointsOnACircleGiveItExactly) {
    // The right, top, left and bottom points of the circle of radius 5 around (2, -1).
    const TPoints points = {{7, -1, 0}, {2, 4, 0}, {-3, -1, 0}, {2, -6, 0}};
    for (const auto& [name, fit] : kFits) {
        TCircleFitter fitter;
        ASSERT_TRUE((fitter.*fit)(points)) << name;
        EXPECT_NEAR(fitter.FX, 2.0, 1e-12) << name;
        EXPECT_NEAR(fitter.FY, -1.0, 1e-12) << name;
        EXPECT_NEAR(fitter.FR, 5.0, 1e-12) << name;
    }
}

// Points of an exact circle placed so that Mxy is not 0: every fit interpolates them.
TEST(CircleFitter, ExactCirclePointsWithCorrelatedMoments) {
    std::vector<TPoints> sets;
    // Three points at radius 5 around the origin.
    sets.push_back({{5, 0, 0}, {3, 4, 0}, {0, 5, 0}});
    TPoints arc;
    // Seven points from 10 to 100 degrees, every 15, on the circle of radius 2 around (1.5, -0.5).
    for (int deg = 10; deg <= 100; deg += 15) {
        const double a = deg * std::numbers::pi / 180;
        arc.emplace_back(1.5 + 2 * std::cos(a), -0.5 + 2 * std::sin(a), 0);
    }
    sets.push_back(arc);
    const TCircle truths[] = {{0, 0, 5}, {1.5, -0.5, 2}};
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (const auto& [name, fit] : kFits) {
            TCircleFitter fitter;
            ASSERT_TRUE((fitter.*fit)(sets[s])) << name;
            EXPECT_NEAR(fitter.FX, truths[s].x, 1e-12) << name << " set " << s;
            EXPECT_NEAR(fitter.FY, truths[s].y, 1e-12) << name << " set " << s;
            EXPECT_NEAR(fitter.FR, truths[s].r, 1e-12) << name << " set " << s;
        }
    }
}

TEST(CircleFitter, AgreesWithIndependentFormulations) {
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    struct TSetUp {
        const char* name;
        double span;      // degrees of arc
        double noise;     // relative to the radius
        double tolerance; // relative to the radius
    };
    // Shorter arcs get less noise but a looser tolerance, because their fits are less well
    // conditioned.
    const std::vector<TSetUp> setUps = {{"full circle", 360, 1e-3, 1e-9},
                                        {"half circle", 180, 1e-3, 1e-9},
                                        {"short arc", 60, 1e-4, 1e-7},
                                        {"very short arc", 20, 1e-5, 1e-6}};
    for (const TSetUp& setUp : setUps) {
        for (int trial = 0; trial < 25; ++trial) {
            // Detector-like circles: radius 0.5..3 mm, centre anywhere within 10 mm.
            const TCircle truth = {10 * uniform(random), 10 * uniform(random),
                                   1.75 + 1.25 * uniform(random)};
            // The arc starts anywhere between -180 and 180 degrees; point counts run from 200 to
            // 680 in steps of 20.
            const TPoints points =
                NoisyArc(random, truth, 180 * uniform(random), setUp.span,
                         200 + static_cast<std::size_t>(trial) * 20, setUp.noise * truth.r);
            const TCircle references[4] = {LinearKasa(points), EigenFit(points, TKind::Pratt),
                                           EigenFit(points, TKind::Taubin),
                                           EigenFit(points, TKind::Hyper)};
            for (std::size_t k = 0; k < kFits.size(); ++k) {
                TCircleFitter fitter;
                ASSERT_TRUE((fitter.*kFits[k].second)(points));
                // The tolerance is relative, so it scales with each trial's radius.
                const double tol = setUp.tolerance * truth.r;
                EXPECT_NEAR(fitter.FX, references[k].x, tol) << setUp.name << " " << kFits[k].first;
                EXPECT_NEAR(fitter.FY, references[k].y, tol) << setUp.name << " " << kFits[k].first;
                EXPECT_NEAR(fitter.FR, references[k].r, tol) << setUp.name << " " << kFits[k].first;
            }
        }
    }
}

TEST(CircleFitter, PrattAndHyperShareTheCentreAndDifferByTheRoot) {
    std::mt19937_64 random(5);
    for (int trial = 0; trial < 50; ++trial) {
        // Circle at (1, 2) of radius 3; the arc starts at trial degrees and spans 90 to 335
        // degrees, with noise 0.01.
        const TPoints points = NoisyArc(random, {1, 2, 3}, trial, 90 + 5 * trial, 300, 0.01);
        TCircleFitter pratt, hyper;
        ASSERT_TRUE(pratt.circleFittingPratt(points));
        ASSERT_TRUE(hyper.circleFittingHyper(points));
        // The centres must match exactly, not just nearly.
        EXPECT_EQ(pratt.FX, hyper.FX);
        EXPECT_EQ(pratt.FY, hyper.FY);
        EXPECT_EQ(pratt.LastRoot(), hyper.LastRoot());
        // Only the radius differs: the squared radii are 4 * LastRoot apart.
        EXPECT_NEAR(pratt.FR * pratt.FR - hyper.FR * hyper.FR, 4 * pratt.LastRoot(), 1e-12);
    }
}

// The Newton iteration stops at the last step that reduced |P|: replaying the iteration
// from the kept moments, the next step either does not move t, leaves the finite
// numbers, or does not reduce |P|; or the 99 steps are used up.
TEST(CircleFitter, NewtonStopsBeforeAStepThatDoesNotReduceP) {
    std::mt19937_64 random(9);
    for (int trial = 0; trial < 100; ++trial) {
        const TPoints points = NoisyArc(random, {0, 0, 1}, 0, 30 + 3 * trial, 50, 0.05);
        TCircleFitter f;
        ASSERT_TRUE(f.circleFittingHyper(points));
        // The quartic is rebuilt from the moments the fitter keeps, in the same form as Cov and
        // Var.
        const double Mz = f.Mxx + f.Myy;
        const double Cov = f.Mxx * f.Myy - f.Mxy * f.Mxy;
        const double Var = f.Mzz - Mz * Mz;
        const double A2 = 4 * Cov - 3 * Mz * Mz - f.Mzz;
        const double A1 = Var * Mz + 4 * Cov * Mz - f.Mxz * f.Mxz - f.Myz * f.Myz;
        const double A0 = f.Mxz * (f.Mxz * f.Myy - f.Myz * f.Mxy) +
                          f.Myz * (f.Myz * f.Mxx - f.Mxz * f.Mxy) - Var * Cov;
        // P(t) = A0 + A1*t + A2*t^2 + 4*t^4.
        const auto P = [&](double t) { return A0 + t * (A1 + t * (A2 + 4 * t * t)); };
        const double t = f.LastRoot();
        // One more Newton step, with P'(t) = A1 + 2*A2*t + 16*t^3.
        const double next = t - P(t) / (A1 + t * (2 * A2 + 16 * t * t));
        const bool stopped = next == t || !std::isfinite(next) ||
                             std::fabs(P(next)) >= std::fabs(P(t)) || f.LastIterations() == 99;
        EXPECT_TRUE(stopped) << trial;
        // P(0) = A0, so the kept root is never worse than t = 0.
        EXPECT_LE(std::fabs(P(t)), std::fabs(A0));
    }
}

TEST(CircleFitter, DegenerateInputIsReportedAndKeepsTheLastCircle) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase {
        const char* name;
        TPoints points;
        TEvaluationError error;
    };
    // Each case pairs an input with the error that every fit must report for it.
    std::vector<TCase> cases = {
        {"empty", {}, TEvaluationError::_ee_empty},
        {"two points", {{0, 0, 0}, {1, 1, 0}}, TEvaluationError::_ee_too_few_points},
        {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, TEvaluationError::_ee_collinear},
        {"horizontal",
         {{0, 5, 0}, {1, 5, 0}, {3, 5, 0}, {9, 5, 0}},
         TEvaluationError::_ee_collinear},
        {"vertical", {{0.1, 0, 0}, {0.1, 1, 0}, {0.1, 7, 0}}, TEvaluationError::_ee_collinear},
        {"identical", {{3, 4, 0}, {3, 4, 0}, {3, 4, 0}}, TEvaluationError::_ee_collinear},
        {"NaN", {{0, 0, 0}, {1, nan, 0}, {2, 0, 0}}, TEvaluationError::_ee_not_finite_input},
        {"infinity", {{0, 0, 0}, {inf, 1, 0}, {2, 0, 0}}, TEvaluationError::_ee_not_finite_input},
        {"overflow",
         {{0, 0, 0}, {1e200, 1e200, 0}, {-1e200, 1e200, 0}},
         TEvaluationError::_ee_not_finite_result},
    };
    // Collinear sets in random directions, far from the origin, with rounding in their
    // coordinates.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int k = 0; k < 200; ++k) {
        // Points lie on a line through a random point up to 1e6 from the origin, with a random
        // direction. Rounding at that size leaves them only nearly collinear.
        const double ox = 1e6 * uniform(random), oy = 1e6 * uniform(random);
        const double dx = uniform(random), dy = uniform(random);
        TPoints line;
        // Between 3 and 52 points per line.
        for (int i = 0; i < 3 + k % 50; ++i) {
            const double s = 100 * uniform(random);
            line.emplace_back(ox + s * dx, oy + s * dy, 0);
        }
        cases.push_back({"random collinear", line, TEvaluationError::_ee_collinear});
    }
    for (const TCase& c : cases) {
        for (const auto& [name, fit] : kFits) {
            TCircleFitter fitter;
            // Each fitter first holds the exact circle (2, -1, 5), which the failing fit must
            // leave untouched.
            ASSERT_TRUE(fitter.circleFittingKasa({{7, -1, 0}, {2, 4, 0}, {-3, -1, 0}}));
            const double x = fitter.FX, y = fitter.FY, r = fitter.FR;
            // Every fit must reject every case with that case's listed error.
            EXPECT_FALSE((fitter.*fit)(c.points)) << c.name << " " << name;
            EXPECT_EQ(fitter.LastError(), c.error) << c.name << " " << name;
            EXPECT_EQ(fitter.FX, x) << c.name << " " << name;
            EXPECT_EQ(fitter.FY, y) << c.name << " " << name;
            EXPECT_EQ(fitter.FR, r) << c.name << " " << name;
        }
    }
}

} // namespace
} // namespace kyr5
