/*
 * Matches typed keys against the service code. The main thread keeps a sliding window of the last
 * N keys and queues each full window with its key count. A worker thread verifies the queued
 * windows in order with the slow hash. A match raises FSkipBefore so that overlapping windows are
 * dropped, and the toggle is posted to the main loop under the liveness guard.
 */
#include "Shell/ServicePassword.h"

#include "Common/ServiceMode.h"

namespace kyr5 {

TServicePassword::TServicePassword(TServiceCode code, TMainLoop& mainLoop, TToggleHandler onToggle)
    : FCode(std::move(code)), FMainLoop(mainLoop), FOnToggle(std::move(onToggle)),
      FWorker([this](std::stop_token stop) { Run(stop); }) {}

TServicePassword::~TServicePassword() {
    // Revoked before the worker is stopped, so a toggle still waiting in the main loop does
    // nothing once this object is gone.
    FLiveness.Revoke();
    FWorker.request_stop();
    FWake.notify_all();
}

void TServicePassword::KeyTyped(char key) {
    const std::size_t length = FCode.Length();
    if (length == 0) {
        return;
    }
    FTyped.push_back(key);
    if (FTyped.size() > length) {
        FTyped.erase(0, FTyped.size() - length);
    }
    ++FTypedCount;
    if (FTyped.size() < length) {
        return;
    }
    {
        std::lock_guard lock(FLock);
        FQueue.push_back({FTypedCount, FTyped});
    }
    FWake.notify_all();
}

void TServicePassword::WaitUntilChecked() {
    std::unique_lock lock(FLock);
    FIdle.wait(lock, [this] { return FQueue.empty() && !FChecking; });
}

void TServicePassword::Run(std::stop_token stop) {
    std::unique_lock lock(FLock);
    while (!stop.stop_requested()) {
        if (!FWake.wait(lock, stop, [this] { return !FQueue.empty(); })) {
            break;
        }
        TCandidate candidate = std::move(FQueue.front());
        FQueue.pop_front();
        if (candidate.Sequence < FSkipBefore) {
            if (FQueue.empty()) {
                FIdle.notify_all();
            }
            continue;
        }
        FChecking = true;
        lock.unlock();
        Check(candidate);
        lock.lock();
        FChecking = false;
        if (FQueue.empty()) {
            FIdle.notify_all();
        }
    }
    FChecking = false;
    FIdle.notify_all();
}

void TServicePassword::Check(const TCandidate& candidate) {
    if (!FCode.Verify(candidate.Text)) {
        return;
    }
    {
        std::lock_guard lock(FLock);
        // Example: with N = 4 and a match at key 10 this gives 14, so the windows ending at keys
        // 11 to 13, which share keys with the match, are skipped; key 14 starts a fresh code.
        FSkipBefore = candidate.Sequence + FCode.Length();
    }
    FMainLoop.Post(FLiveness.Guard([this] {
        const bool on = ToggleServiceMode();
        if (FOnToggle) {
            FOnToggle(on);
        }
    }));
}

} // namespace kyr5
