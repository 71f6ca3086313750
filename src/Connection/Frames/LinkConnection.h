#pragma once

#include <cstdint>

namespace kyr5 {

// The four connection calls the link threads make. A transmitting and a receiving thread
// call them concurrently while the main thread may connect or disconnect; every call on a
// link that is down simply fails.
class TLinkConnection {
public:
    virtual ~TLinkConnection() = default;

    virtual bool Send(const std::uint8_t* buffer, std::uint32_t size) = 0;
    // size: in, bytes wanted; out, bytes read.
    virtual bool Read(std::uint8_t* buffer, std::uint32_t& size) = 0;
    virtual bool GetReadDataCount(std::uint32_t& size) = 0;
    virtual bool CheckConnection() = 0;
    // Waits until received bytes are waiting or timeoutMs has passed. A connection that
    // cannot wait for its device returns false at once; the receiving thread then sleeps its
    // cycle instead of waiting.
    virtual bool WaitForData(std::uint32_t timeoutMs) { return false; }
};

} // namespace kyr5
