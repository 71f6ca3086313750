// The arithmetic classes against values derived from the unit definitions.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "Converter/AccelerationConverter.h"
#include "Converter/AngleConverter.h"
#include "Converter/DistanceConverter.h"
#include "Converter/PressureConverter.h"
#include "Converter/TemperatureConverter.h"
#include "Converter/TimeConverter.h"
#include "Converter/VelocityConverter.h"

namespace kyr5 {
namespace {

// Pi from <numbers>, used for the expected values of radian and arc-second conversions.
constexpr double kPi = std::numbers::pi;

// One conversion check. The name is printed when the check fails, since all cases run in one loop.
struct TArithmeticCase {
    const char* Name;
    double Actual;
    double Expected;
    double Tolerance; // relative
};

// Each converter method is tested with one input whose result follows exactly from the unit
// definitions: 25.4 mm per inch, a mil as a thousandth of an inch, 3600 arc seconds per degree,
// 180 degrees per pi radians, and 1013.25 hPa for 760 mmHg.
TEST(ArithmeticConverters, MatchTheUnitDefinitions) {
    const TDistanceConverter d;
    const TAngleConverter a;
    const TVelocityConverter v;
    const TAccelerationConverter acc;
    const TPressureConverter p;
    const TTemperatureConverter t;
    const TTimeConverter time;
    // For example, 0.001 times 180 times 3600 over pi is about 206.26 arc seconds.
    const double mrad = 0.001; // one millimetre per metre, nearly
    // Tolerances are 1e-15 for pure scale factors and looser, 1e-13 to 1e-9, where pi, tan or atan
    // round-trips, or a rounded reference value like 1.333223684, add error. For example, C2F(37)
    // is 37 times 9/5 plus 32, giving 98.6. ThermalExpansionC2F(9e-6) is 5e-6, because a
    // coefficient per degree F is 5/9 of one per degree C.
    const TArithmeticCase cases[] = {
        {"InchToMM", d.InchToMM(2), 50.8, 1e-15},
        {"MToMM", d.MToMM(0.25), 250, 1e-15},
        {"InchToUm", d.InchToUm(0.001), 25.4, 1e-15},
        {"MToUm", d.MToUm(1.5e-3), 1500, 1e-15},
        {"MilsToMM", d.MilsToMM(1000), 25.4, 1e-15},
        {"MilsToUm", d.MilsToUm(1), 25.4, 1e-15},
        {"MMToInch", d.MMToInch(127), 5, 1e-15},
        {"MMToM", d.MMToM(2500), 2.5, 1e-15},
        {"MMToMils", d.MMToMils(25.4), 1000, 1e-15},
        {"MMToUm", d.MMToUm(0.0015), 1.5, 1e-15},
        {"UmToInch", d.UmToInch(50800), 2, 1e-15},
        {"UMToM", d.UMToM(3e6), 3, 1e-15},
        {"UmToMils", d.UmToMils(254), 10, 1e-15},
        {"UmToMM", d.UmToMM(1500), 1.5, 1e-15},
        {"ASecToDeg", a.ASecToDeg(5400), 1.5, 1e-15},
        {"DegToASec", a.DegToASec(0.5), 1800, 1e-15},
        {"ASecToRad", a.ASecToRad(648000), kPi, 1e-11},
        {"RadToASec", a.RadToASec(kPi / 2), 324000, 1e-11},
        {"ASecTouRad", a.ASecTouRad(3600), kPi / 180 * 1e6, 1e-11},
        {"uRadToASec", a.uRadToASec(kPi / 180 * 1e6), 3600, 1e-11},
        {"DegToRad", a.DegToRad(90), kPi / 2, 1e-15},
        {"RadToDeg", a.RadToDeg(kPi / 4), 45, 1e-15},
        {"RadToURad", a.RadToURad(2e-6), 2, 1e-15},
        {"uRadToRad", a.uRadToRad(5), 5e-6, 1e-15},
        {"RadToMMPerM", a.RadToMMPerM(std::atan(0.002)), 2, 1e-13},
        {"MMPerMToRad", a.MMPerMToRad(2), std::atan(0.002), 1e-15},
        {"RadToMilsPerInch", a.RadToMilsPerInch(std::atan(0.0005)), 0.5, 1e-13},
        {"MilsPerInchToRad", a.MilsPerInchToRad(0.5), std::atan(0.0005), 1e-15},
        // One milliradian in arc seconds is a slope of tan(0.001) m per metre.
        {"ASecToMMPerM", a.ASecToMMPerM(mrad * 180 * 3600 / kPi), std::tan(mrad) * 1000, 1e-11},
        {"MMPerMToASec", a.MMPerMToASec(1), std::atan(0.001) * 180 * 3600 / kPi, 1e-11},
        {"MMPerMinToMMPerSec", v.MMPerMinToMMPerSec(1524), 25.4, 1e-15},
        {"MMPerSecToMMPerMin", v.MMPerSecToMMPerMin(25.4), 1524, 1e-15},
        {"MMPerSecToMPerSec", v.MMPerSecToMPerSec(250), 0.25, 1e-15},
        {"MPerSecToMMPerSec", v.MPerSecToMMPerSec(0.25), 250, 1e-15},
        {"MMPerSecToMPerMin", v.MMPerSecToMPerMin(50), 3, 1e-15},
        {"MPerMinToMMPerSec", v.MPerMinToMMPerSec(3), 50, 1e-15},
        {"MMPerSecToInchPerSec", v.MMPerSecToInchPerSec(50.8), 2, 1e-15},
        {"InchPerSecToMMPerSec", v.InchPerSecToMMPerSec(2), 50.8, 1e-15},
        {"MMPerSecToInchPerMin", v.MMPerSecToInchPerMin(25.4), 60, 1e-15},
        {"InchPerMinToMMPerSec", v.InchPerMinToMMPerSec(60), 25.4, 1e-15},
        {"MMPerSec2ToMMPerMin2", acc.MMPerSec2ToMMPerMin2(1), 3600, 1e-15},
        {"MMPerSec2ToMPerSec2", acc.MMPerSec2ToMPerSec2(9806.65), 9.80665, 1e-15},
        {"MMPerSec2ToMPerMin2", acc.MMPerSec2ToMPerMin2(1000), 3600, 1e-15},
        {"MMPerSec2ToInchPerSec2", acc.MMPerSec2ToInchPerSec2(25.4), 1, 1e-15},
        {"MMPerSec2ToInchPerMin2", acc.MMPerSec2ToInchPerMin2(25.4), 3600, 1e-15},
        {"MMPerSec2ToMilsPerSec2", acc.MMPerSec2ToMilsPerSec2(0.0254), 1, 1e-15},
        {"MMPerSec2ToMilsPerMin2", acc.MMPerSec2ToMilsPerMin2(0.0254), 3600, 1e-15},
        {"hPaTommHg", p.hPaTommHg(1013.25), 760, 1e-11},
        {"mmHgTohPa", p.mmHgTohPa(1), 1.333223684, 1e-9},
        {"hPaToinHg", p.hPaToinHg(1013.25), 760 / 25.4, 1e-11},
        {"inHgTohPa", p.inHgTohPa(760 / 25.4), 1013.25, 1e-11},
        {"C2F", t.C2F(37), 98.6, 1e-15},
        {"F2C", t.F2C(98.6), 37, 1e-14},
        {"ThermalExpansionC2F", t.ThermalExpansionC2F(9e-6), 5e-6, 1e-15},
        {"ThermalExpansionF2C", t.ThermalExpansionF2C(5e-6), 9e-6, 1e-15},
        {"SecToMilisec", time.SecToMilisec(1.25), 1250, 1e-15},
        {"MilisecToSec", time.MilisecToSec(1250), 1.25, 1e-15},
        {"SecToMin", time.SecToMin(90), 1.5, 1e-15},
        {"MinToSec", time.MinToSec(1.5), 90, 1e-15},
        {"SecToHour", time.SecToHour(5400), 1.5, 1e-15},
        {"HourToSec", time.HourToSec(1.5), 5400, 1e-15},
    };
    // The allowed error scales with the expected value; 50.8 at 1e-15 allows about 5e-14. A zero
    // expected value would demand exact equality, and no case has one.
    for (const auto& c : cases) {
        EXPECT_NEAR(c.Actual, c.Expected, std::fabs(c.Expected) * c.Tolerance) << c.Name;
    }
}

} // namespace
} // namespace kyr5
