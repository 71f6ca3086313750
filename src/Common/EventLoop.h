#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Common/MainLoop.h"
#include "Common/TimerQueue.h"

namespace kyr5 {

// A small real event loop for programs without a GUI (the command line, the simulator
// tool). Run() on the main thread until Quit() is called from any thread.
class TEventLoop final : public TMainLoop {
public:
    explicit TEventLoop(TClock& clock = SystemClock());

    void Post(TTask task) override;
    void PostAndWait(TTask task) override;
    TTimerId StartTimer(std::uint32_t intervalMs, TTask task, bool singleShot = false) override;
    void StopTimer(TTimerId id) override;
    bool IsMainThread() const override;
    TClock& Clock() override { return FClock; }

    void Run();
    void Quit();

private:
    TClock& FClock;
    std::thread::id FMainThread;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TTask> FTasks;
    TTimerQueue FTimers;
    bool FQuit = false;
};

} // namespace kyr5
