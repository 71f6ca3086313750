/*
 * Clears and copies the six fitted reference lists of a series. Neither call touches the RAW plane
 * profiles, so Assign leaves the target's own profiles in place.
 */
#include "Records/StatisticData.h"

namespace kyr5 {

void TStatisticData::clearData() {
    FLSMPointListXZ.clear();
    FLSMPointListYZ.clear();
    FMZPointListXZ.clear();
    FMZPointListYZ.clear();
    FEPPointListXZ.clear();
    FEPPointListYZ.clear();
}

void TStatisticData::Assign(const TStatisticData& StatisticData) {
    FLSMPointListXZ = StatisticData.FLSMPointListXZ;
    FLSMPointListYZ = StatisticData.FLSMPointListYZ;
    FMZPointListXZ = StatisticData.FMZPointListXZ;
    FMZPointListYZ = StatisticData.FMZPointListYZ;
    FEPPointListXZ = StatisticData.FEPPointListXZ;
    FEPPointListYZ = StatisticData.FEPPointListYZ;
}

} // namespace kyr5
