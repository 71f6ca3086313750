#pragma once

#include <cmath>
#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// True when X and Y of every point are finite numbers (Z takes no part in the fits).
inline bool AllXYFinite(const std::vector<TDPoint3D>& Points) {
    for (const TDPoint3D& P : Points) {
        if (!std::isfinite(P.X) || !std::isfinite(P.Y)) {
            return false;
        }
    }
    return true;
}

} // namespace kyr5
