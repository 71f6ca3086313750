/*
 * Runs the core's tasks and timers on Qt's GUI thread. Posts become queued calls on FContext.
 * StartTimer and StopTimer act directly on the GUI thread and post themselves from other threads.
 * PostAndWait blocks its caller on a condition variable until the task has run or Close() is
 * called. FClosed and FWaitLock are shared by all three paths.
 */
#include "Common/qt/QtMainLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace kyr5 {

// Records the constructing thread as the main thread. IsMainThread compares every later call
// against it.
TQtMainLoop::TQtMainLoop() : FContext(new QObject), FMainThread(std::this_thread::get_id()) {}

TQtMainLoop::~TQtMainLoop() {
    Close();
    for (auto& entry : FTimers) {
        delete entry.second;
    }
    // Tasks still queued for the context are dropped with it.
    delete FContext;
}

void TQtMainLoop::Post(TTask task) {
    if (IsClosed()) {
        return;
    }
    // A functor queued to FContext runs in the thread FContext lives in, whatever thread posts it.
    QMetaObject::invokeMethod(FContext, std::move(task), Qt::QueuedConnection);
}

void TQtMainLoop::PostAndWait(TTask task) {
    // Running inline on the GUI thread avoids waiting for a queue that only this same thread can
    // serve.
    if (IsMainThread()) {
        task();
        return;
    }
    // A shared state rather than a blocking queued call: Close() can release the waiter.
    struct TState {
        bool Done = false;
    };
    // The task holds a shared copy of the state, so it can still set Done after a waiter that
    // Close() released has returned.
    auto state = std::make_shared<TState>();
    Post([this, state, task = std::move(task)] {
        task();
        std::lock_guard lock(FWaitLock);
        state->Done = true;
        FWaitDone.notify_all();
    });
    std::unique_lock lock(FWaitLock);
    // After Close() the Post above is dropped, and IsClosed() ends the wait at once.
    FWaitDone.wait(lock, [&] { return state->Done || IsClosed(); });
}

TMainLoop::TTimerId TQtMainLoop::StartTimer(std::uint32_t intervalMs, TTask task, bool singleShot) {
    // The id comes from an atomic counter, so a caller on another thread gets it before the QTimer
    // exists. A StopTimer posted later from the same thread is queued after the creation.
    const TTimerId id = FNextTimer.fetch_add(1);
    if (IsMainThread()) {
        CreateTimer(id, intervalMs, std::move(task), singleShot);
    } else {
        Post([this, id, intervalMs, task = std::move(task), singleShot]() mutable {
            CreateTimer(id, intervalMs, std::move(task), singleShot);
        });
    }
    return id;
}

void TQtMainLoop::StopTimer(TTimerId id) {
    if (IsMainThread()) {
        DeleteTimer(id);
    } else {
        Post([this, id] { DeleteTimer(id); });
    }
}

bool TQtMainLoop::IsMainThread() const {
    return std::this_thread::get_id() == FMainThread;
}

TClock& TQtMainLoop::Clock() {
    return SystemClock();
}

void TQtMainLoop::Close() {
    {
        std::lock_guard lock(FWaitLock);
        // Setting the flag under the waiters' lock means a waiter between its check and its wait
        // cannot miss the notify.
        FClosed.store(true, std::memory_order_release);
    }
    FWaitDone.notify_all();
}

void TQtMainLoop::CreateTimer(TTimerId id, std::uint32_t intervalMs, TTask task, bool singleShot) {
    auto* timer = new QTimer(FContext);
    timer->setInterval(static_cast<int>(intervalMs));
    timer->setSingleShot(singleShot);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, FContext, [this, id, singleShot, task] {
        if (singleShot) {
            DeleteTimer(id); // before running: the task may start new timers
        }
        task();
    });
    FTimers[id] = timer;
    timer->start();
}

void TQtMainLoop::DeleteTimer(TTimerId id) {
    // An unknown id is ignored, so stopping a single-shot timer that has already fired does
    // nothing.
    auto it = FTimers.find(id);
    if (it == FTimers.end()) {
        return;
    }
    it->second->stop();
    // Uses deleteLater because DeleteTimer can run inside this timer's own timeout handler, for
    // example for a single shot.
    it->second->deleteLater();
    FTimers.erase(it);
}

} // namespace kyr5
