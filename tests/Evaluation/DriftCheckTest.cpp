#include "Evaluation/DriftCheck.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kyr5 {
namespace {

constexpr std::uint64_t kMin = 60000;

// Feeds positions every 100 ms from fromMs to toMs: x(t), y(t) in micrometres, t in minutes.
template <typename F>
void Feed(TDriftCheck& check, std::uint64_t fromMs, std::uint64_t toMs, F position) {
    for (std::uint64_t t = fromMs; t <= toMs; t += 100) {
        const auto [x, y] = position(static_cast<double>(t) / kMin);
        check.Add(t, x, y);
    }
}

// A straight drift is measured at its rate in both axes; the rate is their length.
TEST(DriftCheck, MeasuresAStraightDriftInBothAxes) {
    TDriftCheck check({2 * kMin, 1.0, 1 * kMin});
    Feed(check, 0, 3 * kMin, [](double m) { return std::pair{3.0 * m + 150, -4.0 * m - 80}; });
    const TDriftStatus s = check.Status();
    EXPECT_NEAR(s.RateXUmPerMin, 3.0, 1e-9);
    EXPECT_NEAR(s.RateYUmPerMin, -4.0, 1e-9);
    EXPECT_NEAR(s.RateUmPerMin, 5.0, 1e-9);
    EXPECT_TRUE(s.WindowFilled);
    EXPECT_FALSE(s.Stable);
    EXPECT_FALSE(s.StableAfterMs);
}

// A still beam is stable once a whole window has been seen and the hold time has passed,
// not before; a later drift ends the stable state but not the time it was first reached.
// (Positions count once their one-second bin is complete.)
TEST(DriftCheck, StableOnlyAfterAFullWindowAndTheHoldTime) {
    TDriftCheck check({2 * kMin, 1.0, 1 * kMin});
    const auto still = [](double) { return std::pair{10.0, 20.0}; };
    Feed(check, 0, 2 * kMin - 100, still);
    EXPECT_FALSE(check.Status().WindowFilled);
    EXPECT_FALSE(check.Status().Stable);
    Feed(check, 2 * kMin, 3 * kMin - 100, still);
    EXPECT_TRUE(check.Status().WindowFilled);
    EXPECT_FALSE(check.Status().Stable);
    Feed(check, 3 * kMin, 3 * kMin + 2000, still);
    EXPECT_TRUE(check.Status().Stable);
    ASSERT_TRUE(check.Status().StableAfterMs);
    EXPECT_GE(*check.Status().StableAfterMs, 3 * kMin);
    EXPECT_LE(*check.Status().StableAfterMs, 3 * kMin + 2000);
    const std::uint64_t stableAfter = *check.Status().StableAfterMs;

    // 5 um/min from minute 3 on: within seconds the fitted rate passes 1 um/min.
    Feed(check, 3 * kMin + 2100, 4 * kMin, [](double m) {
        return std::pair{10.0 + 5 * (m - 3), 20.0};
    });
    EXPECT_FALSE(check.Status().Stable);
    EXPECT_EQ(check.Status().StableAfterMs, stableAfter);
}

// Samples that cannot be used are ignored: not numbers, or older than the last one.
TEST(DriftCheck, IgnoresUnusableSamples) {
    TDriftCheck check({1 * kMin, 1.0, 0});
    Feed(check, 0, kMin, [](double m) { return std::pair{2.0 * m, 0.0}; });
    check.Add(kMin + 100, std::nan(""), 0);
    check.Add(kMin / 2, 500, 500);
    EXPECT_NEAR(check.Status().RateUmPerMin, 2.0, 1e-9);
    EXPECT_LT(check.Window().back().T, kMin);
    EXPECT_NEAR(check.Window().back().X, 2.0 * static_cast<double>(check.Window().back().T) / kMin,
                1e-9);
}

} // namespace
} // namespace kyr5
