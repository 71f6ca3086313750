/*
 * Holds two stateless helpers. One compares a double against a bound with a tolerance that lets
 * nearly equal values count as equal. The other renders a signed millisecond count as clock time.
 */
#include "Converter/Utils.h"

#include "Common/Format.h"
#include "Common/TolerantCompare.h"

namespace kyr5 {

// Equality is computed once. The strict relations exclude tolerant-equal values and the non-strict
// ones admit them. Example: bound 1.0, value 1.0 + 1e-13 counts as equal, so LessThanValue gives
// false and LessOrEqualValue gives true.
bool TUtils::CompareDoubleValues(TDoubleRelationship relationship, double bound, double value) {
    const bool equal = TolerantEqual(value, bound);
    switch (relationship) {
    case TDoubleRelationship::LessThanValue:
        return !equal && value < bound;
    case TDoubleRelationship::LessOrEqualValue:
        return equal || value < bound;
    case TDoubleRelationship::EqualsValue:
        return equal;
    case TDoubleRelationship::GreaterThanValue:
        return !equal && value > bound;
    case TDoubleRelationship::GreaterOrEqual:
        return equal || value > bound;
    }
    // Reached only for a relationship value outside the five enumerators.
    return false;
}

std::string TUtils::MsTimeToStr(std::int64_t value) {
    const bool negative = value < 0;
    // Work on the magnitude; its unsigned form also covers the most negative count.
    const std::uint64_t ms =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Example: 3723004 ms gives 3723004/3600000 = 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3
    // seconds and 4 ms, so "01:02:03.004". A count of -1500 gives "-00:00:01.500".
    const std::string text =
        Format("%.2d:%.2d:%.2d.%.3d", static_cast<std::int64_t>(ms / 3600000),
               static_cast<std::int64_t>(ms / 60000 % 60),
               static_cast<std::int64_t>(ms / 1000 % 60), static_cast<std::int64_t>(ms % 1000));
    return negative ? "-" + text : text;
}

} // namespace kyr5
