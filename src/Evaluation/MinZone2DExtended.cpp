/*
 * Adapts 3D points to the minimum zone: init copies the points and their (X, Y) pairs into the
 * member series the base reads, and run computes the zone and stores each point with Y replaced by
 * its deviation from the mean line.
 */
#include "Evaluation/MinZone2DExtended.h"

#include <cmath>

namespace kyr5 {

TMinZone2DExtended::TMinZone2DExtended() : TMinZone2D(nullptr) {
    // The base must read this member series, so init has to fill it before run is called.
    SetSeries(&FOwnSeries);
}

void TMinZone2DExtended::init(const std::vector<TDPoint3D>& PointList) {
    FPointList = PointList;
    FOwnSeries.clear();
    FreeZoneLines();
    FOwnSeries.reserve(PointList.size());
    for (const TDPoint3D& P : PointList) {
        FOwnSeries.push_back({P.X, P.Y});
    }
}

bool TMinZone2DExtended::run() {
    FFittedPointList.clear();
    if (!Calculate()) {
        return false;
    }
    const TStraightLine& mean = MeanLine();
    FFittedPointList.reserve(FPointList.size());
    for (const TDPoint3D& P : FPointList) {
        FFittedPointList.emplace_back(P.X, P.Y - mean.GetY(P.X), P.Z);
    }
    return true;
}

} // namespace kyr5
