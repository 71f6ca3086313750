/*
 * Computes a 2D convex hull by the monotone chain. Restart copies the points and sorts them by x,
 * then y, each compared within a tolerance, so it must come before each generation.
 * GenerateConvexHull2D walks the sorted list forward for the lower chain and backward for the
 * upper chain. The result in FConvexHullPointList is a counter-clockwise polygon whose first point
 * is repeated at its end.
 */
#include "Evaluation/ConvexHull2D.h"

#include <cmath>

#include "Common/TolerantCompare.h"
#include "Evaluation/TolerantSort.h"

namespace kyr5 {

int TConvexHull2D::FComparison(const TDoubleCoord& a, const TDoubleCoord& b) {
    const int byX = TolerantCompare(a.x, b.x);
    return byX != 0 ? byX : TolerantCompare(a.y, b.y);
}

// Twice the signed area of P0, P1 and P2: positive when P2 lies left of the directed line P0→P1;
// for (0,0), (1,0), (0,1) it is 1.
double TConvexHull2D::isLeft(const TDoubleCoord& P0, const TDoubleCoord& P1,
                             const TDoubleCoord& P2) {
    return (P1.x - P0.x) * (P2.y - P0.y) - (P2.x - P0.x) * (P1.y - P0.y);
}

void TConvexHull2D::Restart(const std::vector<TDoubleCoord>& series) {
    FPointList = series;
    const auto tolerantLess = [](const TDoubleCoord& a, const TDoubleCoord& b) {
        return FComparison(a, b) < 0;
    };
    bool finite = true;
    for (const TDoubleCoord& P : FPointList) {
        finite = finite && std::isfinite(P.x) && std::isfinite(P.y);
    }
    if (!finite) {
        SafeMergeSort<TDoubleCoord>(FPointList.begin(), FPointList.end(), tolerantLess);
        return;
    }
    TolerantSort(
        FPointList, [](const TDoubleCoord& a) { return a.x; },
        [](const TDoubleCoord& a, const TDoubleCoord& b) { return TolerantEqual(a.x, b.x); },
        tolerantLess);
}

bool TConvexHull2D::GenerateConvexHull2D() {
    FConvexHullPointList.clear();
    const std::vector<TDoubleCoord>& P = FPointList;
    const int n = static_cast<int>(P.size());
    if (n == 0) {
        return false;
    }
    // minmin..minmax span the points that share the smallest x, lowest y first; maxmin..maxmax do
    // the same for the largest x.
    const int minmin = 0;
    int i = 1;
    while (i < n && TolerantEqual(P[i].x, P[0].x)) {
        ++i;
    }
    const int minmax = i - 1;
    if (minmax == n - 1) {
        // Every x equal: a vertical segment (or a single point), closed.
        FConvexHullPointList.push_back(P[minmin]);
        if (!TolerantEqual(P[minmax].y, P[minmin].y)) {
            FConvexHullPointList.push_back(P[minmax]);
        }
        FConvexHullPointList.push_back(P[minmin]);
        return true;
    }
    const int maxmax = n - 1;
    i = n - 2;
    while (i >= 0 && TolerantEqual(P[i].x, P[n - 1].x)) {
        --i;
    }
    const int maxmin = i + 1;
    LowerHull(minmin, minmax, maxmin);
    UpperHull(minmax, maxmin, maxmax);
    // When the leftmost column holds one point, the upper chain already ended on P[minmin], so it
    // is not added twice.
    if (minmax != minmin) {
        FConvexHullPointList.push_back(P[minmin]);
    }
    return true;
}

void TConvexHull2D::LowerHull(int minmin, int minmax, int maxmin) {
    const std::vector<TDoubleCoord>& P = FPointList;
    std::vector<TDoubleCoord>& H = FConvexHullPointList;
    H.push_back(P[minmin]);
    for (int i = minmax + 1; i <= maxmin; ++i) {
        // Points above the line from the lowest-left to the lowest-right point cannot be
        // on the lower hull.
        if (i < maxmin && isLeft(P[minmin], P[maxmin], P[i]) >= 0) {
            continue;
        }
        // Pops the last vertex while P[i] makes a right turn or lies on the same line, so only
        // strict left turns stay on the hull.
        while (H.size() >= 2 && isLeft(H[H.size() - 2], H.back(), P[i]) <= 0) {
            H.pop_back();
        }
        H.push_back(P[i]);
    }
}

void TConvexHull2D::UpperHull(int minmax, int maxmin, int maxmax) {
    const std::vector<TDoubleCoord>& P = FPointList;
    std::vector<TDoubleCoord>& H = FConvexHullPointList;
    // When the rightmost column holds one point, the lower chain already ended on it.
    if (maxmax != maxmin) {
        H.push_back(P[maxmax]);
    }
    // bot marks where the upper chain begins, so the pops below never remove lower-chain vertices.
    const std::size_t bot = H.size() - 1;
    for (int i = maxmin - 1; i >= minmax; --i) {
        if (i > minmax && isLeft(P[maxmax], P[minmax], P[i]) >= 0) {
            continue;
        }
        while (H.size() - 1 > bot && isLeft(H[H.size() - 2], H.back(), P[i]) <= 0) {
            H.pop_back();
        }
        H.push_back(P[i]);
    }
}

} // namespace kyr5
