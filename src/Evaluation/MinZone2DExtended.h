#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/MinZone2D.h"

namespace kyr5 {

// The minimum zone for the measurement controllers: takes a series like the line fits
// and gives each point's vertical deviation from the zone's centre line. Offset and
// trend read as MeanLine().GetY(0) and SlopeAngleInMMOverM(). run returns false (no zone
// lines, an empty fitted list) in the cases Calculate refuses.
class TMinZone2DExtended : public TMinZone2D {
public:
    TMinZone2DExtended();

    void init(const std::vector<TDPoint3D>& PointList);
    [[nodiscard]] bool run();
    std::vector<TDPoint3D> ReturnFittedPointList() const { return FFittedPointList; }

    const std::vector<TDPoint3D>& PointList() const { return FPointList; }
    const std::vector<TDPoint3D>& FittedPointList() const { return FFittedPointList; }

private:
    std::vector<TDPoint3D> FPointList;
    std::vector<TDPoint3D> FFittedPointList;
    std::vector<TDoubleCoord> FOwnSeries;
};

} // namespace kyr5
