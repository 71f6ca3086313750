#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Connection/Frames/CommandNumbers.h"

namespace kyr5 {

// The standard frame: 16 bytes exchanged with both devices in both directions.
//   0      FrameStart, always 0xA7
//   1      Command
//   2      FrameId   (first addressing byte)
//   3      DeviceId  (second addressing byte)
//   4..11  payload: 8 bytes, 4 LE words, 2 LE floats or one LE 32-bit value
//   12..15 CRC-32/MPEG-2 of bytes 0..11, least significant byte first
// The frame is a plain value: fields are read and written through little-endian helpers,
// never by casting over a buffer.
class TSTDFrame {
public:
    static constexpr std::size_t kSize = 16;
    static constexpr std::uint8_t kFrameStart = 0xA7;
    static constexpr std::size_t kPayloadSize = 8;

    // All-zero bytes (not a valid frame until built).
    TSTDFrame() = default;

    // The five payload forms of the sender. Frame and device ids are reduced to 8 bits.
    static TSTDFrame Make(TCommandCode command, int frameId, int deviceId);
    static TSTDFrame MakeBytes(TCommandCode command, int frameId, int deviceId, std::uint8_t b1,
                               std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);
    static TSTDFrame MakeWords(TCommandCode command, int frameId, int deviceId, std::uint16_t data1,
                               std::uint16_t data2, std::uint16_t data3, std::uint16_t data4);
    static TSTDFrame MakeFloats(TCommandCode command, int frameId, int deviceId, float data1,
                                float data2);
    // First eight bytes of buf; missing bytes are 0, bytes beyond the eighth are ignored.
    static TSTDFrame MakeArray(TCommandCode command, int frameId, int deviceId,
                               std::span<const std::uint8_t> buf);

    // Copies 16 bytes as they are (no check).
    static TSTDFrame FromBytes(const std::uint8_t* bytes);

    std::uint8_t FrameStart() const { return FBytes[0]; }
    std::uint8_t Command() const { return FBytes[1]; }
    std::uint8_t FrameId() const { return FBytes[2]; }
    std::uint8_t DeviceId() const { return FBytes[3]; }
    // Data(1) .. Data(8): payload bytes 4 .. 11.
    std::uint8_t Data(int index) const;
    // Word(1) .. Word(4): little-endian words at bytes 4, 6, 8, 10.
    std::uint16_t Word(int index) const;
    std::int16_t SignedWord(int index) const { return static_cast<std::int16_t>(Word(index)); }
    // Float(1): bytes 4..7, Float(2): bytes 8..11.
    float Float(int index) const;
    // 32-bit value in bytes 4..7 (firmware addresses).
    std::uint32_t Value32() const;
    std::uint32_t StoredCRC() const;
    bool IsCRCOK() const;

    // Command * 65536 + FrameId * 256 + DeviceId.
    std::uint32_t Key() const { return MakeKey(Command(), FrameId(), DeviceId()); }
    static std::uint32_t MakeKey(TCommandCode command, int frameId, int deviceId) {
        return (static_cast<std::uint32_t>(command.Byte()) << 16) |
               (static_cast<std::uint32_t>(frameId & 0xFF) << 8) |
               static_cast<std::uint32_t>(deviceId & 0xFF);
    }

    const std::array<std::uint8_t, kSize>& Bytes() const { return FBytes; }
    const std::uint8_t* data() const { return FBytes.data(); }

    // Log text: "A7,01,..." upper-case hex separated by commas; with " ERR" for a bad CRC.
    static std::string LogText(const std::uint8_t* bytes, bool crcOk);

    friend bool operator==(const TSTDFrame&, const TSTDFrame&) = default;

private:
    static TSTDFrame Header(TCommandCode command, int frameId, int deviceId);
    void SealCRC();

    std::array<std::uint8_t, kSize> FBytes{};
};

} // namespace kyr5
