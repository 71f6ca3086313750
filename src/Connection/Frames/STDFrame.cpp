/*
 * Builds and reads 16-byte frames. Byte 0 holds kFrameStart, byte 1 the command, byte 2 the low
 * byte of the frame id and byte 3 the low byte of the device id. The payload starts at byte 4, and
 * bytes 12 to 15 hold the little-endian CRC of bytes 0 to 11. Every Make variant writes the
 * header, fills the payload its own way and then calls SealCRC, so the CRC covers the final bytes.
 * The accessors read the payload back by 1-based index.
 */
#include "Connection/Frames/STDFrame.h"

#include <algorithm>

#include "Common/Assert.h"
#include "Connection/Frames/Frame32BitCRC.h"
#include "Connection/Frames/LittleEndian.h"

namespace kyr5 {

namespace {

constexpr std::size_t kPayloadOffset = 4;
constexpr std::size_t kCRCOffset = 12;

} // namespace

TSTDFrame TSTDFrame::Header(TCommandCode command, int frameId, int deviceId) {
    TSTDFrame frame;
    frame.FBytes[0] = kFrameStart;
    frame.FBytes[1] = command.Byte();
    // Only the low byte is kept: frame id 300 is sent as 0x2C.
    frame.FBytes[2] = static_cast<std::uint8_t>(frameId & 0xFF);
    frame.FBytes[3] = static_cast<std::uint8_t>(deviceId & 0xFF);
    return frame;
}

void TSTDFrame::SealCRC() {
    // Must run after the payload is written; changing any byte afterwards needs another SealCRC.
    WriteU32LE(FBytes.data() + kCRCOffset, TFrame32BitCRC::CalculateCRC(FBytes.data(), kCRCOffset));
}

TSTDFrame TSTDFrame::Make(TCommandCode command, int frameId, int deviceId) {
    TSTDFrame frame = Header(command, frameId, deviceId);
    frame.SealCRC();
    return frame;
}

TSTDFrame TSTDFrame::MakeBytes(TCommandCode command, int frameId, int deviceId, std::uint8_t b1,
                               std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) {
    TSTDFrame frame = Header(command, frameId, deviceId);
    frame.FBytes[4] = b1;
    frame.FBytes[5] = b2;
    frame.FBytes[6] = b3;
    frame.FBytes[7] = b4;
    frame.SealCRC();
    return frame;
}

TSTDFrame TSTDFrame::MakeWords(TCommandCode command, int frameId, int deviceId, std::uint16_t data1,
                               std::uint16_t data2, std::uint16_t data3, std::uint16_t data4) {
    TSTDFrame frame = Header(command, frameId, deviceId);
    WriteU16LE(frame.FBytes.data() + 4, data1);
    WriteU16LE(frame.FBytes.data() + 6, data2);
    WriteU16LE(frame.FBytes.data() + 8, data3);
    WriteU16LE(frame.FBytes.data() + 10, data4);
    frame.SealCRC();
    return frame;
}

TSTDFrame TSTDFrame::MakeFloats(TCommandCode command, int frameId, int deviceId, float data1,
                                float data2) {
    TSTDFrame frame = Header(command, frameId, deviceId);
    WriteF32LE(frame.FBytes.data() + 4, data1);
    WriteF32LE(frame.FBytes.data() + 8, data2);
    frame.SealCRC();
    return frame;
}

TSTDFrame TSTDFrame::MakeArray(TCommandCode command, int frameId, int deviceId,
                               std::span<const std::uint8_t> buf) {
    TSTDFrame frame = Header(command, frameId, deviceId);
    // Longer buffers are cut to kPayloadSize bytes. Shorter ones leave the remaining payload bytes
    // as the constructed frame holds them.
    const std::size_t count = std::min(buf.size(), kPayloadSize);
    std::copy_n(buf.begin(), count, frame.FBytes.begin() + kPayloadOffset);
    frame.SealCRC();
    return frame;
}

TSTDFrame TSTDFrame::FromBytes(const std::uint8_t* bytes) {
    TSTDFrame frame;
    // The bytes are taken as they are, with no CRC check; IsCRCOK tests them separately.
    std::copy_n(bytes, kSize, frame.FBytes.begin());
    return frame;
}

std::uint8_t TSTDFrame::Data(int index) const {
    KYR5_ASSERT(index >= 1 && index <= 8, "TSTDFrame.Data - index out of range",
                "Connection/Frames/STDFrame");
    // Index 1 maps to byte 4 and index 8 to byte 11.
    return FBytes[kPayloadOffset + static_cast<std::size_t>(index - 1)];
}

std::uint16_t TSTDFrame::Word(int index) const {
    KYR5_ASSERT(index >= 1 && index <= 4, "TSTDFrame.Word - index out of range",
                "Connection/Frames/STDFrame");
    // Word 3, for example, is bytes 8 and 9, with byte 8 as the low half.
    return ReadU16LE(FBytes.data() + kPayloadOffset + 2 * static_cast<std::size_t>(index - 1));
}

float TSTDFrame::Float(int index) const {
    KYR5_ASSERT(index >= 1 && index <= 2, "TSTDFrame.Float - index out of range",
                "Connection/Frames/STDFrame");
    return ReadF32LE(FBytes.data() + kPayloadOffset + 4 * static_cast<std::size_t>(index - 1));
}

std::uint32_t TSTDFrame::Value32() const {
    // The first four payload bytes as one value, equal to Word(1) | Word(2) << 16.
    return ReadU32LE(FBytes.data() + kPayloadOffset);
}

std::uint32_t TSTDFrame::StoredCRC() const {
    return ReadU32LE(FBytes.data() + kCRCOffset);
}

bool TSTDFrame::IsCRCOK() const {
    return TFrame32BitCRC::IsCRCOK(FBytes.data(), kSize);
}

std::string TSTDFrame::LogText(const std::uint8_t* bytes, bool crcOk) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Sixteen bytes need 32 hex digits and 15 commas, plus 4 for " ERR": 51 characters, within the
    // reserved 52.
    text.reserve(kSize * 3 + 4);
    for (std::size_t i = 0; i < kSize; ++i) {
        if (i != 0) {
            text.push_back(',');
        }
        // High nibble first, so 0xA5 becomes 'A', '5'.
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    if (!crcOk) {
        text += " ERR";
    }
    return text;
}

} // namespace kyr5
