#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kyr5 {

// Display and main units of every quantity. The configuration file stores display units
// by these numbers, so a value never changes its number.
enum class TUnit : std::uint8_t {
    _none = 0,
    _um = 1,
    _mm = 2,
    _m = 3,
    _mils = 4,
    _inch = 5,
    _asec = 6,
    _urad = 7,
    _rad = 8,
    _deg = 9,
    _umPerM = 10,
    _mmPerM = 11,
    _milsPerInch = 12,
    _mmPerSec = 13,
    _mPerSec = 14,
    _mmPerMin = 15,
    _mPerMin = 16,
    _inPerSec = 17,
    _inPerMin = 18,
    _mmPerSec2 = 19,
    _mmPerMin2 = 20,
    _mPerSec2 = 21,
    _mPerMin2 = 22,
    _inPerSec2 = 23,
    _inPerMin2 = 24,
    _milsPerSec2 = 25,
    _milsPerMin2 = 26,
    _st_C = 27,
    _st_F = 28,
    _hPa = 29,
    _mmHg = 30,
    _inHg = 31,
    _milisec = 32,
    _sec = 33,
    _min = 34,
    _hour = 35,
    _percent = 36,
};

inline constexpr int kUnitCount = 37;

enum class TUnitSystem : std::uint8_t { _metric = 0, _imperial = 1 };

// A family of units: the consecutive values First to Last.
template <TUnit TFirst, TUnit TLast> struct TUnitRange {
    static constexpr TUnit First = TFirst;
    static constexpr TUnit Last = TLast;
    static constexpr bool Contains(TUnit unit) { return unit >= First && unit <= Last; }
};

using TDistanceUnit = TUnitRange<TUnit::_um, TUnit::_inch>;
using TAngleUnit = TUnitRange<TUnit::_asec, TUnit::_deg>;
using TAngularErrorPerDistanceUnit = TUnitRange<TUnit::_umPerM, TUnit::_milsPerInch>;
using TVelocityUnit = TUnitRange<TUnit::_mmPerSec, TUnit::_inPerMin>;
using TAccelerationUnit = TUnitRange<TUnit::_mmPerSec2, TUnit::_milsPerMin2>;
using TTemperatureUnit = TUnitRange<TUnit::_st_C, TUnit::_st_F>;
using TPressureUnit = TUnitRange<TUnit::_hPa, TUnit::_inHg>;
using TTimeUnit = TUnitRange<TUnit::_milisec, TUnit::_hour>;

// One label per unit, indexed by the unit's number.
using TUnitString = std::array<std::string, kUnitCount>;
// Decimal places per unit, indexed by the unit's number.
using TDigitsTab = std::array<std::int32_t, kUnitCount>;

constexpr int UnitNumber(TUnit unit) {
    return static_cast<int>(unit);
}
constexpr bool IsValidUnit(TUnit unit) {
    return UnitNumber(unit) < kUnitCount;
}
// The unit stored as a number in a file; empty when the number names no unit.
std::optional<TUnit> UnitFromNumber(int number);

// The translation key of a unit's label and its English text ("µm" with the micro sign,
// "μrad" and "μm/m" with the Greek mu). _none has neither.
struct TUnitLabel {
    std::string_view Key;
    std::string_view DefaultText;
};
const TUnitLabel& UnitLabel(TUnit unit);

} // namespace kyr5
