#pragma once

#include <cstdint>
#include <string>

namespace kyr5 {

enum class TDoubleRelationship : std::uint8_t {
    LessThanValue = 0,
    LessOrEqualValue = 1,
    EqualsValue = 2,
    GreaterThanValue = 3,
    GreaterOrEqual = 4,
};

class TUtils {
public:
    // True when value stands in the relationship to bound. Values that differ by no more
    // than max(min(|a|, |b|) * 1e-12, 1e-12) count as equal, so a bound computed with a
    // rounding error still admits its own value.
    static bool CompareDoubleValues(TDoubleRelationship relationship, double bound, double value);
    // A count of milliseconds as "hh:mm:ss.zzz", every field zero-padded; hours grow beyond
    // two digits when needed, a negative count gets a leading "-".
    static std::string MsTimeToStr(std::int64_t value);
};

} // namespace kyr5
