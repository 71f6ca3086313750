/*
 * Keeps delivered but unread bytes in a vector capped at a capacity; QueueStatus and Read both top
 * it up through the caller's fetch callback, and Read drains it from the front.
 */
#include "Connection/ConnectionGlobal/ReadAheadBuffer.h"

#include <algorithm>
#include <cstring>

namespace kyr5 {

bool TReadAheadBuffer::Fetch(const TFetch& fetch, std::size_t wanted) {
    // Room is capacity minus bytes held, never negative: with capacity 65536 and 65000 held, a
    // 4096 request shrinks to 536; a full buffer returns true without fetching.
    wanted = std::min(wanted, FCapacity - std::min(FCapacity, FBytes.size()));
    if (wanted == 0) {
        return true;
    }
    const std::size_t before = FBytes.size();
    FBytes.resize(before + wanted);
    const int fetched = fetch(FBytes.data() + before, wanted);
    // A negative count keeps no bytes and reports failure; one above wanted is cut to wanted.
    const std::size_t kept =
        static_cast<std::size_t>(std::clamp<int>(fetched, 0, static_cast<int>(wanted)));
    FBytes.resize(before + kept);
    return fetched >= 0;
}

bool TReadAheadBuffer::QueueStatus(const TFetch& fetch, std::uint32_t& waiting) {
    const bool fetched = Fetch(fetch, kFetchChunk);
    waiting = static_cast<std::uint32_t>(FBytes.size());
    return fetched;
}

bool TReadAheadBuffer::Read(const TFetch& fetch, std::uint8_t* dest, std::uint32_t wanted,
                            std::uint32_t& received) {
    bool fetched = true;
    if (FBytes.size() < wanted) {
        fetched = Fetch(fetch, wanted - FBytes.size());
    }
    const std::size_t count = std::min<std::size_t>(wanted, FBytes.size());
    if (count > 0) {
        std::memcpy(dest, FBytes.data(), count);
    }
    FBytes.erase(FBytes.begin(), FBytes.begin() + static_cast<std::ptrdiff_t>(count));
    received = static_cast<std::uint32_t>(count);
    return count > 0 || fetched;
}

} // namespace kyr5
