#pragma once

#include <array>
#include <string>

#include "Common/Point3D.h"

namespace kyr5 {

// The last set-up of the straightness screen, kept for the application's lifetime so that
// the screen shows it again when it is opened anew. Values are in display units, as typed.
//   settings[0] = (method index, radial flag (non-zero: radial axis), start position)
//   settings[1] = (end position, linear feed rate, step)
//   axisNames   = (measured axis, second axis)
class TStraightnessSettings {
public:
    std::array<TDPoint3D, 2> settings{TDPoint3D(1, 2, 0), TDPoint3D(100, 1000, 25)};
    std::array<std::string, 2> axisNames{"Z", "X"};
};

} // namespace kyr5
