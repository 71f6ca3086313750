#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Common/MainLoop.h"

class QObject;
class QTimer;

namespace kyr5 {

// The core's main loop on Qt's event loop: posted tasks are queued events of a context
// object living in the GUI thread, timers are QTimers. Create it on the GUI thread.
//
// Shutdown: Close() releases every thread waiting in PostAndWait and turns later posts into
// no-ops, so that link threads can be joined while the GUI thread no longer serves them.
class TQtMainLoop final : public TMainLoop {
public:
    TQtMainLoop();
    ~TQtMainLoop() override;

    void Post(TTask task) override;
    void PostAndWait(TTask task) override;
    TTimerId StartTimer(std::uint32_t intervalMs, TTask task, bool singleShot = false) override;
    void StopTimer(TTimerId id) override;
    bool IsMainThread() const override;
    TClock& Clock() override;

    void Close();
    bool IsClosed() const { return FClosed.load(std::memory_order_acquire); }

private:
    void CreateTimer(TTimerId id, std::uint32_t intervalMs, TTask task, bool singleShot);
    void DeleteTimer(TTimerId id);

    QObject* FContext; // owned; lives in the GUI thread
    std::thread::id FMainThread;
    std::atomic<bool> FClosed{false};
    std::mutex FWaitLock;
    std::condition_variable FWaitDone;
    std::atomic<TTimerId> FNextTimer{1};
    std::map<TTimerId, QTimer*> FTimers; // GUI thread only
};

} // namespace kyr5
