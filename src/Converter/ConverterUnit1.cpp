/*
 * Supplies the distance and angle arithmetic for the converter whose main units are millimetres
 * and arc seconds. The shared base handles the other families, the labels and the decimal places.
 * The constructor passes this file's source path and two decimal-place tables to the base, then
 * loads the English labels. Each Convert method switches on the unit and calls one method of the
 * base's distance or angle converter, and the ...ToMainUnit forms are the inverses.
 */
#include "Converter/ConverterUnit1.h"

#include "Common/Assert.h"
#include "Common/Format.h"

namespace kyr5 {

namespace {

constexpr const char* kSourcePath = "Converter/ConverterUnit1";

// Decimal places by unit number (see TUnit).
constexpr TDigitsTab kNormalDigits{2, 1, 4, 6, 2, 6, 1, 0, 0, 3, 0, 0, 0, 3, 5, 4, 6, 5, 6,
                                   2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0};
// Each entry is at least the matching entry of kNormalDigits; the base switches to this table
// through SetExtendedPrecision.
constexpr TDigitsTab kExtendedDigits{4, 4, 7, 8, 4, 8, 2, 1, 0, 4, 0, 0, 0, 4, 6, 5, 7, 6, 7,
                                     3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0};

} // namespace

TUnitConverter1::TUnitConverter1()
    : TUnitConverterBase(kSourcePath, kNormalDigits, kExtendedDigits) {
    // Labels are filled at construction, so UnitToStr has English text before any language is
    // loaded.
    LoadLanguage(nullptr);
}

// The value is in millimetres, so _mm returns it unchanged. Example: 25.4 mm to _inch gives
// MMToInch(25.4) = 1.
double TUnitConverter1::ConvertDistance(TUnit toUnit, double value) const {
    switch (toUnit) {
    case TUnit::_um:
        return FDistanceConverter.MMToUm(value);
    case TUnit::_mm:
        return value;
    case TUnit::_m:
        return FDistanceConverter.MMToM(value);
    case TUnit::_mils:
        return FDistanceConverter.MMToMils(value);
    case TUnit::_inch:
        return FDistanceConverter.MMToInch(value);
    default:
        AssertionFailed("ConvertDistance - toUnit is undefined", kSourcePath, __LINE__);
    }
}

// Inverse of ConvertDistance: 1 inch gives InchToMM(1) = 25.4 mm.
double TUnitConverter1::ConvertDistanceToMainUnit(TUnit fromUnit, double value) const {
    switch (fromUnit) {
    case TUnit::_um:
        return FDistanceConverter.UmToMM(value);
    case TUnit::_mm:
        return value;
    case TUnit::_m:
        return FDistanceConverter.MToMM(value);
    case TUnit::_mils:
        return FDistanceConverter.MilsToMM(value);
    case TUnit::_inch:
        return FDistanceConverter.InchToMM(value);
    default:
        AssertionFailed("ConvertDistance - toUnit is undefined", kSourcePath, __LINE__);
    }
}

// The value is in arc seconds, so _asec passes it through.
double TUnitConverter1::ConvertAngle(TUnit toUnit, double value) const {
    switch (toUnit) {
    case TUnit::_asec:
        return value;
    case TUnit::_urad:
        return FAngleConverter.ASecTouRad(value);
    case TUnit::_rad:
        return FAngleConverter.ASecToRad(value);
    case TUnit::_deg:
        return FAngleConverter.ASecToDeg(value);
    default:
        AssertionFailed("ConvertAngle - toUnit is undefined", kSourcePath, __LINE__);
    }
}

double TUnitConverter1::ConvertAngleToMainUnit(TUnit fromUnit, double value) const {
    switch (fromUnit) {
    case TUnit::_asec:
        return value;
    case TUnit::_urad:
        return FAngleConverter.uRadToASec(value);
    case TUnit::_rad:
        return FAngleConverter.RadToASec(value);
    case TUnit::_deg:
        return FAngleConverter.DegToASec(value);
    default:
        AssertionFailed("ConvertAngle - fromUnit is undefined", kSourcePath, __LINE__);
    }
}

double TUnitConverter1::ConvertAngularErrorPerDistance(TUnit toUnit, double rad) const {
    if (toUnit == TUnit::_umPerM) {
        // μm/m is a thousand times mm/m, so 0.5 mm/m is written as 500.
        return FAngleConverter.RadToMMPerM(rad) * 1000.0;
    }
    return TUnitConverterBase::ConvertAngularErrorPerDistance(toUnit, rad);
}

// Three decimals match what angularErrorPerDistanceDecimals reports for every unit.
std::string TUnitConverter1::angularErrorPerDistanceToStr(TUnit unit, double rad) const {
    return Format("%.3f", ConvertAngularErrorPerDistance(unit, rad));
}

int TUnitConverter1::angularErrorPerDistanceDecimals(TUnit) const {
    return 3;
}

// Divides by 1000: a raw 2500 becomes 2.5.
double TUnitConverter1::ConvertRawValueToDistance(double value) const {
    return value / 1000.0;
}

} // namespace kyr5
