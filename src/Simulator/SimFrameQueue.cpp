/*
 * Due delayed frames join the outgoing list stamped with their due time; the multimap keeps equal
 * due times in insertion order.
 */
#include "Simulator/SimFrameQueue.h"

#include <utility>

namespace kyr5 {

void TSimFrameQueue::Release(double nowMs) {
    while (!FDelayed.empty() && FDelayed.begin()->first <= nowMs) {
        FFrames.push_back({FDelayed.begin()->first, FDelayed.begin()->second});
        FDelayed.erase(FDelayed.begin());
    }
}

std::vector<TSimFrameQueue::TStampedFrame> TSimFrameQueue::TakeAll() {
    std::vector<TStampedFrame> frames;
    frames.swap(FFrames);
    return frames;
}

void TSimFrameQueue::Clear() {
    FFrames.clear();
    FDelayed.clear();
}

} // namespace kyr5
