#pragma once

#include <cstddef>
#include <cstdint>

namespace kyr5 {

class TLinkDevice;

enum class TDecodeResult {
    Incomplete, // fewer bytes than a frame: keep them for the next read
    Decoded,    // a frame with a correct CRC was handed to the device
    CRCError    // 16 bytes with a wrong CRC: logged and skipped by one byte
};

// Decodes one frame at the start of frameBuffer. decodedByteCount receives how far the
// caller advances: 16 for a frame, 1 after a CRC error, 0 when incomplete.
class TReadFrame {
public:
    virtual ~TReadFrame() = default;
    virtual TDecodeResult Decode(const std::uint8_t* frameBuffer, std::size_t bufferSize,
                                 std::size_t& decodedByteCount, TLinkDevice* Device) = 0;
};

} // namespace kyr5
