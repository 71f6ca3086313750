#pragma once

#include "Simulator/SimulatedDevice.h"

namespace kyr5 {

// The laser unit: the common commands plus its laser current (LaserCurrent: frame id 0
// reads, 1 writes word 1; the answer carries the current in word 2). A current of 0 switches
// the beam off.
class TSimulatedLaser final : public TSimulatedDevice {
public:
    TSimulatedLaser(const TUnitSpec& setup, const TMachineModel& machine, double startMs);

    int LaserCurrent() const { return FLaserCurrent; }
    // Share of the nominal beam power the laser emits now (0 when off or switched off).
    double BeamPower(double nowMs) const;

private:
    int FLaserCurrent;
};

} // namespace kyr5
