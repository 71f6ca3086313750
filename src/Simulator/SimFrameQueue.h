#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

// What a simulated unit has to say: frames ready to go out, each stamped with the moment
// the unit sent it (so a link fault can tell which frames fell into a window), and frames
// due later (a boot loader that needs time to erase).
class TSimFrameQueue {
public:
    struct TStampedFrame {
        double AtMs = 0;
        TSTDFrame Frame;
    };

    // The moment that following Emit calls are stamped with.
    void Stamp(double nowMs) { FStampMs = nowMs; }
    void Emit(const TSTDFrame& frame) { FFrames.push_back({FStampMs, frame}); }
    void EmitAt(double dueMs, const TSTDFrame& frame) { FDelayed.emplace(dueMs, frame); }
    // Moves the delayed frames due by nowMs to the output, in due order.
    void Release(double nowMs);

    std::size_t Count() const { return FFrames.size(); }
    // When the first delayed frame falls due; infinity when none waits.
    double NextDelayedMs() const {
        return FDelayed.empty() ? std::numeric_limits<double>::infinity() : FDelayed.begin()->first;
    }
    std::vector<TStampedFrame> TakeAll();
    void Clear();

private:
    double FStampMs = 0;
    std::vector<TStampedFrame> FFrames;
    std::multimap<double, TSTDFrame> FDelayed;
};

} // namespace kyr5
