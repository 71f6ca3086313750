// Unit conversions of both converters against values derived from the unit definitions:
// 1 inch = 25.4 mm, 1 mil = 0.001 inch, 1 rad = 180 * 3600 / pi arc seconds,
// 1 mmHg = 101325 / 76000 hPa (1.333223684 hPa), 1 inHg = 25.4 mmHg, °F = °C * 9 / 5 + 32.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"

namespace kyr5 {
namespace {

constexpr double kPi = std::numbers::pi;
// Arc seconds in one radian: 180 degrees per pi radians times 3600 arc seconds per degree, about
// 206264.8.
constexpr double kAsecPerRad = 180.0 * 3600.0 / kPi;
// hPa per mmHg, taken from 1013.25 hPa = 760 mmHg, so 101325 / 76000 ≈ 1.333223684. The "one mmHg"
// row writes this number to ten significant digits, which puts it about 1.6e-10 away in relative
// terms. That is why its tolerance is 1e-9 rather than 1e-11.
constexpr double kHPaPerMmHg = 101325.0 / 76000.0;

// One number paired with the unit it is written in.
struct TUnitValue {
    TUnit Unit;
    double Value;
};

// One quantity written in every unit of its family.
struct TQuantity {
    const char* Name;
    // Each unit of the family appears once. The entry for the main unit given to CheckFamily is
    // the source of every conversion, so every quantity must list that unit.
    std::vector<TUnitValue> Values;
    // ExpectClose multiplies this by the magnitude of the expected value. For example, 25400 µm at
    // 1e-14 allows an error of 2.54e-10.
    double Tolerance; // relative
};

// The function-local static builds the table once, on first use, and every test shares it by
// reference. The values come from 1 inch = 25.4 mm: one metre is 1000 / 25.4 ≈ 39.37 inch and 1e6
// / 25.4 ≈ 39370 mils.
const std::vector<TQuantity>& Lengths() {
    static const std::vector<TQuantity> lengths{
        {"one inch",
         {{TUnit::_um, 25400},
          {TUnit::_mm, 25.4},
          {TUnit::_m, 0.0254},
          {TUnit::_mils, 1000},
          {TUnit::_inch, 1}},
         1e-14},
        {"one metre",
         {{TUnit::_um, 1e6},
          {TUnit::_mm, 1000},
          {TUnit::_m, 1},
          {TUnit::_mils, 1e6 / 25.4},
          {TUnit::_inch, 1000 / 25.4}},
         1e-14},
        {"minus 3 µm",
         {{TUnit::_um, -3},
          {TUnit::_mm, -0.003},
          {TUnit::_m, -3e-6},
          {TUnit::_mils, -3 / 25.4},
          {TUnit::_inch, -3 / 25400.0}},
         1e-14},
    };
    return lengths;
}

// The arc second constants of the program carry 12 and 16 significant digits.
const std::vector<TQuantity>& Angles() {
    // One degree is pi / 180 ≈ 0.0174533 rad, which is ≈ 17453.29 µrad. One radian is kAsecPerRad
    // ≈ 206264.8 asec.
    static const std::vector<TQuantity> angles{
        {"one degree",
         {{TUnit::_deg, 1},
          {TUnit::_asec, 3600},
          {TUnit::_rad, kPi / 180},
          {TUnit::_urad, kPi / 180 * 1e6}},
         1e-11},
        {"one radian",
         {{TUnit::_deg, 180 / kPi},
          {TUnit::_asec, kAsecPerRad},
          {TUnit::_rad, 1},
          {TUnit::_urad, 1e6}},
         1e-11},
        {"minus 2.5 arc seconds",
         {{TUnit::_deg, -2.5 / 3600},
          {TUnit::_asec, -2.5},
          {TUnit::_rad, -2.5 / kAsecPerRad},
          {TUnit::_urad, -2.5 / kAsecPerRad * 1e6}},
         1e-11},
    };
    return angles;
}

const std::vector<TQuantity>& Velocities() {
    // Per-minute units are 60 times the per-second ones: 1 in/s = 25.4 mm/s = 25.4 × 60 = 1524
    // mm/min. In the other direction, 1 m/min = 1000 / 60 ≈ 16.67 mm/s.
    static const std::vector<TQuantity> velocities{
        {"one inch per second",
         {{TUnit::_inPerSec, 1},
          {TUnit::_inPerMin, 60},
          {TUnit::_mmPerSec, 25.4},
          {TUnit::_mmPerMin, 1524},
          {TUnit::_mPerSec, 0.0254},
          {TUnit::_mPerMin, 1.524}},
         1e-14},
        {"one metre per minute",
         {{TUnit::_mPerMin, 1},
          {TUnit::_mmPerMin, 1000},
          {TUnit::_mmPerSec, 1000 / 60.0},
          {TUnit::_mPerSec, 1 / 60.0},
          {TUnit::_inPerMin, 1000 / 25.4},
          {TUnit::_inPerSec, 1000 / 25.4 / 60}},
         1e-14},
    };
    return velocities;
}

const std::vector<TQuantity>& Pressures() {
    // The standard atmosphere fixes 1013.25 hPa = 760 mmHg. An inHg is 25.4 mmHg, so 760 mmHg is
    // 760 / 25.4 ≈ 29.92 inHg.
    static const std::vector<TQuantity> pressures{
        {"standard atmosphere",
         {{TUnit::_hPa, 1013.25}, {TUnit::_mmHg, 760}, {TUnit::_inHg, 760 / 25.4}},
         1e-11},
        {"one mmHg",
         {{TUnit::_hPa, 1.333223684}, {TUnit::_mmHg, 1}, {TUnit::_inHg, 1 / 25.4}},
         1e-9},
    };
    return pressures;
}

const std::vector<TQuantity>& Temperatures() {
    // Uses °F = °C × 9 / 5 + 32, so 100 °C gives 180 + 32 = 212. At -40 the two scales agree, so a
    // missing or doubled offset shows up there.
    static const std::vector<TQuantity> temperatures{
        {"boiling water", {{TUnit::_st_C, 100}, {TUnit::_st_F, 212}}, 1e-14},
        {"freezing water", {{TUnit::_st_C, 0}, {TUnit::_st_F, 32}}, 1e-14},
        {"minus forty", {{TUnit::_st_C, -40}, {TUnit::_st_F, -40}}, 1e-14},
        {"workshop", {{TUnit::_st_C, 20}, {TUnit::_st_F, 68}}, 1e-14},
    };
    return temperatures;
}

const std::vector<TQuantity>& Times() {
    // Ninety minutes is 5400 s. The test of the first converter feeds 5400 directly as the main
    // value, because seconds is its main time unit.
    static const std::vector<TQuantity> times{
        {"ninety minutes",
         {{TUnit::_milisec, 5.4e6}, {TUnit::_sec, 5400}, {TUnit::_min, 90}, {TUnit::_hour, 1.5}},
         1e-14},
    };
    return times;
}

// Returns the number written in the given unit, searching the entries in order.
double ValueIn(const TQuantity& quantity, TUnit unit) {
    const auto it = std::find_if(quantity.Values.begin(), quantity.Values.end(),
                                 [unit](const TUnitValue& v) { return v.Unit == unit; });
    EXPECT_NE(it, quantity.Values.end());
    return it->Value;
}

void ExpectClose(double actual, double expected, double relative, const std::string& what,
                 double absolute = 0.0) {
    // The allowed error is relative × |expected|, raised to the absolute floor when one is passed.
    // The 1e-300 floor keeps the tolerance positive when the expected value is 0 and no floor is
    // given, as for freezing water in °C. In that case the check is in effect an exact comparison.
    const double tolerance = std::max({std::fabs(expected) * relative, absolute, 1e-300});
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

using TConvert = double (*)(const TUnitConverterBase&, TUnit, double);

// Every unit value of every quantity from the main unit and back, through the named
// operations and through UniversalConversion.
void CheckFamily(const TUnitConverterBase& converter, const std::vector<TQuantity>& quantities,
                 TUnit mainUnit, TConvert toDisplay, TConvert toMain) {
    // The main-unit value of each quantity is the reference. It is converted into every unit, and
    // each unit's value is converted back to it. The main unit's own entry is included, so there
    // the conversion must be the identity.
    for (const TQuantity& quantity : quantities) {
        const double main = ValueIn(quantity, mainUnit);
        for (const TUnitValue& v : quantity.Values) {
            // UnitNumber gives the numeric unit code, so a failure reads like "one inch in unit
            // N".
            const std::string what =
                std::string(quantity.Name) + " in unit " + std::to_string(UnitNumber(v.Unit));
            ExpectClose(toDisplay(converter, v.Unit, main), v.Value, quantity.Tolerance, what);
            ExpectClose(toMain(converter, v.Unit, v.Value), main, quantity.Tolerance, what);
            // The universal entry points must give the same numbers as the named per-family
            // methods, in both directions.
            ExpectClose(converter.UniversalConversion(v.Unit, main), v.Value, quantity.Tolerance,
                        what);
            ExpectClose(converter.UniversalConversionToMainUnit(v.Unit, v.Value), main,
                        quantity.Tolerance, what);
        }
    }
}

// Captureless lambdas convert to the plain function pointer TConvert. This lets CheckFamily take
// any family's pair of methods without a template.
const TConvert kDistance = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertDistance(u, x);
};
const TConvert kDistanceToMain = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertDistanceToMainUnit(u, x);
};
const TConvert kAngle = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertAngle(u, x);
};
const TConvert kAngleToMain = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertAngleToMainUnit(u, x);
};
const TConvert kVelocity = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertVelocity(u, x);
};
const TConvert kVelocityToMain = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertVelocityToMainUnit(u, x);
};
const TConvert kPressure = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertPressure(u, x);
};
const TConvert kPressureToMain = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertPressureToMainUnit(u, x);
};
const TConvert kTemperature = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertTemperature(u, x);
};
const TConvert kTemperatureToMain = [](const TUnitConverterBase& c, TUnit u, double x) {
    return c.ConvertTemperatureToMainUnit(u, x);
};

