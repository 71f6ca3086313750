#include <array>
#include <cstdlib>

#include "Measurement/CircleResultsDisplay.h"

namespace kyr5 {

namespace {

// Red, green, blue, aqua, fuchsia and yellow: distinct on the chart's white back wall.
constexpr std::array<TRgb, 6> kFixedColours = {
    {{255, 0, 0}, {0, 128, 0}, {0, 0, 255}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}}};

// Three channels within 50 of each other make a grey, which reads like the zero circle.
bool IsGreyish(const TRgb& c) {
    return std::abs(c.R - c.G) < 50 && std::abs(c.G - c.B) < 50 && std::abs(c.R - c.B) < 50;
}

} // namespace

TRgb SeriesColour(int Position, std::mt19937& Random) {
    if (Position >= 1 && Position <= static_cast<int>(kFixedColours.size())) {
        return kFixedColours[static_cast<std::size_t>(Position - 1)];
    }
    // Dark channels only (0 ... 154), so a random colour stays readable on white.
    std::uniform_int_distribution<int> channel(0, 154);
    TRgb colour;
    colour.R = static_cast<std::uint8_t>(channel(Random));
    colour.G = static_cast<std::uint8_t>(channel(Random));
    colour.B = static_cast<std::uint8_t>(channel(Random));
    while (IsGreyish(colour)) {
        colour.R = static_cast<std::uint8_t>(channel(Random));
        colour.B = static_cast<std::uint8_t>(channel(Random));
    }
    return colour;
}

} // namespace kyr5
