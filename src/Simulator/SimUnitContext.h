#pragma once

#include "Simulator/MachineModel.h"
#include "Simulator/Scenario.h"
#include "Simulator/SimFrameQueue.h"

namespace kyr5 {

enum class TSimUnitKind { Detector, Laser };

// What the parts of one simulated unit share: its kind and description, the machine it
// sits on, its output and the clock time at which the scenario started.
struct TSimUnitContext {
    TSimUnitKind Kind;
    const TUnitSpec& Setup;
    const TMachineModel& Machine;
    TSimFrameQueue& Out;
    double StartMs;

    double ScenarioMs(double nowMs) const { return nowMs - StartMs; }
    std::uint64_t Seed() const { return Machine.Scenario().Seed; }
    // Keeps the noise of the two units apart.
    std::uint64_t StreamBase() const { return Kind == TSimUnitKind::Detector ? 1000 : 2000; }
};

} // namespace kyr5
