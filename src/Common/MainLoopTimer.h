#pragma once

#include <cstdint>
#include <functional>

#include "Common/MainLoop.h"

namespace kyr5 {

// A repeating main-loop timer that can be switched on and off, like a form's timer
// component. Main thread only. Without a main loop it never ticks.
class TMainLoopTimer {
public:
    TMainLoopTimer(TMainLoop* MainLoop, std::uint32_t IntervalMs, std::function<void()> OnTimer);
    ~TMainLoopTimer();
    TMainLoopTimer(const TMainLoopTimer&) = delete;
    TMainLoopTimer& operator=(const TMainLoopTimer&) = delete;

    void SetEnabled(bool Value);
    bool Enabled() const { return FTimerId != 0; }
    std::uint32_t Interval() const { return FIntervalMs; }

private:
    TMainLoop* const FMainLoop;
    const std::uint32_t FIntervalMs;
    std::function<void()> FOnTimer;
    TMainLoop::TTimerId FTimerId = 0;
};

} // namespace kyr5
