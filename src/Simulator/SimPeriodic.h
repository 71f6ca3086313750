#pragma once

#include <cstdint>
#include <limits>

namespace kyr5 {

// A periodic producer on the simulation clock: sample k (k = 1, 2, ...) is due at
// start + k x period. A test that advances a manual clock by one second at 100 samples/s
// gets exactly 100 samples, however far it jumps at once up to kMaxBacklog samples (1000 s
// at 200 samples/s); beyond that only the latest kMaxBacklog are produced, so a clock set far
// ahead cannot fill memory.
class TSimPeriodic {
public:
    static constexpr std::uint64_t kMaxBacklog = 200000;

    void Start(double nowMs, double periodMs) {
        FStartMs = nowMs;
        FPeriodMs = periodMs;
        FCount = 0;
        FOn = periodMs > 0;
    }
    void Stop() { FOn = false; }
    bool IsOn() const { return FOn; }
    double PeriodMs() const { return FPeriodMs; }

    // When the next sample falls due; infinity while stopped.
    double NextDueMs() const {
        return FOn ? FStartMs + static_cast<double>(FCount + 1) * FPeriodMs
                   : std::numeric_limits<double>::infinity();
    }

    // The next due sample time if it is due by nowMs (and counts it as taken).
    bool NextDue(double nowMs, double& dueMs) {
        if (!FOn)
            return false;
        const auto dueCount = static_cast<std::uint64_t>((nowMs - FStartMs) / FPeriodMs + 1e-9);
        if (nowMs < FStartMs || dueCount <= FCount)
            return false;
        if (dueCount - FCount > kMaxBacklog)
            FCount = dueCount - kMaxBacklog;
        ++FCount;
        dueMs = FStartMs + static_cast<double>(FCount) * FPeriodMs;
        return true;
    }

private:
    double FStartMs = 0;
    double FPeriodMs = 0;
    std::uint64_t FCount = 0;
    bool FOn = false;
};

} // namespace kyr5
