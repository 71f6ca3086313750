#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Common/LivenessToken.h"
#include "Common/MainLoop.h"
#include "Shell/ServiceCode.h"

namespace kyr5 {

// Watches the characters typed on the main window for the service code.
//
// It keeps the last N typed characters (N = the code's length); once N have been typed,
// every further key forms a new candidate, so a stray key before the code does not spoil
// it. Because the code is kept only as a slow hash, candidates are checked on a worker
// thread in the order they were typed; a match toggles the service-mode flag and calls the
// handler on the main thread. The N-1 candidates that overlap a match are not checked, so
// the code typed twice in a row toggles twice.
class TServicePassword {
public:
    // Called on the main thread after the flag was toggled, with its new state.
    using TToggleHandler = std::function<void(bool serviceMode)>;

    TServicePassword(TServiceCode code, TMainLoop& mainLoop, TToggleHandler onToggle);
    ~TServicePassword();
    TServicePassword(const TServicePassword&) = delete;
    TServicePassword& operator=(const TServicePassword&) = delete;

    // Feeds one typed character (main thread).
    void KeyTyped(char key);
    // Blocks until every candidate typed so far has been checked and its result posted to
    // the main loop (the post itself still has to run).
    void WaitUntilChecked();

private:
    struct TCandidate {
        std::uint64_t Sequence;
        std::string Text;
    };
    void Run(std::stop_token stop);
    void Check(const TCandidate& candidate);

    const TServiceCode FCode;
    TMainLoop& FMainLoop;
    TToggleHandler FOnToggle;
    std::string FTyped; // the last N characters (main thread only)
    std::uint64_t FTypedCount = 0;

    std::mutex FLock;
    std::condition_variable_any FWake;
    std::condition_variable FIdle;
    std::deque<TCandidate> FQueue;
    bool FChecking = false;
    std::uint64_t FSkipBefore = 0; // candidates overlapping the last match
    // Revoked first in the destructor; outlives the worker, which guards its results with it.
    TLivenessToken FLiveness;
    std::jthread FWorker; // last: stopped and joined first
};

} // namespace kyr5
