#include "Evaluation/MinZoneSearch.h"

#include <algorithm>
#include <cmath>

#include "Common/TolerantCompare.h"

// Why the caliper search gives exactly the scan's answer.
//
// Along a convex polygon the distances of the vertices from the line of one of its edges
// rise from that edge to a peak and fall back (cyclically unimodal). The computed
// distances and the computed hull deviate from this by a bound E: the rounding of the
// distance formula, dents where a turn test rounded the wrong way, and the tolerant
// grouping of equal x at the two ends; E is taken generously from the hull's extent and
// its measured dents.
//
// The scan keeps a point when its distance exceeds the kept one by more than the
// tolerance, so its result depends only on the entries near the top of the profile.
// For each edge we take a window: the cyclic run around the peak whose distances are
// within W = 2E + gap of the best one. Every entry outside the window then lies below
// L = (largest distance just outside the window) + 2E. In index order over the window,
// the first entry s whose distance is tolerantly greater than both L and every earlier
// window entry is certainly kept by the scan, whatever the scan held before it (the
// "greater than" test is monotone in the value held). From s on, entries outside the
// window can no longer be kept, so replaying the scan over the window entries after s
// gives the scan's final result. Without such an entry the window is widened; a window
// that covers the whole hull falls back to the plain scan.
//
// The peak moves forward monotonically with the edge (rotating calipers), so the work is
// linear in the hull size when windows stay small, which they do unless many hull
// entries lie within rounding reach of an edge's peak.

namespace kyr5 {

namespace {

bool IsKept(double d, double v) {
    return !TolerantEqual(d, 0.0) && TolerantCompare(d, v) == 1;
}

// Hulls up to this size are scanned edge by edge.
constexpr int kSmallHull = 16;
constexpr int kMaxWidenings = 4;

class TCaliperSearch {
public:
    TCaliperSearch(const std::vector<TDoubleCoord>& Hull, const std::vector<TStraightLine>& Lines)
        : FHull(Hull), FLines(Lines), FCount(static_cast<int>(Hull.size()) - 1) {
        FBound = DeviationBound();
    }

    TEdgeFarthest Edge(int i);

private:
    struct TWindow {
        int lo = 0;
        int hi = 0;
        int count = 0;
        double best = 0.0;
        int bestPos = 0;
        double outsideBelow = 0.0; // every entry outside is below this
    };

    int Next(int k) const { return k + 1 == FCount ? 0 : k + 1; }
    int Prev(int k) const { return k == 0 ? FCount - 1 : k - 1; }
    double Distance(const TStraightLine& Line, int k) const { return Line.GetDistance(FHull[k]); }
    double DeviationBound() const;
    void Climb(const TStraightLine& Line, int a);
    TWindow Window(const TStraightLine& Line, double Width) const;
    bool Replay(const TStraightLine& Line, const TWindow& W, TEdgeFarthest& Result) const;

