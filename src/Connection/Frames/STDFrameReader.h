#pragma once

#include <cstddef>
#include <cstdint>

#include "Connection/Frames/ReadFrame.h"

namespace kyr5 {

// Reader of the 16-byte standard frame.
class TSTDFrameReader final : public TReadFrame {
public:
    TDecodeResult Decode(const std::uint8_t* frameBuffer, std::size_t bufferSize,
                         std::size_t& decodedByteCount, TLinkDevice* Device) override;

private:
    // The frame being decoded, inside the caller's buffer.
    const std::uint8_t* FFrame = nullptr;
};

// Cuts the first count bytes of buffer into frames and hands each to the device (which may
// be null: frames are then only checked). Bytes before a start byte 0xA7 are dropped; a
// wrong CRC skips one byte so a start byte inside the damaged bytes is found. An incomplete
// trailing frame is moved to the start of the buffer; returns its length (the carry-over),
// 0 when everything was consumed.
std::size_t CutFrameStream(std::uint8_t* buffer, std::size_t count, TReadFrame& reader,
                           TLinkDevice* device);

} // namespace kyr5
