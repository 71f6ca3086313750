/*
 * Tests cutting a raw byte stream into 16-byte frames. CutFrameStream works on one buffer, and
 * TFrameReceiver reads from a connection each cycle and keeps an unfinished tail between cycles.
 * Cut() runs one buffer through the cutter with a recording device and returns what was decoded,
 * logged and carried. Frames failing the CRC are logged but not decoded, bytes that cannot begin a
 * frame are dropped, and a trailing partial frame is carried whole so the next read can complete
 * it.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "Connection/Frames/FakeLinkConnection.h"
#include "Connection/Frames/FrameReceiver.h"
#include "Connection/Frames/RecordingDevice.h"
#include "Connection/Frames/STDFrameReader.h"

namespace kyr5 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a frame's 16 bytes into a vector for splicing into streams.
Bytes B(const TSTDFrame& frame) {
    return {frame.Bytes().begin(), frame.Bytes().end()};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct TCutResult {
    std::vector<TSTDFrame> Decoded;
    std::vector<std::string> Log;
    Bytes Carried;
};

// The carried tail is read from the start of the buffer. The cutter therefore moves the unfinished
// bytes to the front and returns their count.
TCutResult Cut(Bytes buffer) {
    test::TRecordingDevice device;
    TSTDFrameReader reader;
    const std::size_t carried = CutFrameStream(buffer.data(), buffer.size(), reader, &device);
    return {device.Decoded(), device.LogLines(), Bytes(buffer.begin(), buffer.begin() + carried)};
}

const TSTDFrame kFrameA = TSTDFrame::MakeWords(4, 0, 200, 1, 2, 3, 4);
const TSTDFrame kFrameB = TSTDFrame::MakeFloats(38, 1, 0, 1.5f, -2.0f);

TEST(StreamCutter, IncompleteFrameIsCarriedOverWhole) {
    Bytes partial = B(kFrameA);
    partial.resize(15); // 0xA7 and 14 bytes
    // The two leading bytes cannot start a frame and are dropped. The 15 bytes from the start byte
    // are carried unchanged, with nothing logged.
    const TCutResult result = Cut(Concat({{0x01, 0x02}, partial}));
    EXPECT_TRUE(result.Decoded.empty());
    EXPECT_TRUE(result.Log.empty());
    EXPECT_EQ(result.Carried, partial);
}

TEST(StreamCutter, GarbageBeforeFrameIsSkipped) {
    // Four bytes that do not form a frame precede the good one. They are skipped, and nothing is
    // left to carry.
    const TCutResult result = Cut(Concat({{0x00, 0xFF, 0x13, 0xA6}, B(kFrameA)}));
    ASSERT_EQ(result.Decoded.size(), 1u);
    EXPECT_EQ(result.Decoded[0], kFrameA);
    EXPECT_TRUE(result.Carried.empty());
}

TEST(StreamCutter, CorruptedFrameResynchronisesOnNextFrame) {
    Bytes damaged = B(kFrameA);
    // One bit flipped at offset 7 inside the frame breaks the CRC. The frame is logged as a
    // failure, not decoded, and cutting resumes at the next frame.
    damaged[7] ^= 0x10;
    const TCutResult result = Cut(Concat({damaged, B(kFrameB)}));
    ASSERT_EQ(result.Decoded.size(), 1u);
    EXPECT_EQ(result.Decoded[0], kFrameB);
    ASSERT_EQ(result.Log.size(), 2u);
    EXPECT_EQ(result.Log[0], TSTDFrame::LogText(damaged.data(), false));
    EXPECT_EQ(result.Log[0].substr(result.Log[0].size() - 4), " ERR");
    EXPECT_EQ(result.Log[1], TSTDFrame::LogText(kFrameB.data(), true));
}

TEST(StreamCutter, StrayBytesAfterFramesAreDiscarded) {
    // Three trailing bytes that cannot start a frame are discarded rather than carried.
    const TCutResult result = Cut(Concat({B(kFrameA), B(kFrameB), {0x11, 0x22, 0x33}}));
    ASSERT_EQ(result.Decoded.size(), 2u);
    EXPECT_EQ(result.Decoded[0], kFrameA);
    EXPECT_EQ(result.Decoded[1], kFrameB);
    EXPECT_TRUE(result.Carried.empty());
}

TEST(StreamCutter, ReversedCRCBytesFailTheCheck) {
    Bytes reversed = B(kFrameA);
    // The two swaps reverse the last four bytes, the CRC, so a check that ignored byte order would
    // wrongly pass.
    std::swap(reversed[12], reversed[15]);
    std::swap(reversed[13], reversed[14]);
    const TCutResult result = Cut(reversed);
    EXPECT_TRUE(result.Decoded.empty());
    ASSERT_EQ(result.Log.size(), 1u);
    EXPECT_NE(result.Log[0].find(" ERR"), std::string::npos);
}

TEST(StreamCutter, StartByteInsideDamagedFrameIsTriedAgain) {
    // A frame truncated after its fifth byte, directly followed by a good frame: the good
    // frame is found although its start byte lies inside the first 16-byte window.
    Bytes truncated = B(kFrameB);
    truncated.resize(5);
    // kFrameA begins at offset 5, inside the 16 bytes tried from offset 0, so the search must
    // restart one byte on, not 16. The trailing start byte and its one follower are carried.
    const TCutResult result = Cut(Concat({truncated, B(kFrameA), {0xA7, 0x01}}));
    ASSERT_EQ(result.Decoded.size(), 1u);
    EXPECT_EQ(result.Decoded[0], kFrameA);
    EXPECT_EQ(result.Carried, (Bytes{0xA7, 0x01}));
}

// A stream of random frames with garbage (start bytes included) and damaged frames between
// them, fed to the receiving cycle in random parts: every intact frame arrives exactly once,
// in order, and nothing else does.
TEST(StreamCutter, RandomStreamDecodesEveryIntactFrameOnce) {
    // Fixed seeds keep each stream reproducible; the seed is printed on failure.
    for (std::uint32_t seed : {1u, 2u, 3u, 42u, 1234u}) {
        std::mt19937 random(seed);
        auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
        Bytes stream;
        std::vector<TSTDFrame> intact;
        for (int i = 0; i < 3000; ++i) {
            // Each frame is preceded by 0 to 23 garbage bytes, about a fifth of them the start
            // byte.
            const int garbage = static_cast<int>(random() % 24);
            for (int g = 0; g < garbage; ++g) {
                stream.push_back(random() % 5 == 0 ? 0xA7 : byte());
            }
            const Bytes payload{byte(), byte(), byte(), byte(), byte(), byte(), byte(), byte()};
            const TSTDFrame frame = TSTDFrame::MakeArray(byte(), byte(), byte(), payload);
            Bytes bytes = B(frame);
            switch (random() % 6) {
            case 0: // one bit flipped anywhere but the start byte
                // The offset is 1 to 15, so the start byte stays intact and the frame must be
                // rejected by its CRC.
                bytes[1 + random() % 15] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1: { // cut short, followed by a byte that differs from the missing one
                // Length 1 to 15 keeps at least the start byte. Adding 1 makes the substitute
                // differ from the dropped byte, and 0xA7 is moved to 0xA8 so the substitute is
                // never itself a start byte.
                const std::size_t length = 1 + random() % 15;
                std::uint8_t next = static_cast<std::uint8_t>(bytes[length] + 1);
                next = next == 0xA7 ? 0xA8 : next;
                bytes.resize(length);
                bytes.push_back(next);
                break;
            }
            // Four of the six outcomes leave the frame intact, and only these are expected at the
            // device.
            default:
                intact.push_back(frame);
            }
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }

        test::TFakeLinkConnection connection;
        connection.Push(stream);
        // Each read takes 0 to 99 bytes, so frames split at every position and some cycles read
        // nothing.
        connection.SetChunk([&random] { return static_cast<std::size_t>(random() % 100); });
        test::TRecordingDevice device;
        TFrameReceiver receiver;
        // The cycle cap ends the loop if reading ever stalls.
        for (int cycle = 0; connection.Waiting() > 0 && cycle < 100000; ++cycle) {
            receiver.Cycle(connection, &device);
        }
        // One more cycle after the connection is drained. The decoded list must still equal the
        // intact frames, with nothing repeated.
        receiver.Cycle(connection, &device);
        EXPECT_EQ(device.Decoded(), intact) << "seed " << seed;
        EXPECT_EQ(connection.Waiting(), 0u);
    }
}

TEST(FrameReceiver, FrameSplitAcrossCyclesIsDecodedOnceInTheSecond) {
    test::TFakeLinkConnection connection;
    test::TRecordingDevice device;
    TFrameReceiver receiver;
    const Bytes frame = B(kFrameA);
    // Cycle returns the bytes it read. All 9 are an unfinished frame, so DataCount keeps all of
    // them.
    connection.Push(Bytes(frame.begin(), frame.begin() + 9));
    EXPECT_EQ(receiver.Cycle(connection, &device), 9u);
    EXPECT_TRUE(device.Decoded().empty());
    EXPECT_EQ(receiver.DataCount(), 9u);
    // The 7 missing bytes plus kFrameB: one cycle completes the carried frame and decodes the
    // next.
    connection.Push(Concat({Bytes(frame.begin() + 9, frame.end()), B(kFrameB)}));
    receiver.Cycle(connection, &device);
    EXPECT_EQ(device.Decoded(), (std::vector<TSTDFrame>{kFrameA, kFrameB}));
    // A cycle with nothing waiting neither decodes again nor leaves a carry.
    receiver.Cycle(connection, &device);
    EXPECT_EQ(device.Decoded().size(), 2u);
    EXPECT_EQ(receiver.DataCount(), 0u);
}

TEST(FrameReceiver, MoreWaitingBytesThanTheBufferAreReadInParts) {
    test::TFakeLinkConnection connection;
    test::TRecordingDevice device;
    TFrameReceiver receiver;
    std::vector<TSTDFrame> sent;
    Bytes stream{0xA7, 0x00, 0x01}; // a broken start so the carry-over is not aligned
    for (int i = 0; i < 12000; ++i) {
        sent.push_back(
            TSTDFrame::MakeWords(4, i & 0xFF, i >> 8, static_cast<std::uint16_t>(i), 0, 0, 0));
        const Bytes bytes = B(sent.back());
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // More than two buffers' worth of bytes forces at least three cycles, each bounded by the
    // buffer size.
    ASSERT_GT(stream.size(), 2 * TFrameReceiver::kBufferSize);
    connection.Push(stream);
    std::size_t cycles = 0;
    while (connection.Waiting() > 0) {
        const std::size_t read = receiver.Cycle(connection, &device);
        ASSERT_LE(read, TFrameReceiver::kBufferSize);
        ASSERT_LT(++cycles, 10u);
    }
    EXPECT_GE(cycles, 3u);
    EXPECT_EQ(device.Decoded(), sent);
}

TEST(FrameReceiver, FailedCountOrReadKeepsTheCarryOver) {
    test::TFakeLinkConnection connection;
    test::TRecordingDevice device;
    TFrameReceiver receiver;
    const Bytes frame = B(kFrameB);
    // Four bytes are read in the first cycle and kept as the carry.
    connection.Push(Bytes(frame.begin(), frame.begin() + 4));
    receiver.Cycle(connection, &device);
    connection.Push(Bytes(frame.begin() + 4, frame.end()));
    connection.SetConnected(false);
    // A failed read returns 0 and leaves the 4-byte carry untouched. After reconnecting, the next
    // 12 bytes complete kFrameB.
    EXPECT_EQ(receiver.Cycle(connection, &device), 0u);
    EXPECT_EQ(receiver.DataCount(), 4u);
    connection.SetConnected(true);
    receiver.Cycle(connection, &device);
    EXPECT_EQ(device.Decoded(), std::vector<TSTDFrame>{kFrameB});
}

} // namespace
} // namespace kyr5
