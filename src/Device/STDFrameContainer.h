#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Common/Clock.h"
#include "Common/Subject.h"

namespace kyr5 {

// The frame log of the service view: the last frames received as text lines, and a smoothed
// frame rate. Written by the receiving threads, read by the main thread under a
// multi-reader/single-writer lock.
class TSTDFrameContainer final : public TSubject {
public:
    static constexpr std::size_t kSize = 20;

    explicit TSTDFrameContainer(TClock& clock = SystemClock());

    // Appends a line (dropping the oldest when more than 20 are held, so at most 21 are),
    // updates the rate and notifies.
    void AddFrame(const std::string& frame);
    // A copy of the lines, oldest first.
    std::vector<std::string> GetFrameList() const;
    void ClearFrames();
    double GetFPS() const;

    void SetCollectFrames(bool collect) { FCollectFrames.store(collect); }
    bool IsCollectingFrames() const { return FCollectFrames.load(std::memory_order_relaxed); }

private:
    TClock& FClock;
    const std::size_t FSize = kSize;
    std::deque<std::string> FContainer;
    std::atomic<bool> FCollectFrames{false};
    mutable std::shared_mutex FLock;
    double FFPS = 0;
    std::uint64_t FOldTime;
    std::uint32_t FFPSCounter = 0;
};

} // namespace kyr5
