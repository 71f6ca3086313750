#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Connection/Frames/STDFrameReader.h"

namespace kyr5 {

class TLinkConnection;
class TLinkDevice;

// The receiving side of one device: a buffer of 69999 bytes and the count of valid bytes
// in it (the carry-over of an incomplete frame between cycles). Used by one thread only.
class TFrameReceiver {
public:
    static constexpr std::size_t kBufferSize = 69999;

    TFrameReceiver();

    // One cycle: asks how many bytes wait, reads as many as fit after the carried-over
    // bytes (the rest waits for later cycles), cuts the buffer into frames for the device
    // and keeps an incomplete trailing frame. Returns the number of bytes read.
    std::size_t Cycle(TLinkConnection& connection, TLinkDevice* device);

    std::size_t DataCount() const { return FDataCount; }
    // Whether the last cycle found the connection down (asking for the waiting bytes failed).
    bool IsLinkDown() const { return FLinkDown; }

private:
    std::vector<std::uint8_t> FDataBuffer;
    std::size_t FDataCount = 0;
    bool FLinkDown = false;
    TSTDFrameReader FReader;
};

} // namespace kyr5
