/*
 * Decodes the 16-byte standard frame and cuts a received byte stream into such frames.
 * CutFrameStream scans for the start byte, gives the reader the rest of the buffer and moves on by
 * what Decode reports: 16 after a good frame, 1 after a bad CRC, 0 with Incomplete when fewer than
 * 16 bytes remain. Decode logs every full frame on the device before its CRC decides whether the
 * device also decodes it.
 */
#include "Connection/Frames/STDFrameReader.h"

#include <cstring>

#include "Connection/Frames/Frame32BitCRC.h"
#include "Connection/Frames/LinkDevice.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

TDecodeResult TSTDFrameReader::Decode(const std::uint8_t* frameBuffer, std::size_t bufferSize,
                                      std::size_t& decodedByteCount, TLinkDevice* Device) {
    FFrame = frameBuffer;
    if (bufferSize < TSTDFrame::kSize) {
        decodedByteCount = 0;
        return TDecodeResult::Incomplete;
    }
    const bool crcOk = TFrame32BitCRC::IsCRCOK(FFrame, TSTDFrame::kSize);
    if (Device != nullptr) {
        Device->LogFrame(FFrame, crcOk);
    }
    if (!crcOk) {
        decodedByteCount = 1;
        return TDecodeResult::CRCError;
    }
    if (Device != nullptr) {
        Device->DecodeFrame(TSTDFrame::FromBytes(FFrame));
    }
    decodedByteCount = TSTDFrame::kSize;
    return TDecodeResult::Decoded;
}

std::size_t CutFrameStream(std::uint8_t* buffer, std::size_t count, TReadFrame& reader,
                           TLinkDevice* device) {
    std::size_t p = 0;
    while (p < count) {
        // The search covers only the count - p bytes left; with no start byte among them, every
        // remaining byte is dropped and nothing is carried.
        const void* start = std::memchr(buffer + p, TSTDFrame::kFrameStart, count - p);
        if (start == nullptr) {
            return 0;
        }
        p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(start) - buffer);
        std::size_t advance = 0;
        if (reader.Decode(buffer + p, count - p, advance, device) == TDecodeResult::Incomplete) {
            // Example: count 20 with a good frame at 2 leaves p at 18; a start byte at 19 gives a
            // one-byte tail, moved to buffer[0], and 1 is returned.
            const std::size_t carried = count - p;
            std::memmove(buffer, buffer + p, carried);
            return carried;
        }
        // A reader that reports 0 without Incomplete still moves one byte, so the loop always
        // progresses.
        p += advance == 0 ? 1 : advance;
    }
    return 0;
}

} // namespace kyr5
