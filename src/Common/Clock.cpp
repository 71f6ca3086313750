/*
 * Provides the steady clock's blocking sleep and the single process-wide steady clock.
 */
#include "Common/Clock.h"

#include <thread>

namespace kyr5 {

void TSteadyClock::SleepMs(std::uint64_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TClock& SystemClock() {
    // Function-local static: created on the first call, and the same object on every later call.
    static TSteadyClock clock;
    return clock;
}

} // namespace kyr5