// The main units passed here belong to the first converter: µm, rad, mm/min, hPa and °C. They
// decide which table entry is the source for each family.
TEST(UnitConverter, ConvertsEveryUnitAgainstItsDefinition) {
    const TUnitConverter converter;
    CheckFamily(converter, Lengths(), TUnit::_um, kDistance, kDistanceToMain);
    CheckFamily(converter, Angles(), TUnit::_rad, kAngle, kAngleToMain);
    CheckFamily(converter, Velocities(), TUnit::_mmPerMin, kVelocity, kVelocityToMain);
    CheckFamily(converter, Pressures(), TUnit::_hPa, kPressure, kPressureToMain);
    CheckFamily(converter, Temperatures(), TUnit::_st_C, kTemperature, kTemperatureToMain);
    // Time is checked through its named pair with 5400 s as the main value. UniversalConversion
    // rejects time units, as the failure tests show.
    for (const TQuantity& quantity : Times()) {
        for (const TUnitValue& v : quantity.Values) {
            ExpectClose(converter.ConvertTime(v.Unit, 5400), v.Value, 1e-14, quantity.Name);
            ExpectClose(converter.ConvertTimerToMainUnit(v.Unit, v.Value), 5400, 1e-14,
                        quantity.Name);
        }
    }
}

// The second converter works in mm and asec for lengths and angles, and shares the other main
// units. Its time functions are not checked here.
TEST(UnitConverter1, ConvertsEveryUnitAgainstItsDefinition) {
    const TUnitConverter1 converter;
    CheckFamily(converter, Lengths(), TUnit::_mm, kDistance, kDistanceToMain);
    CheckFamily(converter, Angles(), TUnit::_asec, kAngle, kAngleToMain);
    CheckFamily(converter, Velocities(), TUnit::_mmPerMin, kVelocity, kVelocityToMain);
    CheckFamily(converter, Pressures(), TUnit::_hPa, kPressure, kPressureToMain);
    CheckFamily(converter, Temperatures(), TUnit::_st_C, kTemperature, kTemperatureToMain);
}

