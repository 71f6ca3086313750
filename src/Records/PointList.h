#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// An ordered, growable list of points; the element of every series and fit list.
using TPointList = std::vector<TDPoint3D>;

} // namespace kyr5
