#pragma once

#include <cstdint>
#include <functional>

#include "Common/Clock.h"

namespace kyr5 {

// How the core reaches the thread that owns the user interface. The GUI implements it
// with Qt's event loop, the command line with TEventLoop, tests with TManualMainLoop.
class TMainLoop {
public:
    using TTask = std::function<void()>;
    using TTimerId = std::uint64_t;

    virtual ~TMainLoop() = default;

    // Queues a task for the main thread and returns at once.
    virtual void Post(TTask task) = 0;
    // Runs a task on the main thread and returns when it has run. Called on the main
    // thread, it runs the task directly.
    virtual void PostAndWait(TTask task) = 0;
    // Starts a main-thread timer; a single-shot timer fires once and is gone.
    virtual TTimerId StartTimer(std::uint32_t intervalMs, TTask task, bool singleShot = false) = 0;
    virtual void StopTimer(TTimerId id) = 0;
    virtual bool IsMainThread() const = 0;
    virtual TClock& Clock() = 0;
};

} // namespace kyr5
