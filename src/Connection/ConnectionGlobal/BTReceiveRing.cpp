/*
 * Keeps a fixed ring of kSize bytes with one writer and one reader side. Write copies in and
 * publishes FWrite, then wakes any waiter through FWaitLock and FWake. Count and Read work under
 * FReadLock and compute the waiting bytes from both positions. One slot is always left unused, so
 * equal positions mean empty.
 */
#include "Connection/ConnectionGlobal/BTReceiveRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kyr5 {

void TBTReceiveRing::Reset() {
    std::lock_guard lock(FReadLock);
    FWrite.store(0, std::memory_order_release);
    FRead.store(0, std::memory_order_release);
}

// Positions are reduced modulo kSize, so 10005 becomes 5.
void TBTReceiveRing::SetPositions(std::uint32_t write, std::uint32_t read) {
    std::lock_guard lock(FReadLock);
    FWrite.store(write % kSize, std::memory_order_release);
    FRead.store(read % kSize, std::memory_order_release);
}

void TBTReceiveRing::Write(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    // More than a ring's worth at once: only the newest bytes can be kept.
    if (size >= kSize) {
        // Keeps the last kSize - 1 bytes. For 12000 bytes, data is advanced by 2001 and 9999 bytes
        // are written.
        data += size - (kSize - 1);
        size = kSize - 1;
    }
    const std::uint32_t w = FWrite.load(std::memory_order_relaxed);
    const std::uint32_t toEnd = kSize - w;
    // The strict test keeps the write position below kSize. When size equals toEnd, the else
    // branch writes and the position wraps to 0.
    if (size < toEnd) {
        std::memcpy(FData.data() + w, data, size);
        FWrite.store(w + static_cast<std::uint32_t>(size), std::memory_order_release);
    } else {
        std::memcpy(FData.data() + w, data, toEnd);
        const auto rest = static_cast<std::uint32_t>(size - toEnd);
        std::memcpy(FData.data(), data + toEnd, rest);
        FWrite.store(rest, std::memory_order_release);
    }
    // Taking the lock orders the wake-up after a reader's check, so none is missed.
    { std::lock_guard lock(FWaitLock); }
    FWake.notify_one();
}

bool TBTReceiveRing::WaitForData(std::uint32_t timeoutMs) {
    std::unique_lock lock(FWaitLock);
    return FWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return FWrite.load(std::memory_order_acquire) != FRead.load(std::memory_order_acquire);
    });
}

std::uint32_t TBTReceiveRing::Waiting(std::uint32_t write, std::uint32_t read) const {
    // After wrapping, write 10 and read 9990 give 10000 - 9990 + 10 = 20 waiting bytes.
    return write >= read ? write - read : kSize - read + write;
}

std::uint32_t TBTReceiveRing::Count() {
    std::lock_guard lock(FReadLock);
    const std::uint32_t w = FWrite.load(std::memory_order_acquire);
    const std::uint32_t count = Waiting(w, FRead.load(std::memory_order_relaxed));
    // Skipping to the write position discards the whole backlog, not just the excess.
    if (count > kBacklogLimit) {
        FRead.store(w, std::memory_order_release);
        return 0;
    }
    return count;
}

void TBTReceiveRing::Read(std::uint8_t* buffer, std::uint32_t& size) {
    std::lock_guard lock(FReadLock);
    const std::uint32_t w = FWrite.load(std::memory_order_acquire);
    std::uint32_t r = FRead.load(std::memory_order_relaxed);
    size = std::min(size, Waiting(w, r));
    // The copy is split at the end of the ring. With read at 9990 and 20 bytes, 10 bytes come from
    // the end, 10 from the start, and the read position becomes 10.
    const std::uint32_t first = std::min(size, kSize - r);
    std::memcpy(buffer, FData.data() + r, first);
    std::memcpy(buffer + first, FData.data(), size - first);
    r = (r + size) % kSize;
    FRead.store(r, std::memory_order_release);
}

} // namespace kyr5
