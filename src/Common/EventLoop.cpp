/*
 * Runs posted tasks and timers on one thread. Post and StartTimer add work under FLock and wake
 * the condition variable, and Run drains it: queued tasks first, then one due timer, otherwise it
 * sleeps until the next timer is due or a wake arrives. Each task runs with the lock released, so
 * it may post work or start timers itself. Quit ends Run after the current task.
 */
#include "Common/EventLoop.h"

#include <future>

namespace kyr5 {

TEventLoop::TEventLoop(TClock& clock) : FClock(clock), FMainThread(std::this_thread::get_id()) {}

void TEventLoop::Post(TTask task) {
    {
        std::lock_guard lock(FLock);
        FTasks.push_back(std::move(task));
    }
    FWake.notify_one();
}

void TEventLoop::PostAndWait(TTask task) {
    // On the loop's own thread the task runs at once; posting it and waiting would block forever.
    if (IsMainThread()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing by reference holds because this thread waits below until the task has finished.
    Post([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

TMainLoop::TTimerId TEventLoop::StartTimer(std::uint32_t intervalMs, TTask task, bool singleShot) {
    TTimerId id;
    {
        std::lock_guard lock(FLock);
        id = FTimers.Start(FClock.NowMs(), intervalMs, std::move(task), singleShot);
    }
    FWake.notify_one();
    return id;
}

void TEventLoop::StopTimer(TTimerId id) {
    std::lock_guard lock(FLock);
    FTimers.Stop(id);
}

bool TEventLoop::IsMainThread() const {
    return std::this_thread::get_id() == FMainThread;
}

void TEventLoop::Quit() {
    {
        std::lock_guard lock(FLock);
        FQuit = true;
    }
    FWake.notify_one();
}

void TEventLoop::Run() {
    FMainThread = std::this_thread::get_id();
    std::unique_lock lock(FLock);
    while (!FQuit) {
        if (!FTasks.empty()) {
            TTask task = std::move(FTasks.front());
            FTasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        // At most one due timer runs per pass, so newly posted tasks get in between timers.
        if (auto task = FTimers.TakeDue(FClock.NowMs())) {
            lock.unlock();
            (*task)();
            lock.lock();
            continue;
        }
        const auto due = FTimers.NextDue();
        if (due) {
            const auto now = FClock.NowMs();
            // A timer already overdue gives a zero wait, so the loop goes straight back to take
            // it.
            const auto wait = *due > now ? *due - now : 0;
            FWake.wait_for(lock, std::chrono::milliseconds(wait));
        } else {
            FWake.wait(lock);
        }
    }
    // Cleared so Run can be entered again after a Quit.
    FQuit = false;
}

} // namespace kyr5
