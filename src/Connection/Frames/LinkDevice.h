#pragma once

#include <cstdint>

namespace kyr5 {

class TL2DTransmitter;
class TSTDFrame;

// What the link threads need from a device object. The device data model implements it, so
// the link layer hands frames up without depending on the records.
class TLinkDevice {
public:
    virtual ~TLinkDevice() = default;

    // The transmitter the transmitting thread drains.
    virtual TL2DTransmitter& Transmitter() = 0;
    // Applies one frame whose CRC is correct (and acknowledges it). Never throws.
    virtual void DecodeFrame(const TSTDFrame& frame) = 0;
    // Every 16-byte candidate that reaches the decoder, good or bad, for the service frame log.
    virtual void LogFrame(const std::uint8_t* bytes, bool crcOk) = 0;
};

} // namespace kyr5
