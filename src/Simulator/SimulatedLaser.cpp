/*
 * Adds the laser current command to the common command table of a simulated unit and turns the
 * stored current into a share of the nominal beam power.
 */
#include "Simulator/SimulatedLaser.h"

#include <algorithm>

namespace kyr5 {

namespace {
constexpr double kNominalCurrent = 35;
}

TSimulatedLaser::TSimulatedLaser(const TUnitSpec& setup, const TMachineModel& machine,
                                 double startMs)
    : TSimulatedDevice(TSimUnitKind::Laser, setup, machine, startMs),
      FLaserCurrent(setup.LaserCurrent) {
    Table().Set(TCommand::LaserCurrent, [this](const TSTDFrame& f, double) {
        // Only frame id 1 writes; any other id leaves the current as it is and answers with it.
        if (f.FrameId() == 1)
            FLaserCurrent = f.Word(1);
        Context().Out.Emit(TSTDFrame::MakeWords(TCommand::LaserCurrent, f.FrameId(), f.DeviceId(),
                                                0, static_cast<std::uint16_t>(FLaserCurrent), 0,
                                                0));
    });
}

double TSimulatedLaser::BeamPower(double nowMs) const {
    if (!IsPoweredOn(nowMs) || BootLoaderActive())
        return 0;
    // Example: a current of 35 gives 1.0, 70 is clamped to 1.3, and 0 or a negative current gives
    // 0.
    return std::clamp(FLaserCurrent / kNominalCurrent, 0.0, 1.3);
}

} // namespace kyr5
