/*
 * Checks three helpers against tables of inputs and expected results: the tolerant double
 * comparison in TUtils, the millisecond-to-clock-text formatter, and TUnitConverter1::ArcSin2 at
 * the edges of its domain and beyond them. Each table case prints its own inputs when it fails.
 */
#include "Converter/Utils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

#include "Converter/ConverterUnit1.h"

namespace kyr5 {
namespace {

using enum TDoubleRelationship;

struct TCompareCase {
    TDoubleRelationship Relationship;
    double Bound;
    double Value;
    bool Expected;
};

TEST(Utils, CompareDoubleValuesWithinTheTolerance) {
    // The pairs sit on each side of the tolerance. A value 1e-13 from the bound counts as equal,
    // so GreaterThanValue and LessThanValue reject it. At 1e6, an offset of 5e-7 is a relative gap
    // of 5e-13 and passes, while 2e-6 is 2e-12 and fails. NaN never compares equal.
    const TCompareCase cases[] = {
        {GreaterOrEqual, -1, -1.0000000000001, true}, // within 1e-12
        {GreaterOrEqual, -1, -1.00001, false},
        {GreaterOrEqual, 1, 2, true},
        {GreaterThanValue, 1, 1 + 1e-13, false}, // equal, so not greater
        {GreaterThanValue, 1, 1.001, true},
        {LessThanValue, 1, 1 - 1e-13, false},
        {LessThanValue, 1, 0.999, true},
        {LessOrEqualValue, 1, 1 + 1e-13, true},
        {LessOrEqualValue, 1, 1.001, false},
        {EqualsValue, 0, 1e-12, true}, // absolute tolerance near zero
        {EqualsValue, 0, 2e-12, false},
        {EqualsValue, 1e6, 1e6 + 5e-7, true}, // relative tolerance for large values
        {EqualsValue, 1e6, 1e6 + 2e-6, false},
        {EqualsValue, 1, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TUtils::CompareDoubleValues(c.Relationship, c.Bound, c.Value), c.Expected)
            << static_cast<int>(c.Relationship) << " " << c.Bound << " " << c.Value;
    }
}

TEST(Utils, MsTimeToStrPadsEveryField) {
    EXPECT_EQ(TUtils::MsTimeToStr(0), "00:00:00.000");
    // 3723004 ms is 3600000 + 120000 + 3000 + 4, which is one hour, two minutes, three seconds and
    // 4 ms.
    EXPECT_EQ(TUtils::MsTimeToStr(3723004), "01:02:03.004");
    EXPECT_EQ(TUtils::MsTimeToStr(59999), "00:00:59.999");
    // Hours are neither wrapped nor cut to two digits.
    EXPECT_EQ(TUtils::MsTimeToStr(100LL * 3600000 + 1), "100:00:00.001");
    // A negative time is written as a minus sign before the formatted magnitude.
    EXPECT_EQ(TUtils::MsTimeToStr(-61000), "-00:01:01.000");
}

TEST(Utils, ArcSin2IsZeroOutsideItsDomain) {
    const TUnitConverter1 converter;
    constexpr double kPi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(converter.ArcSin2(0.5), kPi / 6);
    EXPECT_DOUBLE_EQ(converter.ArcSin2(-1), -kPi / 2);
    // Just beyond 1 through rounding is still the bound, not an arithmetic error.
    EXPECT_DOUBLE_EQ(converter.ArcSin2(1 + 1e-13), kPi / 2);
    // Beyond rounding past ±1, and for NaN or infinity, the result is 0 rather than NaN.
    EXPECT_EQ(converter.ArcSin2(1.1), 0.0);
    EXPECT_EQ(converter.ArcSin2(-1.0001), 0.0);
    EXPECT_EQ(converter.ArcSin2(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(converter.ArcSin2(std::numeric_limits<double>::infinity()), 0.0);
}

} // namespace
} // namespace kyr5
