#pragma once

#include <vector>

#include "Evaluation/LineWeights.h"
#include "Evaluation/ZoneWidth.h"

namespace kyr5 {

// The straightness of a profile, the range of its deviations from Method's reference line,
// for many sets of readings over the same positions: what depends on the positions alone
// (their mean and spread, their order for the zone) is prepared once. Gives the same value
// as laying the line and taking the largest minus the smallest deviation: the end-points
// line through the first and the last point as given, the least-squares line, the minimum
// zone's centre line, or no line for raw data.
class TReferenceRange {
public:
    TReferenceRange(TLineReference Method, const std::vector<double>& X);

    // False when Method's line cannot be laid on these positions.
    bool Valid() const { return FValid; }

    // Y holds one reading per position, same order.
    double Of(const std::vector<double>& Y);

private:
    double EndPoints(const std::vector<double>& Y) const;
    double LeastSquares(const std::vector<double>& Y) const;
    double RangeAbout(const std::vector<double>& Y, double Slope, double Origin) const;

    TLineReference FMethod;
    std::vector<double> FX;
    double FMeanX = 0.0;
    double FSxx = 0.0;
    TZoneWidth FZone;
    bool FValid = false;
};

} // namespace kyr5
