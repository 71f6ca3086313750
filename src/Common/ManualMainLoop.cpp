/*
 * Implements the test main loop: posted tasks wait in a locked queue until the test pumps them,
 * and timers sit in a timer queue read against a manual clock. PostAndWait from another thread
 * blocks on a promise that its posted wrapper fulfils, whether the task ran or was dropped.
 * Advance walks the clock through each due time and runs queued tasks between firings.
 */
#include "Common/ManualMainLoop.h"

#include <memory>

namespace kyr5 {

TManualMainLoop::TManualMainLoop() : FMainThread(std::this_thread::get_id()) {}

TManualMainLoop::~TManualMainLoop() {
    // Release threads still waiting in PostAndWait: their tasks are dropped unrun.
    std::lock_guard lock(FLock);
    FTasks.clear();
}

void TManualMainLoop::Post(TTask task) {
    std::lock_guard lock(FLock);
    FTasks.push_back(std::move(task));
}

void TManualMainLoop::PostAndWait(TTask task) {
    if (IsMainThread()) {
        task();
        return;
    }
    // The promise is shared so that a task dropped unrun still releases the waiter.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    struct TRelease {
        explicit TRelease(std::shared_ptr<std::promise<void>> done) : Done(std::move(done)) {}
        TRelease(const TRelease&) = delete;
        TRelease& operator=(const TRelease&) = delete;
        ~TRelease() { Done->set_value(); }
        std::shared_ptr<std::promise<void>> Done;
    };
    auto release = std::make_shared<TRelease>(done);
    Post([task = std::move(task), release = std::move(release)]() mutable {
        task();
        // Releasing right after the task lets the waiter go as soon as the task has run, before
        // the queue destroys the wrapper.
        release.reset();
    });
    finished.wait();
}

TMainLoop::TTimerId TManualMainLoop::StartTimer(std::uint32_t intervalMs, TTask task,
                                                bool singleShot) {
    std::lock_guard lock(FLock);
    return FTimers.Start(FClock.NowMs(), intervalMs, std::move(task), singleShot);
}

void TManualMainLoop::StopTimer(TTimerId id) {
    std::lock_guard lock(FLock);
    FTimers.Stop(id);
}

bool TManualMainLoop::IsMainThread() const {
    return std::this_thread::get_id() == FMainThread;
}

bool TManualMainLoop::RunOneTask() {
    TTask task;
    {
        std::lock_guard lock(FLock);
        if (FTasks.empty()) {
            return false;
        }
        task = std::move(FTasks.front());
        FTasks.pop_front();
    }
    // The task runs outside the lock so that it may Post or start timers without deadlocking on
    // the non-recursive mutex.
    task();
    return true;
}

int TManualMainLoop::ProcessPending() {
    int count = 0;
    while (RunOneTask()) {
        ++count;
    }
    return count;
}

void TManualMainLoop::Advance(std::uint64_t ms) {
    const std::uint64_t target = FClock.NowMs() + ms;
    ProcessPending();
    for (;;) {
        std::optional<TTask> task;
        {
            std::lock_guard lock(FLock);
            const auto due = FTimers.NextDue();
            // Example: Advance(100) at time 0 with a repeating 50 ms timer due at 30 sets the
            // clock to 30 and fires it, then to 80 and fires again; the next due time, 130, is
            // past the target, so the loop stops and the clock ends at 100.
            if (!due || *due > target) {
                break;
            }
            if (*due > FClock.NowMs()) {
                FClock.Set(*due);
            }
            task = FTimers.TakeDue(FClock.NowMs());
        }
        if (task) {
            (*task)();
        }
        ProcessPending();
    }
    FClock.Set(target);
    ProcessPending();
}

} // namespace kyr5
