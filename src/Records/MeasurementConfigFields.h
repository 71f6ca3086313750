#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "Records/MeasurementConfig.h"

namespace kyr5 {

// The kind of value a configuration field holds; the index of its alternative in
// TConfigValue.
enum class TConfigFieldType { Integer, Number, Text, Flag };
using TConfigValue = std::variant<std::int64_t, double, std::string, bool>;

// One field of TMeasurementConfig, described once for every format that carries the
// configuration: its property name (XML element and JSON key), its type, whether
// measurement files store it, the accepted range of an integer, and how to read and set it.
// Set takes the alternative of Type; an integer out of the field's own range is cut to it as
// an assignment would (an 8-bit type keeps the low 8 bits).
struct TMeasurementConfigField {
    const char* Name;
    TConfigFieldType Type;
    bool Stored;
    std::int64_t Min;
    std::int64_t Max;
    TConfigValue (*Get)(const TMeasurementConfig&);
    void (*Set)(TMeasurementConfig&, const TConfigValue&);
};

// Every field; the stored ones first, in the order measurement files hold them.
std::span<const TMeasurementConfigField> MeasurementConfigFields();
// The field of that name; nullptr for an unknown name.
const TMeasurementConfigField* FindMeasurementConfigField(std::string_view name);

} // namespace kyr5
