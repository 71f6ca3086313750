#include "Common/TimerQueue.h"

#include <algorithm>

namespace kyr5 {

TMainLoop::TTimerId TTimerQueue::Start(std::uint64_t nowMs, std::uint32_t intervalMs,
                                       TMainLoop::TTask task, bool singleShot) {
    const auto id = FNextId++;
    FTimers.emplace(id, TTimer{nowMs + intervalMs, intervalMs, singleShot, std::move(task)});
    return id;
}

void TTimerQueue::Stop(TMainLoop::TTimerId id) {
    FTimers.erase(id);
}

std::optional<std::uint64_t> TTimerQueue::NextDue() const {
    std::optional<std::uint64_t> due;
    for (const auto& [id, timer] : FTimers) {
        if (!due || timer.Due < *due) {
            due = timer.Due;
        }
    }
    return due;
}

std::optional<TMainLoop::TTask> TTimerQueue::TakeDue(std::uint64_t nowMs) {
    // Earliest due first; equal due times in the order the timers were started.
    auto best = FTimers.end();
    for (auto it = FTimers.begin(); it != FTimers.end(); ++it) {
        if (it->second.Due <= nowMs &&
            (best == FTimers.end() || it->second.Due < best->second.Due)) {
            best = it;
        }
    }
    if (best == FTimers.end()) {
        return std::nullopt;
    }
    TMainLoop::TTask task = best->second.Task;
    if (best->second.SingleShot) {
        FTimers.erase(best);
    } else {
        // A zero interval would fire forever within one instant; treat it as 1 ms.
        best->second.Due += std::max<std::uint32_t>(best->second.Interval, 1);
    }
    return task;
}

} // namespace kyr5
