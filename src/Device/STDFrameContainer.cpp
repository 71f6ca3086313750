/*
 * Keeps a bounded list of recent frame lines and a smoothed frame rate, both under a shared mutex.
 */
#include "Device/STDFrameContainer.h"

#include <mutex>

namespace kyr5 {

namespace {

constexpr std::uint64_t kRateIntervalMs = 1000;

} // namespace

TSTDFrameContainer::TSTDFrameContainer(TClock& clock) : FClock(clock), FOldTime(clock.NowMs()) {}

void TSTDFrameContainer::AddFrame(const std::string& frame) {
    {
        std::unique_lock lock(FLock);
        if (FContainer.size() > FSize) {
            FContainer.pop_front();
        }
        FContainer.push_back(frame);
        // Frames counted since the last update, smoothed; updated once a second at most.
        ++FFPSCounter;
        const std::uint64_t now = FClock.NowMs();
        if (now - FOldTime > kRateIntervalMs) {
            // Example: 50 frames counted and a previous rate of 40 give 0.9 × 50 + 0.1 × 40 = 49.
            FFPS = 0.9 * FFPSCounter + 0.1 * FFPS;
            FFPSCounter = 0;
            FOldTime = now;
        }
    }
    // Observers are notified after the exclusive lock is released, so an observer that calls
    // GetFrameList or GetFPS can take the shared lock.
    NotifyAllObservers();
}

std::vector<std::string> TSTDFrameContainer::GetFrameList() const {
    std::shared_lock lock(FLock);
    return {FContainer.begin(), FContainer.end()};
}

void TSTDFrameContainer::ClearFrames() {
    std::unique_lock lock(FLock);
    FContainer.clear();
}

double TSTDFrameContainer::GetFPS() const {
    std::shared_lock lock(FLock);
    return FFPS;
}

} // namespace kyr5
