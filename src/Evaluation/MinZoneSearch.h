#pragma once

#include <vector>

#include "Evaluation/DoubleCoord.h"
#include "Evaluation/StraightLine.h"

namespace kyr5 {

// For one hull edge: the distance v and the hull index j that the edge-by-edge scan of
// the minimum zone keeps. The scan walks j = 0 ... h-1 over the closed hull list and
// takes a point when its distance is not tolerantly 0 and tolerantly greater than the
// one kept (v starts at -1, j at 0); so the first farthest point wins ties.
struct TEdgeFarthest {
    double v = -1.0;
    int j = 0;
};

// The scan of one edge over every hull entry.
TEdgeFarthest ScanEdge(const std::vector<TDoubleCoord>& Hull, const TStraightLine& Line);

// The same result for every edge line (Lines[i] through Hull[i], Hull[i+1]), in time
// linear in the hull size for hulls whose distance profiles have a clear peak: a
// rotating caliper finds each edge's farthest region and the scan is replayed exactly on
// the few entries within rounding reach of the peak (see MinZoneSearch.cpp).
std::vector<TEdgeFarthest> FarthestPerEdge(const std::vector<TDoubleCoord>& Hull,
                                           const std::vector<TStraightLine>& Lines);

} // namespace kyr5
