#pragma once

namespace kyr5 {

// A value that was not measured (a roll, an empty smoothing bucket).
inline constexpr double kMissingValue = 2147483647.0;
// A circle centre the live display could not fit yet.
inline constexpr double kMissingCircleCentre = 4294967295.0;

} // namespace kyr5
