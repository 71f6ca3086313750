#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "Common/MainLoop.h"

namespace kyr5 {

// Timers of a main loop ordered by due time; shared by the manual and the event loop.
// Not thread-safe: the owning loop guards it.
class TTimerQueue {
public:
    TMainLoop::TTimerId Start(std::uint64_t nowMs, std::uint32_t intervalMs, TMainLoop::TTask task,
                              bool singleShot);
    void Stop(TMainLoop::TTimerId id);
    // Earliest due time, if any timer runs.
    std::optional<std::uint64_t> NextDue() const;
    // Takes the first timer due at or before nowMs and re-arms it (or drops a single shot);
    // returns its task, or nothing when none is due.
    std::optional<TMainLoop::TTask> TakeDue(std::uint64_t nowMs);
    bool Empty() const { return FTimers.empty(); }

private:
    struct TTimer {
        std::uint64_t Due;
        std::uint32_t Interval;
        bool SingleShot;
        TMainLoop::TTask Task;
    };
    std::map<TMainLoop::TTimerId, TTimer> FTimers;
    TMainLoop::TTimerId FNextId = 1;
};

} // namespace kyr5