// Both converters must turn 25.4 in their acceleration main unit into the same numbers.
// Per-minute-squared units scale by 60² = 3600: 1 in/s² = 3600 in/min², and 1000 mils/s² × 3600 =
// 3.6e6 mils/min². Only the display direction is checked; the round-trip test skips accelerations.
TEST(UnitConverters, ConvertAccelerationFromMillimetresPerSecondSquared) {
    // 25.4 mm/s² is one inch per second squared.
    const TUnitValue expected[] = {
        {TUnit::_mmPerSec2, 25.4},   {TUnit::_mmPerMin2, 25.4 * 3600},
        {TUnit::_mPerSec2, 0.0254},  {TUnit::_mPerMin2, 0.0254 * 3600},
        {TUnit::_inPerSec2, 1},      {TUnit::_inPerMin2, 3600},
        {TUnit::_milsPerSec2, 1000}, {TUnit::_milsPerMin2, 3.6e6},
    };
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    for (const auto& v : expected) {
        const std::string what = "unit " + std::to_string(UnitNumber(v.Unit));
        ExpectClose(converter.ConvertAcceleration(v.Unit, 25.4), v.Value, 1e-14, what);
        ExpectClose(converter1.UniversalConversion(v.Unit, 25.4), v.Value, 1e-14, what);
    }
}

