/*
 * Checks the CRC routine and the 16-byte TSTDFrame layout. TFrame32BitCRC is compared with a
 * published check value and with BitwiseCRC, a bit-at-a-time reference, and IsCRCOK is checked on
 * a little-endian trailer. Frame tests build each payload form and read the bytes back: the 0xA7
 * start byte, command, frame id and device id, eight payload bytes, then the CRC of the first
 * twelve bytes stored low byte first. Keys, log text and the range checks of the 1-based accessors
 * follow.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Connection/Frames/Frame32BitCRC.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5 {
namespace {

// Published check values of CRC-32/MPEG-2 (reveng catalogue) and of a bitwise reference.
std::uint32_t BitwiseCRC(const std::uint8_t* data, std::size_t size) {
    // Starts from all ones, feeds each byte into the top eight bits and shifts one bit at a time,
    // xoring in 0x04C11DB7 when the top bit falls out; with no reflection and no final xor, empty
    // input returns 0xFFFFFFFF.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

TEST(Frame32BitCRC, CheckValueAndBitwiseReference) {
    const char* check = "123456789";
    EXPECT_EQ(TFrame32BitCRC::CalculateCRC(reinterpret_cast<const std::uint8_t*>(check), 9),
              0x0376E6E7u);
    EXPECT_EQ(TFrame32BitCRC::CalculateCRC(nullptr, 0), 0xFFFFFFFFu);

    // Bytes i*37+11 wrap modulo 256 to give a varied pattern, and the sizes run from one byte to
    // more than 256.
    std::vector<std::uint8_t> data(257);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    for (std::size_t size : {1u, 2u, 12u, 100u, 257u}) {
        EXPECT_EQ(TFrame32BitCRC::CalculateCRC(data.data(), size), BitwiseCRC(data.data(), size))
            << size;
    }
}

TEST(Frame32BitCRC, IsCRCOKReadsLittleEndianTrailer) {
    // The nine check bytes followed by 0x0376E6E7 stored low byte first.
    std::array<std::uint8_t, 13> buf{'1', '2', '3',  '4',  '5',  '6', '7',
                                     '8', '9', 0xE7, 0xE6, 0x76, 0x03};
    EXPECT_TRUE(TFrame32BitCRC::IsCRCOK(buf.data(), buf.size()));
    // Reversing the trailer makes it big-endian, which must fail; a 3-byte buffer cannot hold the
    // 4-byte trailer and fails too.
    std::swap(buf[9], buf[12]);
    std::swap(buf[10], buf[11]);
    EXPECT_FALSE(TFrame32BitCRC::IsCRCOK(buf.data(), buf.size()));
    EXPECT_FALSE(TFrame32BitCRC::IsCRCOK(buf.data(), 3));
}

void ExpectHeader(const TSTDFrame& frame, int command, int frameId, int deviceId) {
    EXPECT_EQ(frame.FrameStart(), 0xA7);
    EXPECT_EQ(frame.Command(), command);
    EXPECT_EQ(frame.FrameId(), frameId);
    EXPECT_EQ(frame.DeviceId(), deviceId);
    EXPECT_TRUE(frame.IsCRCOK());
    EXPECT_EQ(frame.StoredCRC(), TFrame32BitCRC::CalculateCRC(frame.data(), 12));
}

// Bytes 4 to 11 of the frame, the eight payload bytes.
std::vector<std::uint8_t> Payload(const TSTDFrame& frame) {
    return {frame.Bytes().begin() + 4, frame.Bytes().begin() + 12};
}

TEST(STDFrame, FivePayloadForms) {
    using V = std::vector<std::uint8_t>;
    // Command, frame id and device id keep only their low 8 bits: 0x101 gives 0x01, 0x2FF gives
    // 0xFF and -1 gives 0xFF.
    const TSTDFrame none = TSTDFrame::Make(0x101, 0x2FF, -1);
    ExpectHeader(none, 0x01, 0xFF, 0xFF);
    EXPECT_EQ(Payload(none), V(8, 0));

    const TSTDFrame bytes = TSTDFrame::MakeBytes(5, 1, 2, 0x11, 0x22, 0x33, 0x44);
    ExpectHeader(bytes, 5, 1, 2);
    EXPECT_EQ(Payload(bytes), (V{0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}));

    // Words are stored low byte first; Word and SignedWord take a 1-based word index, so index 2
    // is 0xABCD and index 4 is 0xFFFE, read signed as -2.
    const TSTDFrame words = TSTDFrame::MakeWords(6, 0, 1, 0x1234, 0xABCD, 1, 0xFFFE);
    ExpectHeader(words, 6, 0, 1);
    EXPECT_EQ(Payload(words), (V{0x34, 0x12, 0xCD, 0xAB, 0x01, 0x00, 0xFE, 0xFF}));
    EXPECT_EQ(words.Word(2), 0xABCD);
    EXPECT_EQ(words.SignedWord(4), -2);

    // 1.0f = 0x3F800000, -2.5f = 0xC0200000.
    const TSTDFrame floats = TSTDFrame::MakeFloats(7, 3, 4, 1.0f, -2.5f);
    ExpectHeader(floats, 7, 3, 4);
    EXPECT_EQ(Payload(floats), (V{0, 0, 0x80, 0x3F, 0, 0, 0x20, 0xC0}));
    // Float indexes are 1-based as well, so the two floats are 1 and 2.
    EXPECT_EQ(floats.Float(1), 1.0f);
    EXPECT_EQ(floats.Float(2), -2.5f);

    const V shortBuf{9, 8, 7};
    // MakeArray pads a short buffer with zeros and keeps only the first eight bytes of a long one.
    EXPECT_EQ(Payload(TSTDFrame::MakeArray(8, 0, 0, shortBuf)), (V{9, 8, 7, 0, 0, 0, 0, 0}));
    const V longBuf{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const TSTDFrame array = TSTDFrame::MakeArray(8, 0, 0, longBuf);
    EXPECT_EQ(Payload(array), (V{1, 2, 3, 4, 5, 6, 7, 8}));
    // Value32 reads the first four payload bytes low byte first; Data takes a 1-based byte index,
    // so Data(8) is the last payload byte.
    EXPECT_EQ(array.Value32(), 0x04030201u);
    EXPECT_EQ(array.Data(8), 8);
}

TEST(STDFrame, KnownBytesAndCRCOrder) {
    // CRC 0xE6E3F6DD computed outside this code base (Python, bitwise MSB-first).
    const TSTDFrame frame = TSTDFrame::MakeBytes(12, 0, 0, 1, 2, 3, 4);
    const std::array<std::uint8_t, 16> expected{0xA7, 12, 0, 0, 1,    2,    3,    4,
                                                0,    0,  0, 0, 0xDD, 0xF6, 0xE3, 0xE6};
    // The CRC 0xE6E3F6DD appears as DD, F6, E3, E6 in bytes 12 to 15.
    EXPECT_EQ(frame.Bytes(), expected);

    auto swapped = frame.Bytes();
    std::swap(swapped[12], swapped[15]);
    std::swap(swapped[13], swapped[14]);
    EXPECT_FALSE(TSTDFrame::FromBytes(swapped.data()).IsCRCOK());
}

TEST(STDFrame, KeyAndLogText) {
    const TSTDFrame frame = TSTDFrame::Make(0x0C, 0x02, 0xFF);
    // The key packs command, frame id and device id into bits 16-23, 8-15 and 0-7; MakeKey masks
    // each to 8 bits first, so 0x10C and 0x1FF give 0x0C and 0xFF.
    EXPECT_EQ(frame.Key(), 0x0C02FFu);
    EXPECT_EQ(frame.Key(), 12u * 65536u + 2u * 256u + 255u);
    EXPECT_EQ(TSTDFrame::MakeKey(0x10C, 2, 0x1FF), 0x0C02FFu);

    std::array<std::uint8_t, 16> raw{0xA7, 0x01, 0x0A, 0xB0, 0, 1, 2,    3,
                                     4,    5,    6,    7,    8, 9, 0xFE, 0xFF};
    // All 16 bytes appear in upper-case hex separated by commas, and passing false appends " ERR".
    EXPECT_EQ(TSTDFrame::LogText(raw.data(), true),
              "A7,01,0A,B0,00,01,02,03,04,05,06,07,08,09,FE,FF");
    EXPECT_EQ(TSTDFrame::LogText(raw.data(), false),
              "A7,01,0A,B0,00,01,02,03,04,05,06,07,08,09,FE,FF ERR");
}

TEST(STDFrame, IndexOutOfRangeIsAProgrammingError) {
    const TSTDFrame frame = TSTDFrame::Make(1, 0, 0);
    // With 1-based indexes, Data(0) is below range, Word(5) is past the four words and Float(3) is
    // past the two floats.
    EXPECT_ANY_THROW(frame.Data(0));
    EXPECT_ANY_THROW(frame.Word(5));
    EXPECT_ANY_THROW(frame.Float(3));
}

} // namespace
} // namespace kyr5
