#pragma once

namespace kyr5 {

// Whether the detector's simulated beam-position source runs. While it does, every connection
// reports itself usable, so measurements can run without devices. The detector's beam record
// sets it when its simulated source starts and stops.
void SetSimulatedBeamSourceRunning(bool running);
bool IsSimulatedBeamSourceRunning();

} // namespace kyr5