// A coefficient per degree scales inversely with the size of the degree. A °F is 5/9 of a °C, so
// the per-°F coefficient is 5/9 of the per-°C one, and the 32 offset plays no part. °C is the main
// unit, so converting to it must return the input exactly.
TEST(UnitConverters, ConvertThermalExpansionByTheDegreeSize) {
    // Steel: 11.5e-6 per °C is 11.5e-6 * 5 / 9 per °F.
    const TUnitConverter1 converter;
    ExpectClose(converter.ConvertThermalExpansion(TUnit::_st_F, 11.5e-6), 11.5e-6 * 5 / 9, 1e-14,
                "to °F");
    ExpectClose(converter.ConvertThermalExpansionToMainUnit(TUnit::_st_F, 11.5e-6 * 5 / 9), 11.5e-6,
                1e-14, "from °F");
    EXPECT_EQ(converter.ConvertThermalExpansion(TUnit::_st_C, 11.5e-6), 11.5e-6);
}

TEST(UnitConverters, ConvertSlopesGivenInRadians) {
    // A slope of 1.5 mm per metre: 1500 μm/m, 1.5 mils per inch.
    const double rad = std::atan(0.0015);
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    ExpectClose(converter1.ConvertAngularErrorPerDistance(TUnit::_umPerM, rad), 1500, 1e-13, "");
    ExpectClose(converter1.ConvertAngularErrorPerDistance(TUnit::_mmPerM, rad), 1.5, 1e-13, "");
    ExpectClose(converter1.ConvertAngularErrorPerDistance(TUnit::_milsPerInch, rad), 1.5, 1e-13,
                "");
    ExpectClose(converter.ConvertAngularErrorPerDistance(TUnit::_mmPerM, rad), 1.5, 1e-13, "");
    ExpectClose(converter.ConvertAngularErrorPerDistance(TUnit::_milsPerInch, rad), 1.5, 1e-13, "");
    // No μm/m in the micrometre converter; a unit that is no slope gives 0, no failure.
    EXPECT_EQ(converter.ConvertAngularErrorPerDistance(TUnit::_umPerM, rad), 0.0);
    EXPECT_EQ(converter1.ConvertAngularErrorPerDistance(TUnit::_mm, rad), 0.0);
    EXPECT_EQ(converter.ConvertAngularErrorPerDistance(TUnit::_asec, rad), 0.0);
}

TEST(UnitConverters, RoundTripEveryUnitThroughTheMainUnit) {
    // The values cover both signs, zero, a tiny magnitude and a large one. Zero is where the °F
    // offset makes a relative check useless, hence the absolute floor below.
    const double values[] = {-98765.4321, -1.0, 0.0, 1e-6, 0.5, 1234.5678, 3.0e7};
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    const TUnitConverterBase* converters[] = {&converter, &converter1};
    for (const TUnitConverterBase* c : converters) {
        // Every unit number below kUnitCount is visited, so a newly added unit joins the round
        // trip unless a Contains check below excludes it.
        for (int number = 0; number < kUnitCount; ++number) {
            const TUnit unit = static_cast<TUnit>(number);
            if (TAccelerationUnit::Contains(unit) || TAngularErrorPerDistanceUnit::Contains(unit) ||
                TTimeUnit::Contains(unit)) {
                continue; // accelerations are display-only; slopes and times below
            }
            for (const double x : values) {
                // The value goes out to the display unit and back to the main unit. Any unit whose
                // two directions are not inverses fails here.
                const double back =
                    c->UniversalConversionToMainUnit(unit, c->UniversalConversion(unit, x));
                // °F has an offset: near zero the error is absolute.
                ExpectClose(back, x, 1e-13, "unit " + std::to_string(number), 1e-13);
            }
        }
    }
    // Time units are walked by number from First to Last, which takes their numbers to be
    // contiguous. They use the named pair because UniversalConversion fails on time units.
    for (int number = UnitNumber(TTimeUnit::First); number <= UnitNumber(TTimeUnit::Last);
         ++number) {
        const TUnit unit = static_cast<TUnit>(number);
        for (const double x : values) {
            ExpectClose(converter.ConvertTimerToMainUnit(unit, converter.ConvertTime(unit, x)), x,
                        1e-13, "time unit " + std::to_string(number));
        }
    }
}

