// "value ± U": two significant digits of U, the value to the same last decimal, never fewer
// decimals than the quantity normally shows.
#include "Converter/UncertaintyText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "Common/DecimalSeparator.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"

namespace kyr5 {
namespace {

class TUncertaintyText : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator('.'); }
};

struct TCase {
    double Value, U;
    int Normal;
    const char* Text;
};

TEST_F(TUncertaintyText, TwoDigitsOfUAndTheValueToTheSameDecimal) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const TCase Cases[] = {
        {12.3456, 0.42, 1, "12,35 \u00b1 0,42"},     // U needs more decimals than the column
        {12.3456, 4.2, 1, "12,3 \u00b1 4,2"},        // as the column shows
        {123.456, 42.0, 1, "123,5 \u00b1 42,0"},     // never fewer decimals than the column
        {12.5, 0.7, 1, "12,50 \u00b1 0,70"},         // the second digit of U is written
        {1.0, 0.0996, 1, "1,00 \u00b1 0,10"},        // U rounds up to the next power of ten
        {1.0, 0.0994, 1, "1,000 \u00b1 0,099"},      // ... or not
        {-3.0, -0.42, 1, "-3,00 \u00b1 0,42"},       // U by its magnitude
        {-0.0001, 0.42, 1, "0,00 \u00b1 0,42"},      // no sign on a value shown as zero
        {2.0, 0.0, 3, "2,000 \u00b1 0,000"},         // a zero U keeps the column's decimals
        {2.0, 1e-12, 1, "2,0 \u00b1 0,0"},           // far below the resolution: usual form
        {2.0, 0.00042, 1, "2,00000 \u00b1 0,00042"}, // at most four decimals more
        {2.0, 0.000042, 1, "2,0 \u00b1 0,0"},
        {0.5, 0.000123, 3, "0,50000 \u00b1 0,00012"},
        {5.0, NaN, 1, "5,0"}, // no uncertainty: the value alone
    };
    for (const TCase& c : Cases)
        EXPECT_EQ(ValueWithUncertainty(c.Value, c.U, c.Normal), c.Text)
            << c.Value << " " << c.U << " " << c.Normal;
}

TEST_F(TUncertaintyText, DecimalsFollowUOnly) {
    EXPECT_EQ(UncertaintyAlone(0.042, 1), "0,042");
    EXPECT_EQ(UncertaintyAlone(-4.2, 1), "4,2");
    EXPECT_EQ(UncertaintyDecimals(0.42, 1), 2);
    EXPECT_EQ(UncertaintyDecimals(-0.42, 1), 2);
    EXPECT_EQ(UncertaintyDecimals(4.2, 1), 1);
    EXPECT_EQ(UncertaintyDecimals(4.2, 0), 1);
    EXPECT_EQ(UncertaintyDecimals(420.0, 0), 0);
    EXPECT_EQ(UncertaintyDecimals(std::numeric_limits<double>::infinity(), 2), 2);
}

TEST_F(TUncertaintyText, TheCallerChoosesHowANumberIsWritten) {
    const TNumberText Bracketed = [](double Value, int Decimals) {
        return "[" + FixedNumber(Value, Decimals) + "]";
    };
    EXPECT_EQ(ValueWithUncertainty(1.5, 0.25, 1, Bracketed), "[1,50] \u00b1 [0,25]");
    SetDecimalSeparator('.');
    EXPECT_EQ(ValueWithUncertainty(1.5, 0.25, 1), "1.50 \u00b1 0.25");
}

// The converters convert both numbers to the display unit and start from the unit's decimals.
TEST_F(TUncertaintyText, ConvertersWriteBothNumbersInTheDisplayUnit) {
    const TUnitConverter1 Millimetres; // main unit mm
    const TUnitConverter Micrometres;  // main unit µm
    EXPECT_EQ(Millimetres.DistanceWithUncertaintyToStr(TUnit::_um, 0.0125, 0.0007),
              "12,50 \u00b1 0,70");
    EXPECT_EQ(Micrometres.DistanceWithUncertaintyToStr(TUnit::_um, 12.5, 3.3), "12,5 \u00b1 3,3");
    EXPECT_EQ(Millimetres.DistanceToStr(TUnit::_mm, 1.23456), "1,2346");
    EXPECT_EQ(Millimetres.DistanceWithUncertaintyToStr(TUnit::_mm, 1.23456, 0.00042),
              "1,23456 \u00b1 0,00042");
    // Slopes: the mm converter writes mm/m with three decimals.
    EXPECT_EQ(Millimetres.angularErrorPerDistanceWithUncertaintyToStr(
                  TUnit::_mmPerM, std::atan(0.002), std::atan(0.0000123)),
              "2,000 \u00b1 0,012");
    EXPECT_EQ(Millimetres.angularErrorPerDistanceWithUncertaintyToStr(
                  TUnit::_mmPerM, std::atan(0.002), std::atan(0.00000123)),
              "2,0000 \u00b1 0,0012");
}

} // namespace
} // namespace kyr5
