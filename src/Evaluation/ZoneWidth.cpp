/*
 * Computes the minimum-zone width of readings over fixed positions. The constructor sorts the
 * position indices and groups equal positions into columns once. Each Of call then reduces every
 * column to its highest and lowest reading, builds the upper and lower hull over them, and
 * binary-searches the sorted slopes of the hull edges for the smallest width. The hull and slope
 * vectors are reused between calls, so one object serves many reading sets but not concurrent
 * calls.
 */
#include "Evaluation/ZoneWidth.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace kyr5 {

namespace {

// > 0 when B turns left from the direction A -> O, seen along increasing X.
double Turn(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

} // namespace

TZoneWidth::TZoneWidth(const std::vector<double>& X) : FOrder(X.size()) {
    std::iota(FOrder.begin(), FOrder.end(), std::size_t{0});
    // Stable sorting keeps the given order of points at the same position; columns group only
    // exactly equal X.
    std::stable_sort(FOrder.begin(), FOrder.end(),
                     [&X](std::size_t a, std::size_t b) { return X[a] < X[b]; });
    for (std::size_t i = 0; i < FOrder.size(); ++i) {
        const double x = X[FOrder[i]];
        if (FColumns.empty() || FColumns.back().X != x)
            FColumns.push_back({x, i, i});
        FColumns.back().End = i + 1;
    }
    // Reserving to the column count keeps later evaluations from reallocating.
    FUpper.reserve(FColumns.size());
    FLower.reserve(FColumns.size());
    FSlopes.reserve(2 * FColumns.size());
}

void TZoneWidth::BuildHulls(const std::vector<double>& Y) {
    FUpper.clear();
    FLower.clear();
    for (const TColumn& c : FColumns) {
        // A column needs only its extremes: the upper hull sees its highest reading, the lower
        // hull its lowest.
        double High = Y[FOrder[c.Begin]];
        double Low = High;
        for (std::size_t i = c.Begin + 1; i < c.End; ++i) {
            High = std::max(High, Y[FOrder[i]]);
            Low = std::min(Low, Y[FOrder[i]]);
        }
        // The upper hull turns right only, the lower hull left only.
        while (FUpper.size() >= 2 && Turn(FUpper[FUpper.size() - 2].X, FUpper[FUpper.size() - 2].Y,
                                          FUpper.back().X, FUpper.back().Y, c.X, High) >= 0.0)
            FUpper.pop_back();
        FUpper.push_back({c.X, High});
        while (FLower.size() >= 2 && Turn(FLower[FLower.size() - 2].X, FLower[FLower.size() - 2].Y,
                                          FLower.back().X, FLower.back().Y, c.X, Low) <= 0.0)
            FLower.pop_back();
        FLower.push_back({c.X, Low});
    }
}

double TZoneWidth::WidthAt(double Slope) const {
    // A linear function's extremes over a point set lie at hull vertices, so only these are
    // scanned.
    double High = -std::numeric_limits<double>::infinity();
    for (const TVertex& v : FUpper)
        High = std::max(High, v.Y - Slope * v.X);
    double Low = std::numeric_limits<double>::infinity();
    for (const TVertex& v : FLower)
        Low = std::min(Low, v.Y - Slope * v.X);
    return High - Low;
}

double TZoneWidth::Of(const std::vector<double>& Y) {
    if (!Valid())
        return 0.0;
    // Valid means at least two columns, so each hull keeps at least two vertices and FSlopes is
    // never empty when searched.
    BuildHulls(Y);
    // The width is convex in the slope and linear between the slopes of the hull edges,
    // so its minimum lies at one of them.
    FSlopes.clear();
    for (std::size_t i = 1; i < FUpper.size(); ++i)
        FSlopes.push_back((FUpper[i].Y - FUpper[i - 1].Y) / (FUpper[i].X - FUpper[i - 1].X));
    for (std::size_t i = 1; i < FLower.size(); ++i)
        FSlopes.push_back((FLower[i].Y - FLower[i - 1].Y) / (FLower[i].X - FLower[i - 1].X));
    std::sort(FSlopes.begin(), FSlopes.end());
    std::size_t Low = 0;
    std::size_t High = FSlopes.size() - 1;
    // Since the width is convex, comparing neighbours finds the minimum: for (0,0), (1,1), (2,0)
    // the slopes -1, 0, 1 give widths 2, 1, 2, and the search settles on slope 0 with width 1.
    while (Low < High) {
        const std::size_t Mid = Low + (High - Low) / 2;
        if (WidthAt(FSlopes[Mid]) <= WidthAt(FSlopes[Mid + 1]))
            High = Mid;
        else
            Low = Mid + 1;
    }
    return WidthAt(FSlopes[Low]);
}

} // namespace kyr5
