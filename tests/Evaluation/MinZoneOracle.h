#pragma once

// The minimum-zone search written literally, edge by edge over every hull entry: the
// reference the linear-time search must match exactly. Shared by the tests and the
// fuzz target.
#include <vector>

#include "Common/TolerantCompare.h"
#include "Evaluation/ConvexHull2D.h"
#include "Evaluation/StraightLine.h"

namespace kyr5::oracle {

struct TZoneChoice {
    int lineId = 0;
    int pointId = 0;
    double distance = 999999999.0;
};

inline TZoneChoice LiteralZoneChoice(const std::vector<TDoubleCoord>& Hull) {
    std::vector<TStraightLine> lines;
    for (std::size_t i = 0; i + 1 < Hull.size(); ++i) {
        lines.emplace_back(Hull[i], Hull[i + 1]);
    }
    TZoneChoice choice;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double v = -1.0;
        int remembered = 0;
        for (std::size_t j = 0; j < Hull.size(); ++j) {
            const double d = lines[i].GetDistance(Hull[j]);
            if (!TolerantEqual(d, 0.0) && TolerantCompare(d, v) == 1) {
                v = d;
                remembered = static_cast<int>(j);
            }
        }
        if (TolerantCompare(v, 0.0) == 1 && TolerantCompare(choice.distance, v) == 1) {
            choice.distance = v;
            choice.lineId = static_cast<int>(i);
            choice.pointId = remembered;
        }
    }
    return choice;
}

} // namespace kyr5::oracle
