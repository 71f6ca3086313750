#pragma once

#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "Common/MainLoop.h"
#include "Common/TimerQueue.h"

namespace kyr5 {

// Deterministic main loop for tests: nothing runs until the test pumps it, and time moves
// only when the test advances the clock. The thread that creates it is the main thread.
// Other threads may Post and PostAndWait; a waiting thread is released when the test pumps.
class TManualMainLoop final : public TMainLoop {
public:
    TManualMainLoop();
    ~TManualMainLoop() override;

    void Post(TTask task) override;
    void PostAndWait(TTask task) override;
    TTimerId StartTimer(std::uint32_t intervalMs, TTask task, bool singleShot = false) override;
    void StopTimer(TTimerId id) override;
    bool IsMainThread() const override;
    TClock& Clock() override { return FClock; }
    TManualClock& ManualClock() { return FClock; }

    // Runs every queued task, including tasks queued while running; returns how many ran.
    int ProcessPending();
    // Moves the clock forward in steps to each timer's due time, firing timers and running
    // queued tasks on the way.
    void Advance(std::uint64_t ms);

private:
    bool RunOneTask();

    TManualClock FClock;
    std::thread::id FMainThread;
    mutable std::mutex FLock;
    std::deque<TTask> FTasks;
    TTimerQueue FTimers;
};

} // namespace kyr5
