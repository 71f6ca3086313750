// Labels, decimal places, text forms and the failures of both unit converters.
#include <functional>
#include <gtest/gtest.h>
#include <regex>

#include "Common/Assert.h"
#include "Common/DecimalSeparator.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Lang/Lang.h"
#include "Lang/LangTestSupport.h"

namespace kyr5 {
namespace {

// Sets the process-wide decimal separator for one test and restores '.' afterwards.
class TUnitText : public testing::Test {
protected:
    // TearDown also runs after a failed expectation, so later tests start with '.' again whatever
    // happened here.
    void TearDown() override { SetDecimalSeparator('.'); }
};

// Expected decimal places for one unit: Normal and Extended for TUnitConverter, Normal1 and
// Extended1 for TUnitConverter1.
struct TDigitsCase {
    TUnit Unit;
    int Normal;
    int Extended;
    int Normal1;
    int Extended1;
};

TEST_F(TUnitText, DecimalPlacesFollowTheNormalAndExtendedTables) {
    using enum TUnit;
    // Where the two converters differ, the difference follows their main units. For example, _urad
    // has 12 places in the µm/rad converter but 0 in the mm/asec one, and the second converter
    // gives 0 places to slopes and times.
    const TDigitsCase cases[] = {
        {_none, 0, 2, 2, 4},        {_um, 1, 4, 1, 4},        {_mm, 3, 6, 4, 7},
        {_m, 6, 8, 6, 8},           {_mils, 3, 5, 2, 4},      {_inch, 6, 8, 6, 8},
        {_asec, 1, 2, 1, 2},        {_urad, 12, 13, 0, 1},    {_rad, 6, 6, 0, 0},
        {_deg, 3, 4, 3, 4},         {_umPerM, 0, 0, 0, 0},    {_mmPerM, 3, 4, 0, 0},
        {_milsPerInch, 3, 3, 0, 0}, {_mmPerSec, 3, 4, 3, 4},  {_mPerSec, 5, 6, 5, 6},
        {_mmPerMin, 4, 5, 4, 5},    {_mPerMin, 6, 7, 6, 7},   {_inPerSec, 5, 6, 5, 6},
        {_inPerMin, 6, 7, 6, 7},    {_mmPerSec2, 0, 1, 2, 3}, {_milsPerMin2, 0, 1, 2, 3},
        {_st_C, 2, 2, 2, 2},        {_st_F, 2, 2, 2, 2},      {_hPa, 2, 2, 2, 2},
        {_inHg, 2, 2, 2, 2},        {_milisec, 0, 0, 0, 0},   {_sec, 0, 0, 0, 0},
        {_min, 2, 2, 0, 0},         {_hour, 4, 4, 0, 0},      {_percent, 0, 0, 0, 0},
    };
    TUnitConverter converter;
    TUnitConverter1 converter1;
    // The final false switches back after extended precision. This shows that the setter reloads
    // the normal table each time rather than overriding it once.
    for (const bool extended : {false, true, false}) {
        converter.SetExtendedPrecision(extended);
        converter1.SetExtendedPrecision(extended);
        EXPECT_EQ(converter1.ExtendedPrecision(), extended);
        for (const auto& c : cases) {
            EXPECT_EQ(converter.GetPrecision(c.Unit), extended ? c.Extended : c.Normal)
                << UnitNumber(c.Unit);
            EXPECT_EQ(converter1.GetPrecision(c.Unit), extended ? c.Extended1 : c.Normal1)
                << UnitNumber(c.Unit);
        }
    }
    // Every acceleration has the same places.
    for (int n = UnitNumber(TAccelerationUnit::First); n <= UnitNumber(TAccelerationUnit::Last);
         ++n) {
        // At this point precision is normal, because the last pass of the loop set false.
        EXPECT_EQ(converter1.GetPrecision(static_cast<TUnit>(n)), 2);
    }
    // SetPrecision changes one unit until the next table load.
    converter1.SetPrecision(1, TUnit::_mm);
    EXPECT_EQ(converter1.DistanceToStr(TUnit::_mm, 1.25), "1.2"); // 1.25 is exact: ties to even
    // Precision is already normal, yet the table is reloaded, so the manual setting of 1 for mm
    // gives way to the table's 4.
    converter1.SetExtendedPrecision(false);
    EXPECT_EQ(converter1.GetPrecision(TUnit::_mm), 4);
}

// 1.5 mm is written with the table's 4 normal or 7 extended places for mm. Humidity has 0 places,
// so 45.4 is written as "45", and its "%" label follows with no space.
TEST_F(TUnitText, WritesTheDocumentedExamples) {
    const TUnitConverter1 converter1;
    EXPECT_EQ(converter1.DistanceAndUnitToStr(TUnit::_mm, 1.5), "1.5000 mm");
    TUnitConverter1 extended;
    extended.SetExtendedPrecision(true);
    EXPECT_EQ(extended.DistanceAndUnitToStr(TUnit::_mm, 1.5), "1.5000000 mm");
    EXPECT_EQ(converter1.HumidityAndUnitToStr(45), "45%");
    EXPECT_EQ(converter1.HumidityToStr(45.4), "45");
}

TEST_F(TUnitText, UsesTheProcessDecimalSeparator) {
    SetDecimalSeparator(',');
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    EXPECT_EQ(converter1.DistanceAndUnitToStr(TUnit::_mm, 1.5), "1,5000 mm");
    // The first converter's main unit is µm, so 1500 becomes 1.500 mm with its 3 places.
    EXPECT_EQ(converter.DistanceAndUnitToStr(TUnit::_mm, 1500), "1,500 mm");
    // 20 °C is 20 × 9 / 5 + 32 = 68 °F, written with two places.
    EXPECT_EQ(converter1.TemperatureAndUnitToStr(TUnit::_st_F, 20), "68,00 \u00B0F");
    EXPECT_EQ(converter1.UniversalConversionToStr(TUnit::_none, 2.5), "2,5");
    // tan(0.0015) ≈ 0.0015000011, which is 1.500 mm/m with 3 places.
    EXPECT_EQ(converter1.angularErrorPerDistanceToStr(TUnit::_mmPerM, 0.0015), "1,500");
    {
        // XML and CNC writers hold the point for their lifetime.
        TPointDecimalHold hold;
        // While the hold lives, the point is used despite the ',' separator. Once the hold ends
        // with its block, ',' applies again.
        EXPECT_EQ(converter1.DistanceToStr(TUnit::_mm, 1.5), "1.5000");
    }
    EXPECT_EQ(converter1.DistanceToStr(TUnit::_mm, 1.5), "1,5000");
}

TEST_F(TUnitText, WritesEachFamilyWithItsLabel) {
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    const double slope = std::atan(0.0015);
    // Some worked values. 0.0123 mm is 12.3 µm. 25.4 µm is 1.000 mils. 5400 asec is 1.5°. 1 asec ≈
    // 4.85 µrad, which shows as "5" with 0 places. 1e-5 rad × 206264.8 ≈ 2.06 asec, shown as
    // "2.1". 9806.65 mm/s² is 9.81 m/s². 1 mm/s² is 3600 / 0.0254 ≈ 141732 mils/min². 90 s is 1.50
    // min or 0.0250 h.
    const std::pair<std::string, std::string> cases[] = {
        {converter1.DistanceAndUnitToStr(TUnit::_um, 0.0123), "12.3 \u00B5m"},
        {converter1.DistanceAndUnitToStr(TUnit::_inch, 25.4), "1.000000 inch"},
        {converter.DistanceAndUnitToStr(TUnit::_mils, 25.4), "1.000 mils"},
        {converter1.AngleAndUnitToStr(TUnit::_deg, 5400), "1.500 \u00B0"},
        {converter1.AngleAndUnitToStr(TUnit::_urad, 1), "5 \u03BCrad"},
        {converter.AngleAndUnitToStr(TUnit::_asec, 1e-5), "2.1 asec"},
        {converter1.VelocityAndUnitToStr(TUnit::_mmPerMin, 1500), "1500.0000 mm/min"},
        {converter1.VelocityAndUnitToStr(TUnit::_inPerMin, 254), "10.000000 in/min"},
        {converter1.AccelerationAndUnitToStr(TUnit::_mPerSec2, 9806.65), "9.81 m/s\u00B2"},
        {converter.AccelerationAndUnitToStr(TUnit::_milsPerMin2, 1), "141732 mils_min\u00B2"},
        {converter1.PressureAndUnitToStr(TUnit::_mmHg, 1013.25), "760.00 mmHg"},
        {converter.TimeAndUnitToStr(TUnit::_min, 90), "1.50 min"},
        {converter.TimeAndUnitToStr(TUnit::_hour, 90), "0.0250 h"},
        {converter1.angularErrorPerDistanceAndUnitToStr(TUnit::_umPerM, slope),
         "1500.000 \u03BCm/m"},
        {converter.angularErrorPerDistanceAndUnitToStr(TUnit::_milsPerInch, slope),
         "1.500 mils/inch"},
        // No μm/m in the micrometre converter: 0 and an empty label.
        {converter.angularErrorPerDistanceAndUnitToStr(TUnit::_umPerM, slope), "0 "},
        // Slopes and times are written unconverted by the universal forms.
        {converter.UniversalConversionToUnitStr(TUnit::_mmPerM, 0.5), "0.500 mm/m"},
        {converter.UniversalConversionToUnitStr(TUnit::_min, 90), "90.00 min"},
        {converter1.UniversalConversionToUnitStr(TUnit::_m, 1500), "1.500000 m"},
        {converter1.UniversalConversionToUnitStr(TUnit::_percent, 45), "45 %"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(TUnitText, RoundsToFourteenSignificantDigits) {
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    // Twelve places of microradians: the places beyond 14 significant digits are zeros.
    EXPECT_EQ(converter.AngleToStr(TUnit::_urad, 1.23456789012345678), "1234567.890123500000");
    EXPECT_EQ(converter.AngleToStr(TUnit::_urad, 1.5e-6), "1.500000000000");
    // Rounding may carry into a new integer digit.
    EXPECT_EQ(converter.AngleToStr(TUnit::_urad, 9.99999999999999e-6), "10.000000000000");
    EXPECT_EQ(converter1.DistanceToStr(TUnit::_mm, -0.00001), "0.0000"); // no "-0.0000"
    EXPECT_EQ(converter1.DistanceToStr(TUnit::_mm, -2.00006), "-2.0001");
    // More integer digits than significant ones: the general form.
    EXPECT_EQ(converter1.DistanceToStr(TUnit::_um, 1e15), "1E+18");
    // A plain number is written in its shortest form with up to 15 digits.
    EXPECT_EQ(converter1.UniversalConversionToStr(TUnit::_none, 0.1 + 0.2), "0.3");
}

TEST_F(TUnitText, LabelsUseTheTranslationWithEnglishFallback) {
    // The German file is written into a temporary folder. Before LoadLanguage, the converters use
    // their built-in English labels. The micro sign and the Greek mu are distinct characters, and
    // each unit keeps its own.
    test::TTempFolder folder;
    test::WriteLanguageFile(folder.Path() / "KYR_5_de.lng",
                            "[ID]\nLangId=de\nLangName=Deutsch\n[Strings]\n"
                            "DistanceInchUnit=Zoll\nAngleuMPerMUnit=\u00B5m/m\n");
    TLang lang({folder.Path()});
    TUnitConverter converter;
    TUnitConverter1 converter1;
    EXPECT_EQ(converter1.UnitToStr(TUnit::_inch), "inch");
    EXPECT_EQ(converter1.UnitToStr(TUnit::_um), "\u00B5m");     // micro sign
    EXPECT_EQ(converter1.UnitToStr(TUnit::_urad), "\u03BCrad"); // Greek mu

    // Each converter takes the translation through its own LoadLanguage call. Keys missing from
    // the file fall back to English, as mm/s² shows.
    lang.SetLanguage("de");
    converter.LoadLanguage(&lang);
    converter1.LoadLanguage(&lang);
    EXPECT_EQ(converter1.UnitToStr(TUnit::_inch), "Zoll");
    EXPECT_EQ(converter1.DistanceAndUnitToStr(TUnit::_inch, 25.4), "1.000000 Zoll");
    EXPECT_EQ(converter1.UnitToStr(TUnit::_umPerM), "\u00B5m/m");
    EXPECT_EQ(converter1.UnitToStr(TUnit::_mmPerSec2), "mm/s\u00B2"); // missing key
    // These cases give an empty label: the first converter has no µm/m, _none has no label, and
    // number 200 is out of range.
    EXPECT_EQ(converter.UnitToStr(TUnit::_umPerM), "");
    EXPECT_EQ(converter.UnitToStr(TUnit::_none), "");
    EXPECT_EQ(converter.UnitToStr(static_cast<TUnit>(200)), "");

    // nullptr drops the translation and returns the English labels.
    converter1.LoadLanguage(nullptr);
    EXPECT_EQ(converter1.UnitToStr(TUnit::_inch), "inch");
}

TEST(ShippedLanguage, GermanHasEveryUnitLabel) {
    TLang lang({std::filesystem::path(KYR5_SOURCE_DIR) / "Languages"});
    lang.SetLanguage("de");
    ASSERT_EQ(lang.LangId().ID(), "de");
    // Every unit from number 1 up is checked, skipping 0 (_none). If the file lacks a key,
    // GetString returns the default "\x01", so the default coming back marks a missing label.
    for (int number = 1; number < kUnitCount; ++number) {
        const TUnitLabel& label = UnitLabel(static_cast<TUnit>(number));
        EXPECT_NE(lang.GetString(label.Key, "\x01"), "\x01") << label.Key;
    }
    TUnitConverter1 converter;
    converter.LoadLanguage(&lang);
    EXPECT_EQ(converter.VelocityAndUnitToStr(TUnit::_inPerMin, 254), "10.000000 Zoll/min");
}

TEST(UnitFromNumber, AcceptsOnlyTheStoredNumbers) {
    // The stored numbers run from 0 (_none) to 36 (_percent). 37 and -1 give an empty optional
    // rather than a unit.
    EXPECT_EQ(UnitFromNumber(0), TUnit::_none);
    EXPECT_EQ(UnitFromNumber(15), TUnit::_mmPerMin);
    EXPECT_EQ(UnitFromNumber(36), TUnit::_percent);
    EXPECT_FALSE(UnitFromNumber(37).has_value());
    EXPECT_FALSE(UnitFromNumber(-1).has_value());
}

// Call must throw EAssertionFailed whose text is Message followed by " (Path, line N)".
struct TFailureCase {
    const char* Operation;
    std::function<void()> Call;
    const char* Message;
    const char* Path;
};

// Messages name the family, not the entry point: the ToMainUnit variants and DistanceToStr report
// as ConvertDistance, ConvertTemperature and so on. The ToMainUnit forms of angle and universal
// conversion say fromUnit; the others say toUnit.
TEST(UnitConverterFailures, NameTheOperationAndTheSource) {
    const TUnitConverter c;
    const TUnitConverter1 c1;
    // These paths hold no regex special characters, so they go into the pattern unescaped.
    const char* kPath = "Converter/ConverterUnit";
    const char* kPath1 = "Converter/ConverterUnit1";
    const TFailureCase cases[] = {
        {"distance", [&] { c.ConvertDistance(TUnit::_deg, 1); },
         "ConvertDistance - toUnit is undefined", kPath},
        {"distance to main", [&] { c1.ConvertDistanceToMainUnit(TUnit::_asec, 1); },
         "ConvertDistance - toUnit is undefined", kPath1},
        {"angle", [&] { c1.ConvertAngle(TUnit::_mm, 1); }, "ConvertAngle - toUnit is undefined",
         kPath1},
        {"angle to main", [&] { c.ConvertAngleToMainUnit(TUnit::_mmPerM, 1); },
         "ConvertAngle - fromUnit is undefined", kPath},
        {"velocity", [&] { c1.ConvertVelocity(TUnit::_mm, 1); },
         "ConvertVelocity - toUnit is undefined", kPath1},
        {"acceleration", [&] { c.ConvertAcceleration(TUnit::_mmPerSec, 1); },
         "ConvertAcceleration - toUnit is undefined", kPath},
        {"temperature", [&] { c1.ConvertTemperature(TUnit::_hPa, 1); },
         "ConvertTemperature - toUnit is undefined", kPath1},
        {"temperature to main", [&] { c.ConvertTemperatureToMainUnit(TUnit::_none, 1); },
         "ConvertTemperature - toUnit is undefined", kPath},
        {"pressure", [&] { c.ConvertPressure(TUnit::_st_C, 1); },
         "ConvertPressure - toUnit is undefined", kPath},
        {"pressure to main", [&] { c1.ConvertPressureToMainUnit(TUnit::_mm, 1); },
         "ConvertPressure - toUnit is undefined", kPath1},
        {"time", [&] { c.ConvertTime(TUnit::_percent, 1); }, "ConvertTime - toUnit is undefined",
         kPath},
        {"time to main", [&] { c.ConvertTimerToMainUnit(TUnit::_mm, 1); },
         "ConvertTime - toUnit is undefined", kPath},
        {"universal slope", [&] { c1.UniversalConversion(TUnit::_umPerM, 1); },
         "UniversalConversion - toUnit is undefined", kPath1},
        {"universal time", [&] { c.UniversalConversion(TUnit::_sec, 1); },
         "UniversalConversion - toUnit is undefined", kPath},
        {"universal no unit", [&] { c.UniversalConversion(static_cast<TUnit>(99), 1); },
         "UniversalConversion - toUnit is undefined", kPath},
        {"universal slope to main", [&] { c.UniversalConversionToMainUnit(TUnit::_mmPerM, 1); },
         "UniversalConversion - fromUnit is undefined", kPath},
        {"universal time to main", [&] { c1.UniversalConversionToMainUnit(TUnit::_hour, 1); },
         "UniversalConversion - fromUnit is undefined", kPath1},
        {"universal acceleration to main",
         [&] { c1.UniversalConversionToMainUnit(TUnit::_inPerSec2, 1); },
         "UniversalConversion - acceleration converter is undefined", kPath1},
        {"distance text", [&] { c1.DistanceToStr(TUnit::_sec, 1); },
         "ConvertDistance - toUnit is undefined", kPath1},
    };
    // ADD_FAILURE records a call that did not throw and goes on to the next case. A thrown message
    // must match the whole pattern, with a positive line number and no leading zero. Any other
    // exception type leaves the loop and fails the test.
    for (const auto& failure : cases) {
        try {
            failure.Call();
            ADD_FAILURE() << failure.Operation << " did not fail";
        } catch (const EAssertionFailed& e) {
            const std::regex expected(std::string("^") + failure.Message + " \\(" + failure.Path +
                                      ", line [1-9][0-9]*\\)$");
            EXPECT_TRUE(std::regex_match(e.what(), expected))
                << failure.Operation << ": " << e.what();
        }
    }
}

// Unlike the cases above, these return 0.0 without throwing: velocity to main given a length unit,
// and a slope given a pressure unit.
TEST(UnitConverterFailures, SomeOperationsGiveZeroInstead) {
    const TUnitConverter1 c1;
    EXPECT_EQ(c1.ConvertVelocityToMainUnit(TUnit::_mm, 5), 0.0);
    EXPECT_EQ(c1.ConvertAngularErrorPerDistance(TUnit::_hPa, 0.1), 0.0);
}

} // namespace
} // namespace kyr5
