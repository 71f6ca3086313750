/*
 * Declares TFakeLinkConnection, an in-memory TLinkConnection for frame tests, and WaitUntil, a
 * polling helper. One mutex guards the state. The test feeds bytes with Push, which also wakes any
 * waiting WaitForData, and reads back what was sent as whole frames through SentFrames. Setters
 * change the fake's behaviour at any time, and counters let a test check how often the code under
 * test sent, asked for the count or waited.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Connection/Frames/LinkConnection.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5::test {

// A connection in memory: bytes pushed by the test wait to be read, frames sent are kept.
// Thread-safe. MaxChunk limits how many waiting bytes one GetReadDataCount reports, so a
// stream arrives in parts; Echo sends every accepted frame straight back.
class TFakeLinkConnection : public TLinkConnection {
public:
    // Every call is counted, including those rejected while disconnected or refusing sends; with
    // echo on, accepted bytes also join the incoming queue.
    bool Send(const std::uint8_t* buffer, std::uint32_t size) override {
        std::lock_guard lock(FLock);
        ++FSendCalls;
        if (!FConnected || !FAcceptSends) {
            return false;
        }
        FSent.insert(FSent.end(), buffer, buffer + size);
        if (FEcho) {
            FIncoming.insert(FIncoming.end(), buffer, buffer + size);
        }
        return true;
    }
    bool Read(std::uint8_t* buffer, std::uint32_t& size) override {
        std::lock_guard lock(FLock);
        if (!FConnected) {
            size = 0;
            return false;
        }
        // Reads copy at most what is queued and set size to the number copied; the chunk limit
        // applies only to counts, so a read can drain more than the last count reported.
        size = static_cast<std::uint32_t>(std::min<std::size_t>(size, FIncoming.size()));
        std::copy_n(FIncoming.begin(), size, buffer);
        FIncoming.erase(FIncoming.begin(), FIncoming.begin() + size);
        return true;
    }
    bool GetReadDataCount(std::uint32_t& size) override {
        std::lock_guard lock(FLock);
        ++FCountCalls;
        if (!FConnected) {
            size = 0;
            return false;
        }
        std::size_t waiting = FIncoming.size();
        // The queue keeps all its bytes; only the reported figure is capped. Example: 40 bytes
        // queued and a chunk of 16 report 16.
        if (FChunk) {
            waiting = std::min(waiting, FChunk());
        }
        size = static_cast<std::uint32_t>(waiting);
        return true;
    }
    bool CheckConnection() override {
        std::lock_guard lock(FLock);
        return FConnected;
    }
    // Returns as soon as bytes wait (or after the timeout) once SetCanWait(true).
    bool WaitForData(std::uint32_t timeoutMs) override {
        std::unique_lock lock(FLock);
        // Without SetCanWait(true) this returns false at once and is not counted.
        if (!FCanWait) {
            return false;
        }
        ++FWaitCalls;
        // Returns true whether bytes arrived or the timeout expired, so callers still have to
        // check the count.
        FArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !FIncoming.empty(); });
        return true;
    }

    void Push(const std::vector<std::uint8_t>& bytes) {
        {
            std::lock_guard lock(FLock);
            FIncoming.insert(FIncoming.end(), bytes.begin(), bytes.end());
        }
        // Notified after the lock is released, so a woken waiter can take the lock at once.
        FArrived.notify_all();
    }
    void Push(const TSTDFrame& frame) { Push({frame.Bytes().begin(), frame.Bytes().end()}); }
    void SetConnected(bool connected) {
        std::lock_guard lock(FLock);
        FConnected = connected;
    }
    void SetAcceptSends(bool accept) {
        std::lock_guard lock(FLock);
        FAcceptSends = accept;
    }
    void SetCanWait(bool canWait) {
        std::lock_guard lock(FLock);
        FCanWait = canWait;
    }
    int WaitCalls() const {
        std::lock_guard lock(FLock);
        return FWaitCalls;
    }
    void SetEcho(bool echo) {
        std::lock_guard lock(FLock);
        FEcho = echo;
    }
    // Called under the connection's lock: how many of the waiting bytes to report.
    void SetChunk(std::function<std::size_t()> chunk) {
        // FLock is not recursive, so the chunk function must not call members of this fake.
        std::lock_guard lock(FLock);
        FChunk = std::move(chunk);
    }
    std::vector<TSTDFrame> SentFrames() const {
        std::lock_guard lock(FLock);
        std::vector<TSTDFrame> frames;
        // Splits the sent bytes into whole frames of TSTDFrame::kSize bytes; a trailing partial
        // frame is left out.
        for (std::size_t i = 0; i + TSTDFrame::kSize <= FSent.size(); i += TSTDFrame::kSize) {
            frames.push_back(TSTDFrame::FromBytes(FSent.data() + i));
        }
        return frames;
    }
    std::size_t Waiting() const {
        std::lock_guard lock(FLock);
        return FIncoming.size();
    }
    int SendCalls() const {
        std::lock_guard lock(FLock);
        return FSendCalls;
    }
    int CountCalls() const {
        std::lock_guard lock(FLock);
        return FCountCalls;
    }

private:
    // Mutable so the const getters can lock it.
    mutable std::mutex FLock;
    std::condition_variable FArrived;
    std::deque<std::uint8_t> FIncoming;
    std::vector<std::uint8_t> FSent;
    std::function<std::size_t()> FChunk;
    bool FConnected = true;
    bool FAcceptSends = true;
    bool FEcho = false;
    bool FCanWait = false;
    int FWaitCalls = 0;
    int FSendCalls = 0;
    int FCountCalls = 0;
};

// Polls a condition (with real short sleeps) until it holds or a generous limit passes.
inline bool WaitUntil(const std::function<bool()>& condition) {
    // The condition is checked before each 1 ms sleep, so one that already holds returns true at
    // once; past 20 seconds the helper returns false.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace kyr5::test
