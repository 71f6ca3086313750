#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace kyr5 {

// Samples a receiving thread hands to the next redraw: pushed one by one as they arrive,
// taken all at once by the GUI thread. Bounded, so nothing grows while no redraw runs (a
// hidden page); what does not fit is dropped from the drawing only.
template <typename TSample> class TPendingSamples {
public:
    static constexpr std::size_t kMaxPending = 10000;

    void Push(const TSample& sample) {
        std::lock_guard lock(FLock);
        if (FSamples.size() < kMaxPending) {
            FSamples.push_back(sample);
        }
    }

    std::vector<TSample> Take() {
        std::vector<TSample> samples;
        std::lock_guard lock(FLock);
        samples.swap(FSamples);
        return samples;
    }

    void Clear() { Take(); }

private:
    std::mutex FLock;
    std::vector<TSample> FSamples;
};

} // namespace kyr5
