/*
 * Tests the helpers for comparing two axial trajectories: the whole-number range both cover, the
 * trend line drawn over it, the slope in chart units, and the slope difference, each checked
 * against values worked out by hand.
 */
#include "Axial/CoAxialComparison.h"

#include <gtest/gtest.h>

#include "Converter/ConverterUnit1.h"

namespace kyr5 {
namespace {

TEST(CoAxialComparison, RangeTruncatesTheExtentOfBothTrajectories) {
    struct TCase {
        std::vector<TChartPoint> First, Second;
        // Start and End are the extremes of both trajectories truncated toward zero, so -10.7
        // gives -10 and 99.9 gives 99. HalfLength is (End - Start) / 2 in whole numbers, so (99 +
        // 10) / 2 = 54. Empty input gives all zeros.
        int Start, End, Half;
    } const cases[] = {
        {{{0, 1}, {100, 2}, {200, 3}}, {{0, 5}, {200, 6}}, 0, 200, 100},
        {{{-10.7, 0}, {50.2, 0}}, {{3, 0}, {99.9, 0}}, -10, 99, 54},
        {{{20, 0}}, {}, 20, 20, 0},
        {{}, {}, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        const TCoAxialRange range = CoAxialRange(c.First, c.Second);
        EXPECT_EQ(range.Start, c.Start);
        EXPECT_EQ(range.End, c.End);
        EXPECT_EQ(range.HalfLength(), c.Half);
    }
}

// The line runs over every whole position of the range and is lowered by its value at half
// the range's length.
TEST(CoAxialComparison, TrendLineIsLoweredByItsValueInTheMiddle) {
    const TCoAxialTrendLine line = CoAxialTrendLine({10, 30}, 0.5, 4.0);
    // Base is the line's value at X = HalfLength() = 10 of the range {10, 30}: 10 * 0.5 + 4 = 9.
    EXPECT_DOUBLE_EQ(line.Base, 10 * 0.5 + 4.0);
    ASSERT_EQ(line.Points.size(), 21u);
    EXPECT_DOUBLE_EQ(line.Points.front().X, 10);
    EXPECT_DOUBLE_EQ(line.Points.front().Y, 10 * 0.5 + 4.0 - line.Base);
    EXPECT_DOUBLE_EQ(line.Points.back().Y, 30 * 0.5 + 4.0 - line.Base);
    // Lowered shifts measured points by the same Base, so points lying on the line land on its
    // lowered ends, 0 and 10.
    const std::vector<TChartPoint> lowered = Lowered({{10, 9}, {30, 19}}, line.Base);
    EXPECT_DOUBLE_EQ(lowered[0].Y, line.Points.front().Y);
    EXPECT_DOUBLE_EQ(lowered[1].Y, line.Points.back().Y);
}

// 1 mm/m is 1 µm per mm in metric units and 1 mil per inch in imperial ones.
TEST(CoAxialComparison, ChartSlopeIsDeviationUnitsPerDistanceUnit) {
    TUnitConverter1 converter;
    const TCircleDisplayUnits metric{&converter, TUnit::_mm, TUnit::_um, TUnit::_mmPerM};
    const TCircleDisplayUnits imperial{&converter, TUnit::_inch, TUnit::_mils, TUnit::_milsPerInch};
    EXPECT_NEAR(ChartSlope(0.25, metric), 0.25, 1e-12);
    EXPECT_NEAR(ChartSlope(0.25, imperial), 0.25, 1e-12);
    const TCircleDisplayUnits mixed{&converter, TUnit::_mm, TUnit::_mils, TUnit::_mmPerM};
    // With distance in mm and deviation in mils, 1 mm/m is 0.001 mm per mm, which is 0.001 /
    // 0.0254 mils per mm.
    EXPECT_NEAR(ChartSlope(1.0, mixed), 0.001 / 0.0254, 1e-9);
}

TEST(CoAxialComparison, DifferenceIsFirstMinusSecond) {
    TCoAxialSlopes slopes;
    slopes.Slope[0][0] = 0.1;
    slopes.Slope[0][1] = 0.03;
    slopes.Slope[1][0] = 0.2;
    slopes.Slope[1][1] = -0.05;
    // Difference(i) is Slope[i][0] - Slope[i][1], here 0.1 - 0.03 and 0.2 - (-0.05).
    EXPECT_DOUBLE_EQ(slopes.Difference(0), 0.07);
    EXPECT_DOUBLE_EQ(slopes.Difference(1), 0.25);
}

} // namespace
} // namespace kyr5
