#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kyr5 {

// Millisecond clock. Production code reads the steady clock; tests drive a manual one.
class TClock {
public:
    virtual ~TClock() = default;
    virtual std::uint64_t NowMs() const = 0;
    // Waits the given time: the steady clock sleeps, a manual clock just moves on.
    virtual void SleepMs(std::uint64_t ms) = 0;
};

class TSteadyClock final : public TClock {
public:
    std::uint64_t NowMs() const override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void SleepMs(std::uint64_t ms) override;
};

// A clock that moves only when a test advances it; safe to read from any thread.
class TManualClock final : public TClock {
public:
    explicit TManualClock(std::uint64_t startMs = 0) : FNow(startMs) {}
    std::uint64_t NowMs() const override { return FNow.load(std::memory_order_acquire); }
    void SleepMs(std::uint64_t ms) override { Advance(ms); }
    void Advance(std::uint64_t ms) { FNow.fetch_add(ms, std::memory_order_acq_rel); }
    void Set(std::uint64_t ms) { FNow.store(ms, std::memory_order_release); }

private:
    std::atomic<std::uint64_t> FNow;
};

// The process's steady clock, shared by everything that is not given another.
TClock& SystemClock();

} // namespace kyr5
