/*
 * Maps unit numbers to TUnit values and to their translation keys and English label texts, using
 * one table in enum order.
 */
#include "Converter/Unit.h"

namespace kyr5 {

namespace {

// Indexed by the unit's number.
constexpr std::array<TUnitLabel, kUnitCount> kLabels{{
    {"", ""},
    {"DistanceUmUnit", "\u00B5m"},
    {"DistanceMmUnit", "mm"},
    {"DistanceMUnit", "m"},
    {"DistanceMilsUnit", "mils"},
    {"DistanceInchUnit", "inch"},
    {"AngleAsecUnit", "asec"},
    {"AngleUradUnit", "\u03BCrad"},
    {"AngleRadUnit", "rad"},
    {"AngleDegUnit", "\u00B0"},
    {"AngleuMPerMUnit", "\u03BCm/m"},
    {"AngleMMPerMUnit", "mm/m"},
    {"AngleMilsPerInchUnit", "mils/inch"},
    {"VelocityMmSUnit", "mm/s"},
    {"VelocityMSUnit", "m/s"},
    {"VelocityMmMinUnit", "mm/min"},
    {"VelocityMMinUnit", "m/min"},
    {"VelocityInSUnit", "in/s"},
    {"VelocityInMinUnit", "in/min"},
    {"AccelerationMms2Unit", "mm/s\u00B2"},
    {"AccelerationMmMin2Unit", "mm/min\u00B2"},
    {"AccelerationMs2Unit", "m/s\u00B2"},
    {"AccelerationMMin2Unit", "m/min\u00B2"},
    {"AccelerationIns2Unit", "in/s\u00B2"},
    {"AccelerationInMin2Unit", "in/min\u00B2"},
    {"AccelerationMilss2Unit", "mils/s\u00B2"},
    {"AccelerationMilsMin2Unit", "mils_min\u00B2"},
    {"TemperatureCelsiusUnit", "\u00B0C"},
    {"TemperatureFahrenheitUnit", "\u00B0F"},
    {"PressureHPaUnit", "hPa"},
    {"PressureMmHgUnit", "mmHg"},
    {"PressureInHgUnit", "inHg"},
    {"MilisecUnit", "ms"},
    {"SececUnit", "s"},
    {"MinUnit", "min"},
    {"HourUnit", "h"},
    {"HumidityUnit", "%"},
}};

} // namespace

// Accepts exactly 0 to kUnitCount - 1, so a number read from a file that names no unit gives
// nullopt rather than an out-of-range enum value.
std::optional<TUnit> UnitFromNumber(int number) {
    if (number < 0 || number >= kUnitCount) {
        return std::nullopt;
    }
    return static_cast<TUnit>(number);
}

const TUnitLabel& UnitLabel(TUnit unit) {
    // A function-local static, so the reference returned for an invalid unit stays valid after the
    // call.
    static constexpr TUnitLabel kNoLabel{"", ""};
    // IsValidUnit checks only the upper bound, since the uint8_t underlying type cannot be
    // negative.
    return IsValidUnit(unit) ? kLabels[static_cast<std::size_t>(UnitNumber(unit))] : kNoLabel;
}

} // namespace kyr5
