#pragma once

#include "Records/PointList.h"

namespace kyr5 {

// The fitted reference lines of a series in its two planes: least squares (LSM), minimum
// zone (MZ) and end points (EP), plus the raw plane profiles (RAW) they were fitted to.
class TStatisticData {
public:
    // Empties the six fit lists; the two RAW lists stay.
    void clearData();
    // Copies the six fit lists.
    void Assign(const TStatisticData& StatisticData);

    void SetLSMPointListXZ(const TPointList& Points) { FLSMPointListXZ = Points; }
    void SetLSMPointListYZ(const TPointList& Points) { FLSMPointListYZ = Points; }
    void SetMZPointListXZ(const TPointList& Points) { FMZPointListXZ = Points; }
    void SetMZPointListYZ(const TPointList& Points) { FMZPointListYZ = Points; }
    void SetEPPointListXZ(const TPointList& Points) { FEPPointListXZ = Points; }
    void SetEPPointListYZ(const TPointList& Points) { FEPPointListYZ = Points; }

    TPointList& LSMPointListXZ() { return FLSMPointListXZ; }
    const TPointList& LSMPointListXZ() const { return FLSMPointListXZ; }
    TPointList& LSMPointListYZ() { return FLSMPointListYZ; }
    const TPointList& LSMPointListYZ() const { return FLSMPointListYZ; }
    TPointList& MZPointListXZ() { return FMZPointListXZ; }
    const TPointList& MZPointListXZ() const { return FMZPointListXZ; }
    TPointList& MZPointListYZ() { return FMZPointListYZ; }
    const TPointList& MZPointListYZ() const { return FMZPointListYZ; }
    TPointList& EPPointListXZ() { return FEPPointListXZ; }
    const TPointList& EPPointListXZ() const { return FEPPointListXZ; }
    TPointList& EPPointListYZ() { return FEPPointListYZ; }
    const TPointList& EPPointListYZ() const { return FEPPointListYZ; }
    TPointList& RAWPointListXZ() { return FRAWPointListXZ; }
    const TPointList& RAWPointListXZ() const { return FRAWPointListXZ; }
    TPointList& RAWPointListYZ() { return FRAWPointListYZ; }
    const TPointList& RAWPointListYZ() const { return FRAWPointListYZ; }

private:
    TPointList FLSMPointListXZ;
    TPointList FLSMPointListYZ;
    TPointList FMZPointListXZ;
    TPointList FMZPointListYZ;
    TPointList FEPPointListXZ;
    TPointList FEPPointListYZ;
    TPointList FRAWPointListXZ;
    TPointList FRAWPointListYZ;
};

} // namespace kyr5
