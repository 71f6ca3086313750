#pragma once

#include <bitset>
#include <cstdint>
#include <mutex>

#include "Common/Clock.h"
#include "Connection/Frames/CommandNumbers.h"

namespace kyr5 {

// The firmware acknowledgements received since the last reset. The receiving thread records
// each acknowledgement's command code; the updater waits for the one it expects. Waiting polls
// through the clock, so a test clock decides when a time limit has passed.
class TAckEvent {
public:
    static constexpr std::uint64_t kPollMs = 2;

    explicit TAckEvent(TClock& clock) : FClock(clock) {}
    void SetEvent(int status);
    void ResetEvent();
    // True once an acknowledgement of the expected command was recorded within timeoutMs.
    bool WaitFor(std::uint64_t timeoutMs, TCommand expected);
    int FStatus() const;

private:
    TClock& FClock;
    mutable std::mutex FLock;
    std::bitset<256> FReceived;
    int FLastStatus = 0;
};

} // namespace kyr5
