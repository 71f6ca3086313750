/*
 * Switches a repeating main-loop timer on and off, using a nonzero timer id as its running state.
 */
#include "Common/MainLoopTimer.h"

namespace kyr5 {

TMainLoopTimer::TMainLoopTimer(TMainLoop* MainLoop, std::uint32_t IntervalMs,
                               std::function<void()> OnTimer)
    : FMainLoop(MainLoop), FIntervalMs(IntervalMs), FOnTimer(std::move(OnTimer)) {}

TMainLoopTimer::~TMainLoopTimer() {
    // Stops the timer so that its closure, which captures this, cannot fire after destruction.
    SetEnabled(false);
}

void TMainLoopTimer::SetEnabled(bool Value) {
    if (FMainLoop == nullptr || Value == Enabled())
        return;
    if (Value) {
        FTimerId = FMainLoop->StartTimer(FIntervalMs, [this] { FOnTimer(); });
    } else {
        FMainLoop->StopTimer(FTimerId);
        FTimerId = 0;
    }
}

} // namespace kyr5
