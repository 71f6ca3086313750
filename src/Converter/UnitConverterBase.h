#pragma once

#include <string>

#include "Converter/AccelerationConverter.h"
#include "Converter/AngleConverter.h"
#include "Converter/DistanceConverter.h"
#include "Converter/PressureConverter.h"
#include "Converter/TemperatureConverter.h"
#include "Converter/Unit.h"
#include "Converter/VelocityConverter.h"

namespace kyr5 {

class TLang;

// What both unit converters share: the quantities whose main unit is the same in both
// (velocity in mm/min, acceleration in mm/s², temperature in °C, pressure in hPa), the
// dispatch on a unit's family, the labels, the decimal places per unit and the text forms.
// The converters differ in their main units of distance and angle, which they supply.
//
// Every operation with a unit outside its family is a programming error and fails with an
// assertion naming the operation and the converter's source path.
class TUnitConverterBase {
public:
    virtual ~TUnitConverterBase() = default;

    virtual double ConvertDistance(TUnit toUnit, double value) const = 0;
    virtual double ConvertDistanceToMainUnit(TUnit fromUnit, double value) const = 0;
    virtual double ConvertAngle(TUnit toUnit, double value) const = 0;
    virtual double ConvertAngleToMainUnit(TUnit fromUnit, double value) const = 0;
    // A slope given in radians as μm/m, mm/m or mils/inch; 0 for any other unit.
    virtual double ConvertAngularErrorPerDistance(TUnit toUnit, double rad) const;

    double ConvertVelocity(TUnit toUnit, double value) const;
    // 0 for a unit outside the velocity family.
    double ConvertVelocityToMainUnit(TUnit fromUnit, double value) const;
    // Display direction only: accelerations are never entered.
    double ConvertAcceleration(TUnit toUnit, double value) const;
    double ConvertTemperature(TUnit toUnit, double value) const;
    double ConvertTemperatureToMainUnit(TUnit fromUnit, double value) const;
    double ConvertThermalExpansion(TUnit toUnit, double value) const;
    double ConvertThermalExpansionToMainUnit(TUnit fromUnit, double value) const;
    double ConvertPressure(TUnit toUnit, double value) const;
    double ConvertPressureToMainUnit(TUnit fromUnit, double value) const;

    // Dispatch on the unit's family; _none and _percent pass the value unchanged. Slopes
    // and times are not handled here.
    double UniversalConversion(TUnit toUnit, double value) const;
    double UniversalConversionToMainUnit(TUnit fromUnit, double value) const;

    // Convert from the main unit, then write with the unit's decimal places and the
    // process-wide decimal separator. The ...AndUnitToStr forms append a blank and the label.
    std::string DistanceToStr(TUnit unit, double value) const;
    std::string DistanceAndUnitToStr(TUnit unit, double value) const;
    std::string AngleToStr(TUnit unit, double value) const;
    std::string AngleAndUnitToStr(TUnit unit, double value) const;
    std::string VelocityToStr(TUnit unit, double value) const;
    std::string VelocityAndUnitToStr(TUnit unit, double value) const;
    std::string AccelerationToStr(TUnit unit, double value) const;
    std::string AccelerationAndUnitToStr(TUnit unit, double value) const;
    std::string TemperatureToStr(TUnit unit, double value) const;
    std::string TemperatureAndUnitToStr(TUnit unit, double value) const;
    std::string PressureToStr(TUnit unit, double value) const;
    std::string PressureAndUnitToStr(TUnit unit, double value) const;
    virtual std::string angularErrorPerDistanceToStr(TUnit unit, double rad) const;
    std::string angularErrorPerDistanceAndUnitToStr(TUnit unit, double rad) const;
    // The decimals a slope is written with in the unit.
    virtual int angularErrorPerDistanceDecimals(TUnit unit) const;
    // "value ± U" (UncertaintyText.h): a distance or an angle and its expanded uncertainty,
    // both in the main unit; a slope and the angle whose slope is its expanded uncertainty,
    // radians.
    std::string DistanceWithUncertaintyToStr(TUnit unit, double value, double u) const;
    std::string AngleWithUncertaintyToStr(TUnit unit, double value, double u) const;
    std::string angularErrorPerDistanceWithUncertaintyToStr(TUnit unit, double rad,
                                                            double uRad) const;
    std::string HumidityToStr(double value) const;
    // The humidity and "%" with no blank between.
    std::string HumidityAndUnitToStr(double value) const;
    // Slopes and times are written unconverted.
    std::string UniversalConversionToStr(TUnit unit, double value) const;
    std::string UniversalConversionToUnitStr(TUnit unit, double value) const;

    // The unit's label; empty for _none and for a number that names no unit.
    std::string UnitToStr(TUnit unit) const;

    void SetPrecision(int precision, TUnit unit);
    int GetPrecision(TUnit unit) const;
    // Loads the extended table of decimal places when true, the normal one when false.
    void SetExtendedPrecision(bool Value);
    bool ExtendedPrecision() const { return FExtendedPrecision; }

    // Fills the labels from the language, each key falling back to its English text;
    // nullptr gives the English texts.
    void LoadLanguage(const TLang* lang);

    // The arcsine when value lies in [-1, 1] within the tolerance of CompareDoubleValues
    // (a value just outside counts as the bound), otherwise 0.
    double ArcSin2(double value) const;

    // Raw device values. One least significant bit of a raw length is 0.1 nm.
    double ConvertLSBToM(double value) const { return value * 1e-10; }
    virtual double ConvertRawValueToDistance(double value) const = 0;
    double ConvertRawValueToVelocity(double value) const { return ConvertLSBToM(value) * 1e6; }
    double ConvertRawValueToPressure(double value) const { return value / 10.0; }
    double ConvertRawValueToTemperature(double value) const { return value / 100.0; }
    double ConvertRawValueToHumidity(double value) const { return value; }

protected:
    TUnitConverterBase(const char* sourcePath, const TDigitsTab& normalDigits,
                       const TDigitsTab& extendedDigits);

    // Whether this converter shows a label for the unit at all.
    virtual bool HasLabel(TUnit unit) const { return true; }
    // The value written with the unit's decimal places; _none in the general form.
    std::string FormatValue(TUnit unit, double value) const;
    std::string WithUnit(const std::string& text, TUnit unit) const;
    const char* SourcePath() const { return FSourcePath; }

    TUnitString FUnitString;
    TDistanceConverter FDistanceConverter;
    TAngleConverter FAngleConverter;
    TVelocityConverter FVelocityConverter;
    TAccelerationConverter FAccelerationConverter;
    TPressureConverter FPressureConverter;
    TTemperatureConverter FTemperatureConverter;
    bool FExtendedPrecision = false;
    TDigitsTab FDigitsTab{};

private:
    const char* FSourcePath;
    TDigitsTab FNormalDigits;
    TDigitsTab FExtendedDigits;
};

} // namespace kyr5
