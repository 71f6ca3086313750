#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kyr5 {

// Bytes a device has delivered and nobody has read yet. A driver without a queue-status call
// (libftdi) fetches into it to learn how much is waiting, and reads drain it first.
class TReadAheadBuffer {
public:
    // Copies up to capacity bytes the device has delivered into dest and returns the count;
    // returns at once when there is nothing, a negative value on a device error.
    using TFetch = std::function<int(std::uint8_t* dest, std::size_t capacity)>;

    static constexpr std::size_t kFetchChunk = 4096;

    explicit TReadAheadBuffer(std::size_t capacity = 65536) : FCapacity(capacity) {}

    // Fetches what has arrived (while there is room) and reports the bytes held.
    bool QueueStatus(const TFetch& fetch, std::uint32_t& waiting);
    // Hands out up to wanted bytes, fetching once more if the buffer holds fewer.
    // False only when nothing could be handed out because the device failed.
    bool Read(const TFetch& fetch, std::uint8_t* dest, std::uint32_t wanted,
              std::uint32_t& received);
    void Clear() { FBytes.clear(); }
    std::size_t Size() const { return FBytes.size(); }

private:
    bool Fetch(const TFetch& fetch, std::size_t wanted);

    std::size_t FCapacity;
    std::vector<std::uint8_t> FBytes;
};

} // namespace kyr5
