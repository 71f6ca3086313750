/*
 * Implements the conversions whose main unit is the same in both converters (velocity in mm/min,
 * acceleration in mm/s², temperature in °C, pressure in hPa), plus the family dispatch and
 * ArcSin2. UniversalConversion and its inverse test which numeric range the unit falls in, family
 * by family, and forward to the matching method. Distance and angle reach the derived converter's
 * overrides through virtual calls. Most units outside a family end in AssertionFailed or
 * KYR5_ASSERT with the stored source path. ConvertVelocityToMainUnit and
 * ConvertAngularErrorPerDistance return 0 instead.
 */
#include "Converter/UnitConverterBase.h"

#include <cmath>

#include "Common/Assert.h"
#include "Converter/Utils.h"

namespace kyr5 {

// FDigitsTab starts as a copy of the normal table. The source path pointer is kept, not copied, so
// its text must outlive the converter.
TUnitConverterBase::TUnitConverterBase(const char* sourcePath, const TDigitsTab& normalDigits,
                                       const TDigitsTab& extendedDigits)
    : FDigitsTab(normalDigits), FSourcePath(sourcePath), FNormalDigits(normalDigits),
      FExtendedDigits(extendedDigits) {}

// The base knows only mm/m and mils/inch; _umPerM and every other unit give 0 unless a derived
// class overrides this.
double TUnitConverterBase::ConvertAngularErrorPerDistance(TUnit toUnit, double rad) const {
    switch (toUnit) {
    case TUnit::_mmPerM:
        return FAngleConverter.RadToMMPerM(rad);
    case TUnit::_milsPerInch:
        return FAngleConverter.RadToMilsPerInch(rad);
    default:
        return 0.0;
    }
}

// Velocities are held in mm/min: feed rates are entered and shown in mm/min by default and
// written unchanged into CNC programs, and every other unit goes through mm/s exactly
// once in each direction, so each pair round-trips.
double TUnitConverterBase::ConvertVelocity(TUnit toUnit, double value) const {
    // Computed before the switch so that every unit except mm/min is derived from the same mm/s
    // value.
    const double mmPerSec = FVelocityConverter.MMPerMinToMMPerSec(value);
    switch (toUnit) {
    case TUnit::_mmPerMin:
        return value;
    case TUnit::_mmPerSec:
        return mmPerSec;
    case TUnit::_mPerSec:
        return FVelocityConverter.MMPerSecToMPerSec(mmPerSec);
    case TUnit::_mPerMin:
        return FVelocityConverter.MMPerSecToMPerMin(mmPerSec);
    case TUnit::_inPerSec:
        return FVelocityConverter.MMPerSecToInchPerSec(mmPerSec);
    case TUnit::_inPerMin:
        return FVelocityConverter.MMPerSecToInchPerMin(mmPerSec);
    default:
        AssertionFailed("ConvertVelocity - toUnit is undefined", FSourcePath, __LINE__);
    }
}

// Unlike ConvertVelocity, the switch collects the mm/s value in a local variable and converts it
// once after the switch.
double TUnitConverterBase::ConvertVelocityToMainUnit(TUnit fromUnit, double value) const {
    double mmPerSec = 0.0;
    switch (fromUnit) {
    // mm/min is the main unit, so it is returned without passing through mm/s.
    case TUnit::_mmPerMin:
        return value;
    case TUnit::_mmPerSec:
        mmPerSec = value;
        break;
    case TUnit::_mPerSec:
        mmPerSec = FVelocityConverter.MPerSecToMMPerSec(value);
        break;
    case TUnit::_mPerMin:
        mmPerSec = FVelocityConverter.MPerMinToMMPerSec(value);
        break;
    case TUnit::_inPerSec:
        mmPerSec = FVelocityConverter.InchPerSecToMMPerSec(value);
        break;
    case TUnit::_inPerMin:
        mmPerSec = FVelocityConverter.InchPerMinToMMPerSec(value);
        break;
    default:
        return 0.0;
    }
    // Every other velocity unit is first brought to mm/s and then converted to mm/min exactly
    // once.
    return FVelocityConverter.MMPerSecToMMPerMin(mmPerSec);
}

double TUnitConverterBase::ConvertAcceleration(TUnit toUnit, double value) const {
    // The value is in mm/s². There is no inverse method, so UniversalConversionToMainUnit rejects
    // accelerations.
    const TAccelerationConverter& a = FAccelerationConverter;
    switch (toUnit) {
    case TUnit::_mmPerSec2:
        return value;
    case TUnit::_mmPerMin2:
        return a.MMPerSec2ToMMPerMin2(value);
    case TUnit::_mPerSec2:
        return a.MMPerSec2ToMPerSec2(value);
    case TUnit::_mPerMin2:
        return a.MMPerSec2ToMPerMin2(value);
    case TUnit::_inPerSec2:
        return a.MMPerSec2ToInchPerSec2(value);
    case TUnit::_inPerMin2:
        return a.MMPerSec2ToInchPerMin2(value);
    case TUnit::_milsPerSec2:
        return a.MMPerSec2ToMilsPerSec2(value);
    case TUnit::_milsPerMin2:
        return a.MMPerSec2ToMilsPerMin2(value);
    default:
        AssertionFailed("ConvertAcceleration - toUnit is undefined", FSourcePath, __LINE__);
    }
}

double TUnitConverterBase::ConvertTemperature(TUnit toUnit, double value) const {
    KYR5_ASSERT(TTemperatureUnit::Contains(toUnit), "ConvertTemperature - toUnit is undefined",
                FSourcePath);
    // Only _st_F changes the value: 20 °C becomes 20 * 1.8 + 32 = 68 °F.
    return toUnit == TUnit::_st_F ? FTemperatureConverter.C2F(value) : value;
}

double TUnitConverterBase::ConvertTemperatureToMainUnit(TUnit fromUnit, double value) const {
    KYR5_ASSERT(TTemperatureUnit::Contains(fromUnit), "ConvertTemperature - toUnit is undefined",
                FSourcePath);
    // Inverse of ConvertTemperature: (68 - 32) / 1.8 = 20 °C.
    return fromUnit == TUnit::_st_F ? FTemperatureConverter.F2C(value) : value;
}

double TUnitConverterBase::ConvertThermalExpansion(TUnit toUnit, double value) const {
    KYR5_ASSERT(TTemperatureUnit::Contains(toUnit), "ConvertTemperature - toUnit is undefined",
                FSourcePath);
    // Coefficients scale by the degree size alone, so 1.8e-5 per °C becomes 1e-5 per °F.
    return toUnit == TUnit::_st_F ? FTemperatureConverter.ThermalExpansionC2F(value) : value;
}

double TUnitConverterBase::ConvertThermalExpansionToMainUnit(TUnit fromUnit, double value) const {
    KYR5_ASSERT(TTemperatureUnit::Contains(fromUnit), "ConvertTemperature - toUnit is undefined",
                FSourcePath);
    // Example: 1e-5 per °F times 1.8 gives 1.8e-5 per °C.
    return fromUnit == TUnit::_st_F ? FTemperatureConverter.ThermalExpansionF2C(value) : value;
}

double TUnitConverterBase::ConvertPressure(TUnit toUnit, double value) const {
    switch (toUnit) {
    case TUnit::_hPa:
        return value;
    case TUnit::_mmHg:
        // 1013.25 hPa divided by kHPaPerMmHg gives about 760 mmHg.
        return FPressureConverter.hPaTommHg(value);
    case TUnit::_inHg:
        return FPressureConverter.hPaToinHg(value);
    default:
        AssertionFailed("ConvertPressure - toUnit is undefined", FSourcePath, __LINE__);
    }
}

// Inverse of ConvertPressure: 760 mmHg times kHPaPerMmHg gives back about 1013.25 hPa.
double TUnitConverterBase::ConvertPressureToMainUnit(TUnit fromUnit, double value) const {
    switch (fromUnit) {
    case TUnit::_hPa:
        return value;
    case TUnit::_mmHg:
        return FPressureConverter.mmHgTohPa(value);
    case TUnit::_inHg:
        return FPressureConverter.inHgTohPa(value);
    default:
        AssertionFailed("ConvertPressure - toUnit is undefined", FSourcePath, __LINE__);
    }
}

double TUnitConverterBase::UniversalConversion(TUnit toUnit, double value) const {
    // These two units carry no conversion. The family checks below test disjoint number ranges, so
    // their order does not change the result.
    if (toUnit == TUnit::_none || toUnit == TUnit::_percent) {
        return value;
    }
    if (TDistanceUnit::Contains(toUnit)) {
        return ConvertDistance(toUnit, value);
    }
    if (TAngleUnit::Contains(toUnit)) {
        return ConvertAngle(toUnit, value);
    }
    if (TVelocityUnit::Contains(toUnit)) {
        return ConvertVelocity(toUnit, value);
    }
    if (TAccelerationUnit::Contains(toUnit)) {
        return ConvertAcceleration(toUnit, value);
    }
    if (TTemperatureUnit::Contains(toUnit)) {
        return ConvertTemperature(toUnit, value);
    }
    // Slopes (10 to 12) and times (32 to 35) belong to no tested family, so they reach this
    // assertion.
    KYR5_ASSERT(TPressureUnit::Contains(toUnit), "UniversalConversion - toUnit is undefined",
                FSourcePath);
    return ConvertPressure(toUnit, value);
}

double TUnitConverterBase::UniversalConversionToMainUnit(TUnit fromUnit, double value) const {
    if (fromUnit == TUnit::_none || fromUnit == TUnit::_percent) {
        return value;
    }
    if (TDistanceUnit::Contains(fromUnit)) {
        return ConvertDistanceToMainUnit(fromUnit, value);
    }
    if (TAngleUnit::Contains(fromUnit)) {
        return ConvertAngleToMainUnit(fromUnit, value);
    }
    if (TVelocityUnit::Contains(fromUnit)) {
        return ConvertVelocityToMainUnit(fromUnit, value);
    }
    // Checked before temperature, so an acceleration fails here instead of at the pressure
    // assertion.
    KYR5_ASSERT(!TAccelerationUnit::Contains(fromUnit),
                "UniversalConversion - acceleration converter is undefined", FSourcePath);
    if (TTemperatureUnit::Contains(fromUnit)) {
        return ConvertTemperatureToMainUnit(fromUnit, value);
    }
    KYR5_ASSERT(TPressureUnit::Contains(fromUnit), "UniversalConversion - fromUnit is undefined",
                FSourcePath);
    return ConvertPressureToMainUnit(fromUnit, value);
}

double TUnitConverterBase::ArcSin2(double value) const {
    using enum TDoubleRelationship;
    // If either comparison fails, the method returns 0 before asin is reached.
    if (!TUtils::CompareDoubleValues(GreaterOrEqual, -1.0, value) ||
        !TUtils::CompareDoubleValues(LessOrEqualValue, 1.0, value)) {
        return 0.0;
    }
    // A value within the tolerance beyond a bound is that bound, not an arithmetic error.
    const double result = std::asin(std::fmax(-1.0, std::fmin(1.0, value)));
    // The finiteness check means callers never receive NaN from this method.
    return std::isfinite(result) ? result : 0.0;
}

} // namespace kyr5
