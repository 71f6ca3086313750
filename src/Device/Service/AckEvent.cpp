/*
 * Records acknowledgement codes in a 256-bit set under a mutex and lets a caller poll that set
 * until a given command's bit appears or a deadline passes.
 */
#include "Device/Service/AckEvent.h"

namespace kyr5 {

void TAckEvent::SetEvent(int status) {
    std::lock_guard lock(FLock);
    FLastStatus = status;
    // The last status is always kept, but only codes from 0 to 255 mark a bit.
    if (status >= 0 && status < 256)
        FReceived.set(static_cast<std::size_t>(status));
}

void TAckEvent::ResetEvent() {
    std::lock_guard lock(FLock);
    FReceived.reset();
}

int TAckEvent::FStatus() const {
    std::lock_guard lock(FLock);
    return FLastStatus;
}

// A bit stays set until ResetEvent, so an acknowledgement that came before the wait began still
// counts.
bool TAckEvent::WaitFor(std::uint64_t timeoutMs, TCommand expected) {
    const std::uint64_t deadline = FClock.NowMs() + timeoutMs;
    for (;;) {
        {
            std::lock_guard lock(FLock);
            // The bit is checked before the deadline, so a timeout of 0 still checks once. The
            // lock is released before sleeping so that SetEvent is never blocked by a waiting
            // caller.
            if (FReceived.test(TCommandCode(expected).Byte()))
                return true;
        }
        if (FClock.NowMs() >= deadline)
            return false;
        FClock.SleepMs(kPollMs);
    }
}

} // namespace kyr5
