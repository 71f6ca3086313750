#pragma once

namespace kyr5 {

// A point of the plane.
struct TDoubleCoord {
    double x = 0.0;
    double y = 0.0;

    constexpr bool operator==(const TDoubleCoord&) const = default;
};

} // namespace kyr5
