// Convex hull, straight lines and the minimum zone: documented cases, the literal
// edge-by-edge search as oracle, and a brute-force search over all point pairs.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "Common/Assert.h"
#include "Evaluation/MinZone2D.h"
#include "Evaluation/MinZone2DExtended.h"
#include "MinZoneOracle.h"

namespace kyr5 {
namespace {

using TCoords = std::vector<TDoubleCoord>;

// Runs hull generation over the given points and returns the closed hull list, whose last entry
// repeats the first. A failed generation is recorded as a test failure but does not stop the test.
TCoords Hull(const TCoords& Points) {
    TConvexHull2D hull;
    hull.Restart(Points);
    EXPECT_TRUE(hull.GenerateConvexHull2D());
    return hull.ConvexHullPointList();
}

TEST(ConvexHull2D, DocumentedHulls) {
    // The list starts at the leftmost point, runs along the lower hull to the rightmost point and
    // comes back over the upper hull. The interior point (1, 0.5) is dropped, so three vertices
    // give four entries.
    EXPECT_EQ(Hull({{0, 0}, {1, 1}, {2, 0}, {1, 0.5}}), (TCoords{{0, 0}, {2, 0}, {1, 1}, {0, 0}}));
    EXPECT_EQ(Hull({{0, 0}, {0, 2}, {1, 1}}), (TCoords{{0, 0}, {1, 1}, {0, 2}, {0, 0}}));
    // The second copy of the leftmost point is pushed by the upper hull, the first again
    // at the end.
    EXPECT_EQ(Hull({{0, 0}, {0, 0}, {1, 1}, {2, 0}}),
              (TCoords{{0, 0}, {2, 0}, {1, 1}, {0, 0}, {0, 0}}));
    // Collinear hull points are dropped; a vertical set closes on itself.
    EXPECT_EQ(Hull({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}),
              (TCoords{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}));
    // Three points on x = 3 leave only the lowest and the highest, and the list closes on the
    // first.
    EXPECT_EQ(Hull({{3, 1}, {3, 5}, {3, 2}}), (TCoords{{3, 1}, {3, 5}, {3, 1}}));
    // A single point still yields a closed list: the point, then the same point again.
    EXPECT_EQ(Hull({{3, 1}}), (TCoords{{3, 1}, {3, 1}}));
    // x within the tolerance count as equal, so y decides the order.
    EXPECT_EQ(Hull({{1 + 1e-13, 0}, {1, 5}, {2, 0}}),
              (TCoords{{1 + 1e-13, 0}, {2, 0}, {1, 5}, {1 + 1e-13, 0}}));
    // With no points generation returns false; there is no list to close.
    TConvexHull2D empty;
    empty.Restart({});
    EXPECT_FALSE(empty.GenerateConvexHull2D());
}

TEST(StraightLine, Coefficients) {
    const TStraightLine line({0, 2}, {2, 0}); // x + y = 2
    // The expected coefficients fit A x + B y + C = 0 without normalisation: 2·0 + 2·2 − 4 = 0 at
    // (0, 2). GetY(0.5) = −(2·0.5 − 4) / 2 = 1.5, and the distance of the origin is |−4| / √8 =
    // √2.
    EXPECT_EQ(line.A(), 2.0);
    EXPECT_EQ(line.B(), 2.0);
    EXPECT_EQ(line.C(), -4.0);
    EXPECT_EQ(line.GetY(0.5), 1.5);
    EXPECT_DOUBLE_EQ(line.GetDistance({0, 0}), std::sqrt(2.0));
    const TStraightLine parallel = line.GetParallelStraightLineGoingThroughPoint({0, 0});
    EXPECT_EQ(parallel.C(), 0.0);
    // The two x values differ by 1e-13, within the tolerance, so the line counts as null. Distance
    // and GetY then come back as 0 instead of dividing by B.
    const TStraightLine vertical({1, 0}, {1 + 1e-13, 5});
    EXPECT_TRUE(vertical.IsNull());
    EXPECT_EQ(vertical.GetDistance({7, 7}), 0.0);
    EXPECT_EQ(vertical.GetY(3), 0.0);
}

TEST(MinZone2D, DocumentedZone) {
    TMinZone2DExtended zone;
    zone.init({{0, 0, 1}, {1, 1, 2}, {2, 0, 3}, {1, 0.5, 4}});
    ASSERT_TRUE(zone.run());
    EXPECT_EQ(zone.MaxDistance(), 1.0);
    EXPECT_EQ(zone.MaxLineId(), 0);
    EXPECT_EQ(zone.MaxPointId(), 2);
    EXPECT_EQ(zone.MeanLine().GetY(0), 0.5);
    EXPECT_EQ(zone.SlopeAngle(), 0.0);
    EXPECT_EQ(zone.SlopeAngleInMMOverM(), 0.0);
    // Each fitted Y is the deviation from the mean line y = 0.5: for example 1 − 0.5 = 0.5 for
    // (1,1). X and Z pass through unchanged.
    const std::vector<TDPoint3D> expected = {{0, -0.5, 1}, {1, 0.5, 2}, {2, -0.5, 3}, {1, 0, 4}};
    EXPECT_EQ(zone.FittedPointList(), expected);
    EXPECT_EQ(zone.ReturnFittedPointList(), expected);
}

// Hull edges here: 0 is (0,0)–(1,1), 1 is (1,1)–(0,2) and 2 is the vertical edge back to (0,0).
// Edge 0 wins, with (0,2) at |0 − 2| / √2 = √2.
TEST(MinZone2D, VerticalAndDuplicateEdgesNeverBoundTheZone) {
    // Hull (0,0), (1,1), (0,2), (0,0): the vertical edge is a null line.
    TCoords points = {{0, 0}, {0, 2}, {1, 1}};
    TMinZone2D zone(&points);
    ASSERT_TRUE(zone.Calculate());
    EXPECT_NE(zone.MaxLineId(), 2);
    EXPECT_TRUE(zone.LineList()[2].IsNull());
    EXPECT_NEAR(zone.MaxDistance(), std::sqrt(2.0), 1e-15);
    // Duplicate leftmost point: the edge between the copies is ignored.
    points = {{0, 0}, {0, 0}, {1, 1}, {2, 0}};
    ASSERT_TRUE(zone.Calculate());
    EXPECT_EQ(zone.ConvexHull().ConvexHullPointList().size(), 5u);
    EXPECT_EQ(zone.MaxLineId(), 0);
    EXPECT_EQ(zone.MaxDistance(), 1.0);
}

TEST(MinZone2D, CollinearPointsGiveAZeroDeviationZone) {
    TMinZone2DExtended zone;
    zone.init({{0, 1, 0}, {1, 3, 0}, {2, 5, 0}, {3, 7, 0}});
    ASSERT_TRUE(zone.run());
    EXPECT_EQ(zone.MaxDistance(), TMinZone2D::kNoZoneWidth);
    EXPECT_EQ(zone.MaxLineId(), 0);
    for (const TDPoint3D& P : zone.FittedPointList()) {
        EXPECT_EQ(P.Y, 0.0);
    }
    EXPECT_NEAR(zone.SlopeAngleInMMOverM(), 2000.0, 1e-9);
    EXPECT_NEAR(zone.MeanLine().GetY(0), 1.0, 1e-15);
}

// Each case first runs a valid set and then calls init with the bad one. This checks that init
// discards the earlier zone, that run reports the expected error code, and that the slope accessor
// asserts once no zone exists.
TEST(MinZone2D, DegenerateInputIsReported) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* name;
        std::vector<TDPoint3D> points;
        TEvaluationError error;
    };
    const std::vector<TCase> cases = {
        {"empty", {}, TEvaluationError::_ee_empty},
        {"one point", {{1, 2, 0}}, TEvaluationError::_ee_too_few_points},
        {"one point twice", {{1, 2, 0}, {1, 2, 0}}, TEvaluationError::_ee_equal_x},
        {"vertical", {{1, 2, 0}, {1, 5, 0}, {1 + 1e-13, 3, 0}}, TEvaluationError::_ee_equal_x},
        {"NaN", {{0, 0, 0}, {nan, 1, 0}, {2, 0, 0}}, TEvaluationError::_ee_not_finite_input},
        {"huge", {{0, 0, 0}, {1e200, 1, 0}, {2, 0, 0}}, TEvaluationError::_ee_not_finite_result},
    };
    for (const TCase& c : cases) {
        TMinZone2DExtended zone;
        zone.init({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
        ASSERT_TRUE(zone.run());
        zone.init(c.points);
        EXPECT_FALSE(zone.HasZone()) << c.name;
        EXPECT_FALSE(zone.run()) << c.name;
        EXPECT_EQ(zone.LastError(), c.error) << c.name;
        EXPECT_FALSE(zone.HasZone()) << c.name;
        EXPECT_TRUE(zone.FittedPointList().empty()) << c.name;
        EXPECT_THROW((void)zone.SlopeAngle(), EAssertionFailed) << c.name;
    }
}

// Named generators of point sets that stress ties, duplicates, vertical edges,
// collinear runs, tolerant x groups, large offsets, tiny scales and large hulls.
using TGenerator = std::function<TCoords(std::mt19937_64&, int)>;

// Built once on first call and shared by both random tests. Each generator draws n points from the
// engine it is given, so one seed fixes the whole sequence of sets.
const std::vector<std::pair<const char*, TGenerator>>& Generators() {
    static const std::vector<std::pair<const char*, TGenerator>> generators = {
        {"uniform",
         [](std::mt19937_64& r, int n) {
             std::uniform_real_distribution<double> u(-1, 1);
             TCoords c;
             for (int i = 0; i < n; ++i)
                 c.push_back({u(r), u(r)});
             return c;
         }},
        {"small integer grid",
         [](std::mt19937_64& r, int n) {
             // Coordinates 0..3 on a 4×4 grid, so larger n gives many duplicates and collinear
             // runs.
             std::uniform_int_distribution<int> u(0, 3);
             TCoords c;
             for (int i = 0; i < n; ++i)
                 c.push_back({double(u(r)), double(u(r))});
             return c;
         }},
        {"collinear",
         [](std::mt19937_64& r, int n) {
             std::uniform_real_distribution<double> u(-1, 1);
             const double a = u(r), b = u(r);
             TCoords c;
             for (int i = 0; i < n; ++i) {
                 // x is rounded to an integer in [−8, 8], which makes repeated x values, and thus
                 // vertical pairs, common on one line.
                 const double x = std::round(8 * u(r));
                 c.push_back({x, a * x + b});
             }
             return c;
         }},
        {"profile with offset",
         [](std::mt19937_64& r, int n) {
             std::normal_distribution<double> g(0, 0.002);
             TCoords c;
             for (int i = 0; i < n; ++i)
                 c.push_back({1000.0 + 0.5 * i, 0.3 + 1e-4 * i + g(r)});
             return c;
         }},
        {"tolerant x groups",
         [](std::mt19937_64& r, int n) {
             // x is an integer 0..4 plus up to three steps of 3e-13. This puts x values within or
             // near the tolerance of each other.
             std::uniform_int_distribution<int> k(0, 4), j(0, 3);
             std::uniform_real_distribution<double> u(-1, 1);
             TCoords c;
             for (int i = 0; i < n; ++i)
                 c.push_back({k(r) + j(r) * 3e-13, u(r)});
             return c;
         }},
        {"arc",
         [](std::mt19937_64& r, int n) {
             std::uniform_real_distribution<double> u(0, 1);
             // The span runs from 0.5 to 6.5 radians, so some arcs nearly close into a full
             // ellipse.
             const double from = 6 * u(r), span = 0.5 + 6 * u(r);
             TCoords c;
             for (int i = 0; i < n; ++i) {
                 const double a = from + span * u(r);
                 c.push_back({3 * std::cos(a), 2 * std::sin(a)});
             }
             return c;
         }},
        {"polygon with parallel sides",
         [](std::mt19937_64& r, int n) {
             std::uniform_int_distribution<int> u(-50, 50);
             TCoords c = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
             // Extra points fall in [0, 10] × [0, 4], inside or on the rectangle, whose opposite
             // sides stay parallel. For n ≤ 4 only the rectangle is returned.
             for (int i = 4; i < n; ++i)
                 c.push_back({u(r) / 10.0 + 5, u(r) / 25.0 + 2});
             return c;
         }},
        {"tiny and far",
         [](std::mt19937_64& r, int n) {
             std::uniform_real_distribution<double> u(-1, 1);
             // The scale ranges over 10^−20 to 10^20. The offset is −1e6, 0 or 1e6 on x only.
             const double scale = std::pow(10.0, std::round(20 * u(r)));
             const double offset = 1e6 * std::round(u(r));
             TCoords c;
             for (int i = 0; i < n; ++i)
                 c.push_back({offset + scale * u(r), scale * u(r)});
             return c;
         }},
    };
    return generators;
}

void ExpectSameAsLiteral(const TCoords& Points, const std::string& Label) {
    TCoords series = Points;
    TMinZone2D zone(&series);
    const bool ok = zone.Calculate();
    const TCoords& hull = zone.ConvexHull().ConvexHullPointList();
    const oracle::TZoneChoice literal = oracle::LiteralZoneChoice(hull);
    const TStraightLine edge(hull[literal.lineId], hull[literal.lineId + 1]);
    // Calculate should succeed just when the chosen edge is a real, non-vertical line (B not
    // tolerant zero).
    EXPECT_EQ(ok, !edge.IsNull() && !TolerantEqual(edge.B(), 0.0)) << Label;
    EXPECT_EQ(zone.MaxLineId(), literal.lineId) << Label;
    EXPECT_EQ(zone.MaxPointId(), literal.pointId) << Label;
    EXPECT_EQ(zone.MaxDistance(), literal.distance) << Label;
}

TEST(MinZone2D, MatchesTheLiteralSearchOnRandomSets) {
    std::mt19937_64 random(123);
    for (const auto& [name, generate] : Generators()) {
        for (int trial = 0; trial < 300; ++trial) {
            // n cycles through 1..60, and every seventh trial adds 400: trial 0 gives 401, trial 7
            // gives 1 + 7 + 400 = 408.
            const int n = 1 + trial % 60 + (trial % 7 == 0 ? 400 : 0);
            ExpectSameAsLiteral(generate(random, n),
                                std::string(name) + " #" + std::to_string(trial));
        }
    }
}

TEST(MinZone2D, MatchesTheLiteralSearchOnLargeHulls) {
    // Every point on the hull: the literal search is quadratic here, the caliper linear.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 12; ++trial) {
        const int n = 200 + 150 * trial;
        TCoords points;
        for (int i = 0; i < n; ++i) {
            // The points lie on an ellipse with semi-axes 40 and 5 + trial. Odd trials draw random
            // angles; even trials space the points evenly, making a regular polygon.
            const double a = 2 * std::numbers::pi * (trial % 2 ? u(random) : double(i) / n);
            points.push_back({50 + 40 * std::cos(a), -3 + (5 + trial) * std::sin(a)});
        }
        if (trial % 3 == 0) {
            // A regular polygon has many pairs of parallel sides: ties everywhere.
            points.push_back(points.front());
        }
        ExpectSameAsLiteral(points, "large hull #" + std::to_string(trial));
    }
}

// The narrowest strip over all point pairs whose line (not vertical) supports the set.
double BruteForceWidth(const TCoords& Points) {
    // Stays infinite when every pair shares a tolerant-equal x. The caller then skips the set.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t p = 0; p < Points.size(); ++p) {
        for (std::size_t q = 0; q < Points.size(); ++q) {
            if (TolerantEqual(Points[p].x, Points[q].x)) {
                continue;
            }
            const double dx = Points[q].x - Points[p].x, dy = Points[q].y - Points[p].y;
            const double length = std::hypot(dx, dy);
            // below and above start at 0, so p itself counts. The strip for a line is then the
            // spread of signed distances that includes the line.
            double below = 0, above = 0;
            for (const TDoubleCoord& P : Points) {
                const double side = (dx * (P.y - Points[p].y) - dy * (P.x - Points[p].x)) / length;
                below = std::min(below, side);
                above = std::max(above, side);
            }
            // Only a line with every point on one side, within 1e-12, supports the set. Its width
            // above − below is a candidate.
            if (below > -1e-12 || above < 1e-12) {
                best = std::min(best, above - below);
            }
        }
    }
    return best;
}

