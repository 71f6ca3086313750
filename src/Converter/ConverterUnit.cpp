/*
 * Implements the converter of the circular measurement and settings window on top of
 * TUnitConverterBase. Each Convert method switches on TUnit and calls the base's distance or angle
 * converter or its own time converter to go between the held unit and one display unit; a unit
 * outside the switch reaches AssertionFailed. Both decimal-place tables and the source path go to
 * the base at construction, and the string methods format a converted time through the base's
 * FormatValue and WithUnit.
 */
#include "Converter/ConverterUnit.h"

#include "Common/Assert.h"

namespace kyr5 {

namespace {

// Given to the base and to AssertionFailed, naming this file in their messages.
constexpr const char* kSourcePath = "Converter/ConverterUnit";

// Decimal places by unit number (see TUnit).
constexpr TDigitsTab kNormalDigits{0, 1, 3, 6, 3, 6, 1, 12, 6, 3, 0, 3, 3, 3, 5, 4, 6, 5, 6,
                                   0, 0, 0, 0, 0, 0, 0, 0,  2, 2, 2, 2, 2, 0, 0, 2, 4, 0};
// Indexed like the normal table; for each unit it gives at least as many places.
constexpr TDigitsTab kExtendedDigits{2, 4, 6, 8, 5, 8, 2, 13, 6, 4, 0, 4, 3, 4, 6, 5, 7, 6, 7,
                                     1, 1, 1, 1, 1, 1, 1, 1,  2, 2, 2, 2, 2, 0, 0, 2, 4, 0};

} // namespace

TUnitConverter::TUnitConverter() : TUnitConverterBase(kSourcePath, kNormalDigits, kExtendedDigits) {
    // Labels are loaded at construction, so values can be formatted as soon as the converter
    // exists.
    LoadLanguage(nullptr);
}

// Example: 2540 micrometres to _inch goes through UmToInch and gives 0.1.
double TUnitConverter::ConvertDistance(TUnit toUnit, double value) const {
    switch (toUnit) {
    case TUnit::_um:
        return value;
    case TUnit::_mm:
        return FDistanceConverter.UmToMM(value);
    case TUnit::_m:
        return FDistanceConverter.UMToM(value);
    case TUnit::_mils:
        return FDistanceConverter.UmToMils(value);
    case TUnit::_inch:
        return FDistanceConverter.UmToInch(value);
    default:
        // Units of other kinds, such as angle or time units, end here.
        AssertionFailed("ConvertDistance - toUnit is undefined", kSourcePath, __LINE__);
    }
}

// Inverse of ConvertDistance: 0.5 in _mm gives 500 micrometres.
double TUnitConverter::ConvertDistanceToMainUnit(TUnit fromUnit, double value) const {
    switch (fromUnit) {
    case TUnit::_um:
        return value;
    case TUnit::_mm:
        return FDistanceConverter.MMToUm(value);
    case TUnit::_m:
        return FDistanceConverter.MToUm(value);
    case TUnit::_mils:
        return FDistanceConverter.MilsToUm(value);
    case TUnit::_inch:
        return FDistanceConverter.InchToUm(value);
    default:
        AssertionFailed("ConvertDistance - toUnit is undefined", kSourcePath, __LINE__);
    }
}

// Example: pi/2 radians to _deg gives 90.
double TUnitConverter::ConvertAngle(TUnit toUnit, double value) const {
    switch (toUnit) {
    case TUnit::_asec:
        return FAngleConverter.RadToASec(value);
    case TUnit::_urad:
        return FAngleConverter.RadToURad(value);
    case TUnit::_rad:
        return value;
    case TUnit::_deg:
        return FAngleConverter.RadToDeg(value);
    default:
        AssertionFailed("ConvertAngle - toUnit is undefined", kSourcePath, __LINE__);
    }
}

double TUnitConverter::ConvertAngleToMainUnit(TUnit fromUnit, double value) const {
    switch (fromUnit) {
    // Example: 1 arc second gives 1 / 206264.806247, about 4.848e-6 radians.
    case TUnit::_asec:
        return FAngleConverter.ASecToRad(value);
    case TUnit::_urad:
        return FAngleConverter.uRadToRad(value);
    case TUnit::_rad:
        return value;
    case TUnit::_deg:
        return FAngleConverter.DegToRad(value);
    default:
        AssertionFailed("ConvertAngle - fromUnit is undefined", kSourcePath, __LINE__);
    }
}

double TUnitConverter::ConvertTime(TUnit toUnit, double value) const {
    switch (toUnit) {
    case TUnit::_milisec:
        return FTimeConverter.SecToMilisec(value);
    case TUnit::_sec:
        // Seconds are the held unit, so _sec passes the value through unchanged.
        return value;
    case TUnit::_min:
        return FTimeConverter.SecToMin(value);
    case TUnit::_hour:
        return FTimeConverter.SecToHour(value);
    default:
        AssertionFailed("ConvertTime - toUnit is undefined", kSourcePath, __LINE__);
    }
}

// Inverse of ConvertTime for the same four units.
double TUnitConverter::ConvertTimerToMainUnit(TUnit fromUnit, double value) const {
    switch (fromUnit) {
    case TUnit::_milisec:
        return FTimeConverter.MilisecToSec(value);
    case TUnit::_sec:
        return value;
    case TUnit::_min:
        return FTimeConverter.MinToSec(value);
    case TUnit::_hour:
        return FTimeConverter.HourToSec(value);
    default:
        AssertionFailed("ConvertTime - toUnit is undefined", kSourcePath, __LINE__);
    }
}

std::string TUnitConverter::TimeToStr(TUnit unit, double value) const {
    // The value is converted first, then formatted with the places the base holds for unit.
    return FormatValue(unit, ConvertTime(unit, value));
}

std::string TUnitConverter::TimeAndUnitToStr(TUnit unit, double value) const {
    // Built on TimeToStr, so the number and the label use the same unit.
    return WithUnit(TimeToStr(unit, value), unit);
}

double TUnitConverter::ConvertRawValueToDistance(double value) const {
    // ConvertLSBToM yields metres; times 1000 gives millimetres, e.g. 0.0125 m becomes 12.5 mm.
    return ConvertLSBToM(value) * 1000.0;
}

} // namespace kyr5
