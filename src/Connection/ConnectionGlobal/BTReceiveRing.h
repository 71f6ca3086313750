#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kyr5 {

// The receive ring of a Bluetooth link: the kit's thread writes what arrives, the receiving
// thread reads it. The writer publishes its position with release after copying, the reader
// takes it with acquire, so the bytes are visible before the position that covers them. The
// read side has a lock of its own: the main thread also asks for the count (which may drop a
// backlog) while the receiving thread reads.
class TBTReceiveRing {
public:
    static constexpr std::uint32_t kSize = 10000;
    // A backlog beyond this (200 frames) is stale: it is dropped so that the program works
    // on fresh beam positions.
    static constexpr std::uint32_t kBacklogLimit = 3200;

    // Both positions to 0 (a new link).
    void Reset();
    // Writer: copies size bytes at the write position, wrapping at the end.
    void Write(const std::uint8_t* data, std::size_t size);
    // Reader: the bytes waiting; a backlog above kBacklogLimit is dropped and 0 reported.
    std::uint32_t Count();
    // Reader: copies up to size bytes from the read position; size receives the count.
    void Read(std::uint8_t* buffer, std::uint32_t& size);
    // Reader: waits until bytes are waiting or timeoutMs has passed; true when bytes wait.
    bool WaitForData(std::uint32_t timeoutMs);

    // For tests: place both positions.
    void SetPositions(std::uint32_t write, std::uint32_t read);
    std::uint32_t WritePosition() const { return FWrite.load(std::memory_order_acquire); }
    std::uint32_t ReadPosition() const { return FRead.load(std::memory_order_acquire); }

private:
    std::uint32_t Waiting(std::uint32_t write, std::uint32_t read) const;

    std::array<std::uint8_t, kSize> FData{};
    std::atomic<std::uint32_t> FWrite{0};
    std::atomic<std::uint32_t> FRead{0};
    std::mutex FReadLock;
    // Wakes a waiting reader when the writer has published new bytes.
    std::mutex FWaitLock;
    std::condition_variable FWake;
};

} // namespace kyr5
