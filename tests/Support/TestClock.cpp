/*
 * Pause behaviour of three test clocks: a real sleep that also moves simulated time on, a gate
 * that blocks until Pass grants a pass, and a bare yield.
 */
#include "Support/TestClock.h"

#include <chrono>
#include <thread>

namespace kyr5::test {

void TSimulatedTimeClock::SleepMs(std::uint64_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    FSimulated.Advance(ms);
}

void TGateClock::SleepMs(std::uint64_t) {
    std::unique_lock lock(FLock);
    // The predicate guards against spurious wakeups; passes granted beforehand accumulate, and
    // each one lets one pause through.
    FChanged.wait_for(lock, std::chrono::seconds(60), [this] { return FPasses > 0; });
    // After the minute's timeout FPasses may still be 0, and then nothing is taken.
    if (FPasses > 0)
        --FPasses;
}

void TGateClock::Pass() {
    std::lock_guard lock(FLock);
    ++FPasses;
    FChanged.notify_all();
}

void TYieldClock::SleepMs(std::uint64_t) {
    std::this_thread::yield();
}

} // namespace kyr5::test
