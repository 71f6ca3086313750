#pragma once

// Clocks for tests beside the production ones of Common/Clock.h (TManualClock moves only when
// a test advances it; TSteadyClock is real time).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "Common/Clock.h"

namespace kyr5::test {

// The clock of code driving a simulated set: time is the simulated machine's, and a pause
// gives the link threads the same real time to carry the frames while it moves the machine
// on by it.
class TSimulatedTimeClock final : public TClock {
public:
    explicit TSimulatedTimeClock(TManualClock& simulated) : FSimulated(simulated) {}
    std::uint64_t NowMs() const override { return FSimulated.NowMs(); }
    void SleepMs(std::uint64_t ms) override;

private:
    TManualClock& FSimulated;
};

// Manual time that runs a hook on every pause before moving on by it, so a test can play the
// other side of a link (send the queued frames, answer them) exactly when the code waits.
class THookClock final : public TClock {
public:
    // Called with the time the pause starts at and its length.
    using THook = std::function<void(std::uint64_t startMs, std::uint64_t pauseMs)>;

    explicit THookClock(THook onPause, std::uint64_t startMs = 0)
        : FOnPause(std::move(onPause)), FNow(startMs) {}
    std::uint64_t NowMs() const override { return FNow; }
    void SleepMs(std::uint64_t ms) override {
        FOnPause(FNow, ms);
        FNow += ms;
    }

private:
    THook FOnPause;
    std::uint64_t FNow;
};

// Stands still; every pause is held until the test lets one pass, so an answer can be given
// while the code waits for it. A pause not let pass within a minute ends by itself, so a
// broken test fails instead of hanging.
class TGateClock final : public TClock {
public:
    std::uint64_t NowMs() const override { return 0; }
    void SleepMs(std::uint64_t ms) override;
    void Pass();

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    int FPasses = 0;
};

// Real time, but a pause only yields the processor: for loops that must spin fast while
// other threads work.
class TYieldClock final : public TClock {
public:
    std::uint64_t NowMs() const override { return FReal.NowMs(); }
    void SleepMs(std::uint64_t ms) override;

private:
    TSteadyClock FReal;
};

} // namespace kyr5::test
