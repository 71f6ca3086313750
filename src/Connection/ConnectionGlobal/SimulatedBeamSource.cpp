/*
 * One process-wide flag. The release store pairs with the acquire load, so writes made before
 * setting it are visible to a reader that sees the new value.
 */
#include "Connection/ConnectionGlobal/SimulatedBeamSource.h"

#include <atomic>

namespace kyr5 {

namespace {
std::atomic<bool> GSimulatedBeamSourceRunning{false};
}

void SetSimulatedBeamSourceRunning(bool running) {
    GSimulatedBeamSourceRunning.store(running, std::memory_order_release);
}

bool IsSimulatedBeamSourceRunning() {
    return GSimulatedBeamSourceRunning.load(std::memory_order_acquire);
}

} // namespace kyr5
