/*
 * Describes every field of TMeasurementConfig in one static table, so each format can read and
 * write the configuration by walking descriptors instead of naming accessors. Field turns a getter
 * and setter pair into two captureless lambdas that convert through TConfigValue, and Integer,
 * Number, Text and Flag fix the alternative and type tag for it. MeasurementConfigFields hands out
 * the table, and FindMeasurementConfigField looks an entry up by name.
 */
#include "Records/MeasurementConfigFields.h"

#include <array>
#include <type_traits>

namespace kyr5 {

namespace {

using TConfig = TMeasurementConfig;

// Only the one-argument void member-function form is defined, so a setter of any other shape fails
// to compile. Const and reference are stripped, so a setter taking const std::string& gives
// std::string as the cast target.
template <typename TSetter> struct TSetterArgument;
template <typename T> struct TSetterArgument<void (TConfig::*)(T)> {
    using Type = std::remove_cvref_t<T>;
};

// A field read by the getter Get and written by the setter Set; Value is the alternative
// of TConfigValue it travels as.
template <auto Get, auto Set, typename Value>
constexpr TMeasurementConfigField Field(const char* name, TConfigFieldType type, bool stored,
                                        std::int64_t min = 0, std::int64_t max = 0) {
    // The lambdas capture nothing, which lets them convert to the plain function pointers of
    // TMeasurementConfigField. Get widens the getter's result to Value. Set takes Value out of the
    // variant, where std::get throws std::bad_variant_access for another alternative, then casts
    // it to the setter's parameter type.
    return {name,
            type,
            stored,
            min,
            max,
            [](const TConfig& c) -> TConfigValue { return static_cast<Value>((c.*Get)()); },
            [](TConfig& c, const TConfigValue& v) {
                using TArgument = typename TSetterArgument<decltype(Set)>::Type;
                (c.*Set)(static_cast<TArgument>(std::get<Value>(v)));
            }};
}

// Only integer fields carry a range; Number, Text and Flag leave Min and Max at 0.
template <auto Get, auto Set>
constexpr TMeasurementConfigField Integer(const char* name, bool stored, std::int64_t min,
                                          std::int64_t max) {
    return Field<Get, Set, std::int64_t>(name, TConfigFieldType::Integer, stored, min, max);
}
template <auto Get, auto Set>
constexpr TMeasurementConfigField Number(const char* name, bool stored) {
    return Field<Get, Set, double>(name, TConfigFieldType::Number, stored);
}
template <auto Get, auto Set>
constexpr TMeasurementConfigField Text(const char* name, bool stored) {
    return Field<Get, Set, std::string>(name, TConfigFieldType::Text, stored);
}
template <auto Get, auto Set>
constexpr TMeasurementConfigField Flag(const char* name, bool stored) {
    return Field<Get, Set, bool>(name, TConfigFieldType::Flag, stored);
}

constexpr bool kStored = true;
constexpr bool kNotStored = false;
// Upper bound of NumberOfStages and SpindleRotationSpeed.
constexpr std::int64_t kMaxCount = 1000000;

// Stored entries come first, so a new field that measurement files keep goes above the not-stored
// block.
const std::array kFields = {
    Integer<&TConfig::MeasurementType, &TConfig::SetMeasurementType>("MeasurementType", kStored,
                                                                     _mt_none, _mt_coaxial),
    Flag<&TConfig::IsManualMeasurement, &TConfig::SetIsManualMeasurement>("IsManualMeasurement",
                                                                          kStored),
    Text<&TConfig::AxisLabelZ, &TConfig::SetAxisLabelZ>("AxisLabelZ", kStored),
    Number<&TConfig::StartPosition, &TConfig::SetStartPosition>("StartPosition", kStored),
    Number<&TConfig::EndPosition, &TConfig::SetEndPosition>("EndPosition", kStored),
    Number<&TConfig::Distance, &TConfig::SetDistance>("Distance", kStored),
    Number<&TConfig::LinearFeedRate, &TConfig::SetLinearFeedRate>("LinearFeedRate", kStored),
    Integer<&TConfig::NumberOfStages, &TConfig::SetNumberOfStages>("NumberOfStages", kStored, 0,
                                                                   kMaxCount),
    Number<&TConfig::StageStep, &TConfig::SetStageStep>("StageStep", kStored),
    Text<&TConfig::SpindleAxis, &TConfig::SetSpindleAxis>("SpindleAxis", kStored),
    Integer<&TConfig::SpindleRotationSpeed, &TConfig::SetSpindleRotationSpeed>(
        "SpindleRotationSpeed", kStored, 0, kMaxCount),
    Flag<&TConfig::IsRadialAxis, &TConfig::SetIsRadialAxis>("IsRadialAxis", kStored),
    // Measurement files do not keep these.
    Integer<&TConfig::PointCaptureMethod, &TConfig::SetPointCaptureMethod>(
        "PointCaptureMethod", kNotStored, pcm_manual, pcm_auto),
    Text<&TConfig::AxisLabelX, &TConfig::SetAxisLabelX>("AxisLabelX", kNotStored),
    Number<&TConfig::FirstStartPositionX, &TConfig::SetFirstStartPositionX>("FirstStartPositionX",
                                                                            kNotStored),
    TMeasurementConfigField{
        "SecondStartPositionFirstAxis", TConfigFieldType::Number, kNotStored, 0, 0,
        [](const TConfig& c) -> TConfigValue { return c.SecondStartPositionFirstAxis; },
        [](TConfig& c, const TConfigValue& v) {
            // SecondStartPositionFirstAxis is a plain data member without accessors, so its entry
            // is written out by hand in the same shape Field produces.
            c.SecondStartPositionFirstAxis = std::get<double>(v);
        }},
};

} // namespace

std::span<const TMeasurementConfigField> MeasurementConfigFields() {
    return kFields;
}

// Linear, case-sensitive match of the whole name; if two entries shared a name, the earlier one
// would win.
const TMeasurementConfigField* FindMeasurementConfigField(std::string_view name) {
    for (const TMeasurementConfigField& field : kFields)
        if (name == field.Name)
            return &field;
    return nullptr;
}

} // namespace kyr5