// mm/min is the velocity main unit of both converters, so each of these calls must return its
// input bit for bit, checked with EXPECT_EQ and no tolerance.
TEST(UnitConverters, KeepFeedRatesInMillimetresPerMinuteUnchanged) {
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    for (const double feed : {0.1, 250.0, 1234.5678, 15000.0}) {
        EXPECT_EQ(converter.ConvertVelocity(TUnit::_mmPerMin, feed), feed);
        EXPECT_EQ(converter1.ConvertVelocityToMainUnit(TUnit::_mmPerMin, feed), feed);
        EXPECT_EQ(converter1.UniversalConversionToMainUnit(TUnit::_mmPerMin, feed), feed);
    }
    // A velocity entered in another unit is not 0 and not scaled by 60 twice.
    EXPECT_DOUBLE_EQ(converter1.ConvertVelocityToMainUnit(TUnit::_mmPerSec, 10), 600);
    // Dividing 600 mm/min by 60 gives 10 mm/s.
    EXPECT_DOUBLE_EQ(converter1.ConvertVelocity(TUnit::_mmPerSec, 600), 10);
}

// The second converter works in mm and asec, the first in µm and rad. So 25.4 mm = 1 inch and 1500
// µm = 1.5 mm. One arc second is 1 / kAsecPerRad ≈ 4.848136811e-6 rad, which is 4.848136811097625
// µrad.
TEST(UnitConverters, MeetTheDocumentedExamples) {
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    EXPECT_DOUBLE_EQ(converter1.ConvertDistance(TUnit::_inch, 25.4), 1.0);
    EXPECT_DOUBLE_EQ(converter.ConvertDistance(TUnit::_mm, 1500), 1.5);
    EXPECT_DOUBLE_EQ(converter1.ConvertAngle(TUnit::_urad, 1), 4.848136811097625);
    EXPECT_DOUBLE_EQ(converter.ConvertAngle(TUnit::_urad, 0.000001), 1.0);
}

// _none and _percent are identities in both directions, compared exactly.
TEST(UnitConverters, PassPlainNumbersAndHumidityUnchanged) {
    const TUnitConverter1 converter;
    for (const TUnit unit : {TUnit::_none, TUnit::_percent}) {
        EXPECT_EQ(converter.UniversalConversion(unit, 42.125), 42.125);
        EXPECT_EQ(converter.UniversalConversionToMainUnit(unit, 42.125), 42.125);
    }
}

TEST(UnitConverters, ConvertRawDeviceValues) {
    const TUnitConverter converter;
    const TUnitConverter1 converter1;
    // One least significant bit is 0.1 nm: 10 000 000 of them are one millimetre.
    EXPECT_DOUBLE_EQ(converter.ConvertLSBToM(1e7), 1e-3);
    EXPECT_DOUBLE_EQ(converter.ConvertRawValueToDistance(1e7), 1.0);
    // The second converter divides raw values by 1000 for distance, 1e4 for velocity, 10 for
    // pressure and 100 for temperature, and passes humidity through unchanged.
    EXPECT_DOUBLE_EQ(converter1.ConvertRawValueToDistance(1500), 1.5);
    EXPECT_DOUBLE_EQ(converter1.ConvertRawValueToVelocity(1e4), 1.0);
    EXPECT_DOUBLE_EQ(converter1.ConvertRawValueToPressure(10132.5), 1013.25);
    EXPECT_DOUBLE_EQ(converter1.ConvertRawValueToTemperature(2150), 21.5);
    EXPECT_DOUBLE_EQ(converter1.ConvertRawValueToHumidity(45), 45);
}

} // namespace
} // namespace kyr5
