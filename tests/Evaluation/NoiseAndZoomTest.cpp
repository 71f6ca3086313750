// Air-noise cancelling, the profile record and the chart zoom arithmetic.
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "Evaluation/AirNoiseCanceling.h"
#include "Evaluation/ChartRotation.h"
#include "Records/MeasurementData.h"

namespace kyr5 {
namespace {

using TPoints = std::vector<TDPoint3D>;

TEST(AirNoiseCanceling, Reduce) {
    TAirNoiseCanceling canceling;
    const TPoints profile = {{0, 0.3, 0}, {10, 0.1, 1}, {0, 0.7, 2}};
    TPoints result;
    // With no filter the profile comes back unchanged.
    ASSERT_TRUE(canceling.Reduce(profile, TairAlpha::_a_non, 0, result));
    EXPECT_EQ(result, profile);
    ASSERT_TRUE(canceling.Reduce(profile, TairAlpha::_a_low, 0, result));
    ASSERT_EQ(result.size(), 3u);
    EXPECT_DOUBLE_EQ(result[0].X, 0.0);
    // The low values fit output = 0.8 · input + 0.2 · previous output: 0.8 · 10 = 8, then 0.2 · 8
    // = 1.6. The custom value 0.5 below gives 0.5 · 10 = 5. Z is carried through.
    EXPECT_DOUBLE_EQ(result[1].X, 8.0);
    EXPECT_DOUBLE_EQ(result[2].X, 1.6);
    EXPECT_EQ(result[2].Z, 2.0);
    // A straight trend passes through any filter.
    TPoints line;
    // X and Y both vary linearly in i, and each filter must return them within 1e-12.
    for (int i = 0; i < 50; ++i) {
        line.emplace_back(0.5 + 0.01 * i, -0.2 * i, i);
    }
    for (TairAlpha alpha : {TairAlpha::_a_low, TairAlpha::_a_med, TairAlpha::_a_hi}) {
        ASSERT_TRUE(canceling.Reduce(line, alpha, 0, result));
        for (int i = 0; i < 50; ++i) {
            EXPECT_NEAR(result[i].X, line[i].X, 1e-12);
            EXPECT_NEAR(result[i].Y, line[i].Y, 1e-12);
        }
    }
    ASSERT_TRUE(canceling.Reduce(profile, TairAlpha::_a_cust, 0.5, result));
    EXPECT_DOUBLE_EQ(result[1].X, 5.0);
}

TEST(AirNoiseCanceling, DegenerateInputIsReported) {
    TAirNoiseCanceling canceling;
    // The result is pre-filled so the check below shows that a failed Reduce empties it.
    TPoints result = {{1, 1, 1}};
    EXPECT_FALSE(canceling.Reduce({{1, 2, 3}}, TairAlpha::_a_low, 0, result));
    EXPECT_EQ(canceling.LastError(), TEvaluationError::_ee_too_few_points);
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(canceling.Reduce({{1, std::nan(""), 3}, {1, 2, 4}}, TairAlpha::_a_low, 0, result));
    EXPECT_EQ(canceling.LastError(), TEvaluationError::_ee_not_finite_input);
    // A custom value of 1.5 is rejected as a parameter error before any filtering.
    EXPECT_FALSE(canceling.Reduce({{1, 2, 3}, {1, 2, 4}}, TairAlpha::_a_cust, 1.5, result));
    EXPECT_EQ(canceling.LastError(), TEvaluationError::_ee_invalid_parameter);
    // Both inputs are finite, but their span exceeds the double range, so the failure is reported
    // as a non-finite result.
    EXPECT_FALSE(canceling.Reduce({{-1e308, 0, 0}, {1e308, 0, 1}}, TairAlpha::_a_low, 0, result));
    EXPECT_EQ(canceling.LastError(), TEvaluationError::_ee_not_finite_result);

    std::vector<TDoubleCoord> plane = {{0, 1}, {1, 4}, {2, 9}};
    double step = 0;
    ASSERT_TRUE(canceling.CalculateAndRemoveTrend(plane, step));
    // The step is the slope from the first point to the last: (9 − 1) / (2 − 0) = 4. Each y then
    // loses the first y plus step times x.
    EXPECT_EQ(step, 4.0);
    EXPECT_EQ(plane[1].y, -1.0); // 4 - 1 - 1 * 4
    std::vector<TDoubleCoord> one = {{0, 1}};
    // With a single point there is no slope, so the call fails.
    EXPECT_FALSE(canceling.CalculateAndRemoveTrend(one, step));
}

TEST(MeasurementData, PositionsFollowTheFeed) {
    TMeasurementConfig config(_mt_straightness);
    config.SetStartPosition(0);
    config.SetEndPosition(100);
    config.SetLinearFeedRate(600);
    TMeasurementData data;
    for (int i = 0; i < 3; ++i) {
        // Here each added point moves the position by 1 from the start, so Z reads 0, 1 and 2.
        ASSERT_TRUE(data.addPoint(0.1 * i, -0.1 * i, config, 10));
    }
    EXPECT_EQ(data.SerieSnapshot(), (TPoints{{0, 0, 0}, {0.1, -0.1, 1}, {0.2, -0.2, 2}}));
    // Travelling backwards the positions fall.
    TMeasurementData back;
    config.SetStartPosition(100);
    config.SetEndPosition(0);
    ASSERT_TRUE(back.addPoint(0, 0, config, 10));
    ASSERT_TRUE(back.addPoint(0, 0, config, 10));
    EXPECT_EQ(back.Serie[1].Z, 99.0);
    // No travel: the step has no value.
    config.SetEndPosition(100);
    // With start equal to end there is no travel, so the point is refused and Serie keeps its two
    // entries.
    EXPECT_FALSE(back.addPoint(0, 0, config, 10));
    EXPECT_EQ(back.Serie.size(), 2u);
}

TEST(ChartRotation, SensitivityAndZoom) {
    TChartRotation rotation;
    EXPECT_EQ(rotation.Sensitive(), 0.005);
    // Each middle-button press triples the sensitivity, and the third press wraps back to 0.005.
    rotation.MiddleButton();
    EXPECT_DOUBLE_EQ(rotation.Sensitive(), 0.015);
    rotation.MiddleButton();
    EXPECT_DOUBLE_EQ(rotation.Sensitive(), 0.045);
    rotation.MiddleButton();
    EXPECT_EQ(rotation.Sensitive(), 0.005);

    const TChartRanges ranges = {-100, 100, -50, 50};
    EXPECT_TRUE(rotation.IsFirstEnter());
    // Without a bubble chart, init returns 0 and clears the first-enter flag.
    EXPECT_EQ(rotation.init(ranges, false, 0, false), 0.0);
    EXPECT_FALSE(rotation.IsFirstEnter());
    // Dragging up 10 pixels: amount 10 * 200 * 0.005 = 10 on both axes.
    const TZoomStep up = rotation.MouseMoveStep(110, 100, ranges, false, 1920, 1080);
    EXPECT_EQ(up.Direction, 10);
    EXPECT_DOUBLE_EQ(up.AmountY, 10.0);
    // A positive step widens each side by its amount: XMaximum 100 + 10 and YMinimum −50 − 10.
    TZoomResult widened = rotation.Zoom(ranges, up, false);
    ASSERT_TRUE(widened.Applied);
    EXPECT_EQ(widened.Ranges.XMaximum, 110.0);
    EXPECT_EQ(widened.Ranges.YMinimum, -60.0);
    // With the full-screen tool the bottom axis moves by screen width / height more.
    const TZoomStep full = rotation.MouseMoveStep(100, 110, ranges, true, 1920, 1080);
    EXPECT_EQ(full.Direction, -10);
    EXPECT_DOUBLE_EQ(full.AmountX, 10.0 * 1920 / 1080);
    // Beyond a range of 2000 or below 2 the axis snaps.
    EXPECT_EQ(rotation.Zoom(ranges, {1, 1000, 1000}, false).Ranges.XMaximum, 1000.0);
    EXPECT_EQ(rotation.Zoom(ranges, {-1, 49.5, 99.5}, false).Ranges.YMinimum, -1.0);
    EXPECT_EQ(rotation.Zoom(ranges, {0, 5, 5}, false).Ranges.XMaximum, 100.0);
    const TZoomStep wheel = rotation.WheelStep(-120, ranges);
    EXPECT_DOUBLE_EQ(wheel.AmountX, 1.0);
    // The ranges given to init are kept and handed back here.
    EXPECT_EQ(rotation.RestoreRanges().YMaximum, 50.0);
}

TEST(ChartRotation, BubbleChartStaysWithinItsLimits) {
    TChartRotation rotation;
    const TChartRanges ranges = {-1000, 1000, -1000, 1000};
    // Full-screen tool active: the ratio is divided by 3.
    EXPECT_DOUBLE_EQ(rotation.init(ranges, true, 300, true), 100.0);
    EXPECT_DOUBLE_EQ(rotation.RadiusRatio(), 0.1);
    const TZoomResult grown = rotation.Zoom(ranges, {1, 500, 500}, true);
    ASSERT_TRUE(grown.Applied);
    // The ratio is held: the x maximum grows to 1500 and the radius to 0.1 · 1500 = 150.
    EXPECT_DOUBLE_EQ(grown.BubbleRadius, 150.0);
    EXPECT_FALSE(rotation.Zoom(ranges, {1, 1100, 1100}, true).Applied); // 2100 > 2020
    EXPECT_FALSE(rotation.Zoom(ranges, {-1, 600, 600}, true).Applied);  // 400 < 499
    // Zooms outside the limits are not applied and leave the radius stored at init.
    EXPECT_DOUBLE_EQ(rotation.RestoredBubbleRadius(), 100.0);
}

} // namespace
} // namespace kyr5