TEST(MinZone2D, WidthMatchesBruteForceOverAllPairs) {
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> grid(-4, 4);
    std::uniform_real_distribution<double> u(-1, 1);
    int compared = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 3 + trial % 10;
        TCoords points;
        for (int i = 0; i < n; ++i) {
            if (trial % 2) {
                points.push_back({double(grid(random)), double(grid(random))});
            } else {
                points.push_back({u(random), u(random)});
            }
        }
        const double brute = BruteForceWidth(points);
        TCoords series = points;
        TMinZone2D zone(&series);
        // The minimum zone is not compared where it fails, where the brute width is near zero or
        // where no non-vertical pair exists.
        if (!zone.Calculate() || brute < 1e-9 || !std::isfinite(brute)) {
            continue; // a vertical set, or collinear (width 0): covered above
        }
        ++compared;
        EXPECT_NEAR(zone.MaxDistance(), brute, 1e-12) << "trial " << trial;
        // Every point lies inside the zone, symmetric about the centre line.
        for (const TDoubleCoord& P : points) {
            // Half the width plus the same 1e-12 slack bounds each point's distance from the
            // centre line.
            EXPECT_LE(zone.MeanLine().GetDistance(P), zone.MaxDistance() / 2 + 1e-12);
        }
    }
    // Guards against the skips emptying the test: at least 2500 of the 3000 sets must be compared.
    EXPECT_GT(compared, 2500);
}

} // namespace
} // namespace kyr5