    const std::vector<TDoubleCoord>& FHull;
    const std::vector<TStraightLine>& FLines;
    int FCount; // distinct positions of the closed hull list (the last repeats the first)
    double FBound = 0.0;
    int FPeak = 1;
};

double TCaliperSearch::DeviationBound() const {
    double extent = 0.0;
    for (int k = 0; k < FCount; ++k) {
        extent = std::max({extent, std::fabs(FHull[k].x), std::fabs(FHull[k].y)});
    }
    // Dents: how far a vertex lies inside the chord of its distinct neighbours.
    std::vector<TDoubleCoord> ring;
    for (int k = 0; k < FCount; ++k) {
        if (ring.empty() || !(FHull[k] == ring.back())) {
            ring.push_back(FHull[k]);
        }
    }
    while (ring.size() > 1 && ring.front() == ring.back()) {
        ring.pop_back();
    }
    double dent = 0.0;
    const std::size_t r = ring.size();
    for (std::size_t k = 0; r >= 3 && k < r; ++k) {
        const TDoubleCoord& a = ring[(k + r - 1) % r];
        const TDoubleCoord& b = ring[k];
        const TDoubleCoord& c = ring[(k + 1) % r];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const double chord = std::hypot(c.x - a.x, c.y - a.y);
        if (chord > 0.0) {
            dent = std::max(dent, std::max(0.0, -cross) / chord);
        } else {
            dent = std::max(dent, std::hypot(b.x - a.x, b.y - a.y));
        }
    }
    return 2.0 * dent + 4e-12 * extent + 1e-300;
}

void TCaliperSearch::Climb(const TStraightLine& Line, int a) {
    double here = Distance(Line, FPeak);
    while (Next(FPeak) != a) {
        const double ahead = Distance(Line, Next(FPeak));
        if (!(ahead >= here)) {
            break;
        }
        FPeak = Next(FPeak);
        here = ahead;
    }
}

TCaliperSearch::TWindow TCaliperSearch::Window(const TStraightLine& Line, double Width) const {
    TWindow W;
    W.lo = W.hi = W.bestPos = FPeak;
    W.count = 1;
    W.best = Distance(Line, FPeak);
    double forwardOut = 0.0;
    double backwardOut = 0.0;
    while (W.count < FCount) {
        const int k = Next(W.hi);
        const double d = Distance(Line, k);
        if (!(d >= W.best - Width)) {
            forwardOut = d;
            break;
        }
        W.hi = k;
        ++W.count;
        if (d > W.best) {
            W.best = d;
            W.bestPos = k;
        }
    }
    while (W.count < FCount) {
        const int k = Prev(W.lo);
        const double d = Distance(Line, k);
        if (!(d >= W.best - Width)) {
            backwardOut = d;
            break;
        }
        W.lo = k;
        ++W.count;
        if (d > W.best) {
            W.best = d;
            W.bestPos = k;
        }
    }
    W.outsideBelow = std::max(forwardOut, backwardOut) + 2.0 * FBound;
    return W;
}

bool TCaliperSearch::Replay(const TStraightLine& Line, const TWindow& W,
                            TEdgeFarthest& Result) const {
    // The window's positions in index order: one run, or two when it wraps past 0.
    int runs[2][2] = {{W.lo, W.hi}, {1, 0}};
    if (W.lo > W.hi) {
        runs[0][0] = 0;
        runs[1][0] = W.lo;
        runs[1][1] = FCount - 1;
    }
    double above = W.outsideBelow;
    bool anchored = false;
    for (const auto& run : runs) {
        for (int k = run[0]; k <= run[1]; ++k) {
            const double d = Distance(Line, k);
            if (!anchored) {
                if (IsKept(d, above)) {
                    anchored = true;
                    Result = {d, k};
                } else {
                    above = std::max(above, d);
                }
            } else if (IsKept(d, Result.v)) {
                Result = {d, k};
            }
        }
    }
    return anchored;
}

TEdgeFarthest TCaliperSearch::Edge(int i) {
    const TStraightLine& line = FLines[static_cast<std::size_t>(i)];
    if (line.IsNull()) {
        return {};
    }
    const int a = i;
    const int b = Next(i);
    if (FPeak == a || FPeak == b) {
        FPeak = Next(b);
    }
    Climb(line, a);
    const double best = Distance(line, FPeak);
    double width = 2.0 * FBound + std::max(best * 1e-9, 1e-10);
    for (int attempt = 0; attempt <= kMaxWidenings; ++attempt) {
        const TWindow W = Window(line, width);
        if (W.count >= FCount) {
            break;
        }
        TEdgeFarthest result;
        if (Replay(line, W, result)) {
            FPeak = W.bestPos;
            return result;
        }
        width *= 16.0;
    }
    return ScanEdge(FHull, line);
}

} // namespace

TEdgeFarthest ScanEdge(const std::vector<TDoubleCoord>& Hull, const TStraightLine& Line) {
    TEdgeFarthest result;
    for (std::size_t j = 0; j < Hull.size(); ++j) {
        const double d = Line.GetDistance(Hull[j]);
        if (IsKept(d, result.v)) {
            result = {d, static_cast<int>(j)};
        }
    }
    return result;
}

std::vector<TEdgeFarthest> FarthestPerEdge(const std::vector<TDoubleCoord>& Hull,
                                           const std::vector<TStraightLine>& Lines) {
    std::vector<TEdgeFarthest> result(Lines.size());
    if (static_cast<int>(Hull.size()) <= kSmallHull) {
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            result[i] = ScanEdge(Hull, Lines[i]);
        }
        return result;
    }
    TCaliperSearch search(Hull, Lines);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        result[i] = search.Edge(static_cast<int>(i));
    }
    return result;
}

} // namespace kyr5
