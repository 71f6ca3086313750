// The text side of the unit converters: labels, decimal places and the ...ToStr forms.
#include "Common/Assert.h"
#include "Common/DecimalSeparator.h"
#include "Converter/FixedText.h"
#include "Converter/UncertaintyText.h"
#include "Converter/UnitConverterBase.h"
#include "Lang/Lang.h"

namespace kyr5 {

namespace {

// Significant digits of a formatted value.
constexpr int kSignificantDigits = 14;

// Position of a unit in the per-unit tables FUnitString and FDigitsTab, taken straight from its
// UnitNumber.
std::size_t Index(TUnit unit) {
    return static_cast<std::size_t>(UnitNumber(unit));
}

} // namespace

// The _none unit has no decimal count of its own, so it gets the general float form. Every other
// unit is fixed to its decimals from GetPrecision, with at most 14 significant digits. Both forms
// use the current decimal separator.
std::string TUnitConverterBase::FormatValue(TUnit unit, double value) const {
    if (unit == TUnit::_none) {
        return FloatToGeneral(value, DecimalSeparator());
    }
    return FloatToFixedPrecision(value, kSignificantDigits, GetPrecision(unit), DecimalSeparator());
}

// Joins with one space. A unit with an empty label, because it is invalid or unlabelled, still
// gets the space, so the text ends in a trailing blank.
std::string TUnitConverterBase::WithUnit(const std::string& text, TUnit unit) const {
    return text + " " + UnitToStr(unit);
}

// Each ...ToStr pair below follows one pattern: convert with the matching Convert... method, then
// format at the target unit's decimals. The ...AndUnitToStr form appends the label through
// WithUnit.
std::string TUnitConverterBase::DistanceToStr(TUnit unit, double value) const {
    return FormatValue(unit, ConvertDistance(unit, value));
}

std::string TUnitConverterBase::DistanceAndUnitToStr(TUnit unit, double value) const {
    return WithUnit(DistanceToStr(unit, value), unit);
}

std::string TUnitConverterBase::AngleToStr(TUnit unit, double value) const {
    return FormatValue(unit, ConvertAngle(unit, value));
}

std::string TUnitConverterBase::AngleAndUnitToStr(TUnit unit, double value) const {
    return WithUnit(AngleToStr(unit, value), unit);
}

std::string TUnitConverterBase::VelocityToStr(TUnit unit, double value) const {
    return FormatValue(unit, ConvertVelocity(unit, value));
}

std::string TUnitConverterBase::VelocityAndUnitToStr(TUnit unit, double value) const {
    return WithUnit(VelocityToStr(unit, value), unit);
}

std::string TUnitConverterBase::AccelerationToStr(TUnit unit, double value) const {
    return FormatValue(unit, ConvertAcceleration(unit, value));
}

std::string TUnitConverterBase::AccelerationAndUnitToStr(TUnit unit, double value) const {
    return WithUnit(AccelerationToStr(unit, value), unit);
}

std::string TUnitConverterBase::TemperatureToStr(TUnit unit, double value) const {
    return FormatValue(unit, ConvertTemperature(unit, value));
}

std::string TUnitConverterBase::TemperatureAndUnitToStr(TUnit unit, double value) const {
    return WithUnit(TemperatureToStr(unit, value), unit);
}

std::string TUnitConverterBase::PressureToStr(TUnit unit, double value) const {
    return FormatValue(unit, ConvertPressure(unit, value));
}

std::string TUnitConverterBase::PressureAndUnitToStr(TUnit unit, double value) const {
    return WithUnit(PressureToStr(unit, value), unit);
}

// The input is in radians; the conversion to the target unit happens before formatting.
std::string TUnitConverterBase::angularErrorPerDistanceToStr(TUnit unit, double rad) const {
    return FormatValue(unit, ConvertAngularErrorPerDistance(unit, rad));
}

std::string TUnitConverterBase::angularErrorPerDistanceAndUnitToStr(TUnit unit, double rad) const {
    return WithUnit(angularErrorPerDistanceToStr(unit, rad), unit);
}

// Same table as every other unit; kept as its own entry point so the uncertainty form below uses
// it.
int TUnitConverterBase::angularErrorPerDistanceDecimals(TUnit unit) const {
    return GetPrecision(unit);
}

// Value and uncertainty go through the same conversion, so both are in the target unit and share
// its decimal count.
std::string TUnitConverterBase::DistanceWithUncertaintyToStr(TUnit unit, double value,
                                                             double u) const {
    return ValueWithUncertainty(ConvertDistance(unit, value), ConvertDistance(unit, u),
                                GetPrecision(unit));
}

std::string TUnitConverterBase::AngleWithUncertaintyToStr(TUnit unit, double value,
                                                          double u) const {
    return ValueWithUncertainty(ConvertAngle(unit, value), ConvertAngle(unit, u),
                                GetPrecision(unit));
}

std::string TUnitConverterBase::angularErrorPerDistanceWithUncertaintyToStr(TUnit unit, double rad,
                                                                            double uRad) const {
    return ValueWithUncertainty(ConvertAngularErrorPerDistance(unit, rad),
                                ConvertAngularErrorPerDistance(unit, uRad),
                                angularErrorPerDistanceDecimals(unit));
}

// Humidity is not converted; only the decimals of _percent are applied.
std::string TUnitConverterBase::HumidityToStr(double value) const {
    return FormatValue(TUnit::_percent, value);
}

// Unlike WithUnit there is no space, so the label follows the number directly.
std::string TUnitConverterBase::HumidityAndUnitToStr(double value) const {
    return HumidityToStr(value) + UnitToStr(TUnit::_percent);
}

// Angular error per distance and time units are formatted as given. Every other unit passes
// through UniversalConversion first.
std::string TUnitConverterBase::UniversalConversionToStr(TUnit unit, double value) const {
    const bool unconverted =
        TAngularErrorPerDistanceUnit::Contains(unit) || TTimeUnit::Contains(unit);
    return FormatValue(unit, unconverted ? value : UniversalConversion(unit, value));
}

std::string TUnitConverterBase::UniversalConversionToUnitStr(TUnit unit, double value) const {
    return WithUnit(UniversalConversionToStr(unit, value), unit);
}

// An invalid unit yields an empty label instead of asserting, unlike GetPrecision and
// SetPrecision.
std::string TUnitConverterBase::UnitToStr(TUnit unit) const {
    return IsValidUnit(unit) ? FUnitString[Index(unit)] : std::string();
}

// Writes into FDigitsTab, which SetExtendedPrecision reassigns from FExtendedDigits or
// FNormalDigits.
void TUnitConverterBase::SetPrecision(int precision, TUnit unit) {
    KYR5_ASSERT(IsValidUnit(unit), "SetPrecision - unit is undefined", SourcePath());
    FDigitsTab[Index(unit)] = precision;
}

int TUnitConverterBase::GetPrecision(TUnit unit) const {
    KYR5_ASSERT(IsValidUnit(unit), "GetPrecision - unit is undefined", SourcePath());
    return FDigitsTab[Index(unit)];
}

// Switching the mode reloads the whole active decimals table from one of the two stored tables.
void TUnitConverterBase::SetExtendedPrecision(bool Value) {
    FExtendedPrecision = Value;
    FDigitsTab = Value ? FExtendedDigits : FNormalDigits;
}

// Must run before UnitToStr returns any text. Entry 0 is always emptied. Unlabelled units get an
// empty string. Without a language every label falls back to its default text, and with one the
// language lookup receives that default as its fallback.
void TUnitConverterBase::LoadLanguage(const TLang* lang) {
    FUnitString[0].clear();
    for (int number = 1; number < kUnitCount; ++number) {
        const TUnit unit = static_cast<TUnit>(number);
        const TUnitLabel& label = UnitLabel(unit);
        std::string& text = FUnitString[Index(unit)];
        if (!HasLabel(unit)) {
            text.clear();
        } else if (lang != nullptr) {
            text = lang->GetString(label.Key, label.DefaultText);
        } else {
            text = std::string(label.DefaultText);
        }
    }
}

} // namespace kyr5
