#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace kyr5 {

// How the warm-up check judges a drifting beam: the drift rate is the slope of a
// least-squares line through the beam positions of the last WindowMs, in micrometres per
// minute (the length of the X and Y slopes together); the beam is stable once that rate has
// stayed at or below ThresholdUmPerMin for HoldMs. Positions are averaged over BinMs first,
// so that a stream of 100 positions a second over half an hour stays cheap to fit.
struct TDriftSettings {
    std::uint64_t WindowMs = 2 * 60000;
    double ThresholdUmPerMin = 1.0;
    std::uint64_t HoldMs = 2 * 60000;
    std::uint64_t BinMs = 1000;
};

struct TDriftStatus {
    double RateXUmPerMin = 0;
    double RateYUmPerMin = 0;
    double RateUmPerMin = 0;
    bool WindowFilled = false; // the samples span a whole window: the rate means something
    bool Stable = false;
    std::optional<std::uint64_t> BelowSinceMs; // start of the current stretch below the threshold
    // Time from the first sample to when the beam was first judged stable.
    std::optional<std::uint64_t> StableAfterMs;
};

// The warm-up drift check: takes timed beam positions and tells the drift rate and whether the
// beam has settled. Not thread-safe; the caller serialises.
class TDriftCheck {
public:
    struct TSample {
        std::uint64_t T;
        double X, Y;
    };

    explicit TDriftCheck(TDriftSettings settings = {});

    void Add(std::uint64_t tMs, double xUm, double yUm);
    void Clear();
    TDriftStatus Status() const { return FStatus; }
    const TDriftSettings& Settings() const { return FSettings; }
    // The averaged positions of the window, oldest first.
    const std::deque<TSample>& Window() const { return FWindow; }
    // Time of the first sample since the last clear.
    std::optional<std::uint64_t> FirstMs() const { return FFirstMs; }

private:
    struct TBin {
        std::uint64_t Index = 0;
        std::uint64_t FirstT = 0, LastT = 0;
        double SumDt = 0, SumX = 0, SumY = 0;
        std::size_t Count = 0;
    };
    void CloseBin();
    void Evaluate(std::uint64_t tMs);

    TDriftSettings FSettings;
    TBin FBin;
    std::deque<TSample> FWindow;
    std::optional<std::uint64_t> FFirstMs;
    TDriftStatus FStatus;
};

} // namespace kyr5
