/*
 * Runs the link threads against a fake connection and a recording device. Transmitter threads
 * drain the device's transmit table into the connection, and receiver threads read bytes and hand
 * whole frames to the device. Each test builds a connection, a device and one or two threads, then
 * flips the connection's switches (connected, can-wait, echo, chunking) and polls the counters the
 * fake and the device expose. In the echo test the device acknowledges what it decodes, so frames
 * sent come back and free their own slots.
 */
#include <gtest/gtest.h>
#include <vector>

#include "Connection/Frames/FakeLinkConnection.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/RecordingDevice.h"
#include "Connection/Frames/TransmitterThread.h"

namespace kyr5 {
namespace {

using test::WaitUntil;

// The threads run on the real clock here: their cycles are a few milliseconds, and every
// check waits for a condition instead of a fixed time.

TEST(LinkThreads, TransmitterSendsQueuedFramesOnlyWhileConnected) {
    test::TFakeLinkConnection connection;
    connection.SetConnected(false);
    test::TRecordingDevice device;
    // The thread starts before it has a device. Frames queued after SetDevice are picked up on the
    // following cycles.
    TDetectorTransmitterThread thread(connection);
    thread.SetDevice(&device);
    device.Transmitter().SendFrame(1, 0, 0);
    device.Transmitter().SendFrame(12, 0, 0);
    // With the link down, the transmitter must reach neither a count nor a send on the connection.
    EXPECT_TRUE(WaitUntil([&] { return connection.CountCalls() == 0; }));
    EXPECT_EQ(connection.SendCalls(), 0);
    connection.SetConnected(true);
    // Both queued frames go out once the link is up, in queue order, so command 12 is the second
    // frame.
    EXPECT_TRUE(WaitUntil([&] { return connection.SentFrames().size() == 2; }));
    EXPECT_EQ(connection.SentFrames()[1], TSTDFrame::Make(12, 0, 0));
    // Command 12 counts as a link-test send and command 1 does not, hence a count of one.
    EXPECT_EQ(device.Transmitter().GetCommunicationLinkTestSendCounter(), 1u);
}

TEST(LinkThreads, ReceiverHandsFramesToTheDeviceOnlyOnceAttached) {
    test::TFakeLinkConnection connection;
    const TSTDFrame frame = TSTDFrame::MakeFloats(4, 0, 200, 10.5f, -3.25f);
    connection.Push(frame);
    test::TRecordingDevice device;
    TLaserReceiverThread thread(connection);
    // Without a device nothing is read.
    EXPECT_EQ(connection.Waiting(), 16u);
    thread.SetDevice(&device);
    EXPECT_TRUE(WaitUntil([&] { return device.Decoded().size() == 1; }));
    EXPECT_EQ(device.Decoded()[0], frame);
}

TEST(LinkThreads, ReceiverPicksUpOnceTheLinkComesUp) {
    test::TFakeLinkConnection connection;
    connection.SetConnected(false);
    test::TRecordingDevice device;
    TLaserReceiverThread thread(connection);
    thread.SetDevice(&device);
    const TSTDFrame frame = TSTDFrame::MakeWords(6, 0, 1, 1, 2, 3, 4);
    connection.Push(frame);
    // More than one count call shows the receiver is polling the down link repeatedly, yet the
    // pushed frame stays undecoded.
    EXPECT_TRUE(WaitUntil([&] { return connection.CountCalls() > 1; }));
    EXPECT_TRUE(device.Decoded().empty());
    connection.SetConnected(true);
    EXPECT_TRUE(WaitUntil([&] { return device.Decoded().size() == 1; }));
    EXPECT_EQ(device.Decoded()[0], frame);
}

TEST(LinkThreads, ReceiverWaitsOnAConnectionThatCanWait) {
    test::TFakeLinkConnection connection;
    // A connection that can wait makes the receiver block in a wait call instead of polling.
    // WaitCalls above zero shows it is waiting before any data exists.
    connection.SetCanWait(true);
    test::TRecordingDevice device;
    TDetectorReceiverThread thread(connection);
    thread.SetDevice(&device);
    EXPECT_TRUE(WaitUntil([&] { return connection.WaitCalls() > 0; }));
    const TSTDFrame first = TSTDFrame::MakeFloats(4, 0, 1, 1.0f, 2.0f);
    const TSTDFrame second = TSTDFrame::MakeFloats(4, 0, 2, 3.0f, 4.0f);
    std::vector<std::uint8_t> bytes(first.Bytes().begin(), first.Bytes().end());
    // The first whole frame plus the first 7 bytes of the second. One frame decodes and the 7
    // bytes must be carried into the next read.
    bytes.insert(bytes.end(), second.Bytes().begin(), second.Bytes().begin() + 7);
    connection.Push(bytes);
    EXPECT_TRUE(WaitUntil([&] { return device.Decoded().size() == 1; }));
    // The remaining 9 bytes join the carried 7 to complete the second 16-byte frame.
    connection.Push({second.Bytes().begin() + 7, second.Bytes().end()});
    EXPECT_TRUE(WaitUntil([&] { return device.Decoded().size() == 2; }));
    EXPECT_EQ(device.Decoded()[1], second);
}

TEST(LinkThreads, EchoAcknowledgesEveryCommandEndToEnd) {
    test::TFakeLinkConnection connection;
    // With echo on, every frame sent comes back as bytes to read, so one connection drives both
    // threads.
    connection.SetEcho(true);
    test::TRecordingDevice device;
    TDetectorTransmitterThread transmitter(connection);
    TDetectorReceiverThread receiver(connection);
    transmitter.SetDevice(&device);
    receiver.SetDevice(&device);
    // The third header byte is i, so the 50 keys are distinct and no frame replaces another in the
    // table.
    for (int i = 0; i < 50; ++i) {
        device.Transmitter().SendFrame(64, 1, i, static_cast<std::uint16_t>(i), std::uint16_t{0},
                                       std::uint16_t{0}, std::uint16_t{0});
    }
    EXPECT_TRUE(WaitUntil([&] { return device.Decoded().size() == 50; }));
    // The recording device acknowledges each frame it decodes, so the table empties once all 50
    // echoes are back.
    EXPECT_TRUE(WaitUntil([&] { return device.Transmitter().UsedCount() == 0; }));
    // Exactly 50 sends: no frame was sent a second time before its echo freed the slot.
    EXPECT_EQ(connection.SentFrames().size(), 50u);
}

TEST(LinkThreads, LaserTransmitterEndsWithoutDeviceWhenConnected) {
    test::TFakeLinkConnection connection;
    // With no device and a connected link, the laser transmitter thread finishes on its own.
    TLaserTransmitterThread laser(connection);
    EXPECT_TRUE(WaitUntil([&] { return !laser.IsRunning(); }));

    // The detector transmitter in the same situation keeps running and sends nothing until it is
    // told to stop.
    TDetectorTransmitterThread detector(connection);
    EXPECT_TRUE(WaitUntil([&] { return connection.SendCalls() == 0; }));
    EXPECT_TRUE(detector.IsRunning());
    // Terminate only asks the thread to stop. WaitFor blocks until it has, after which IsRunning
    // is false.
    detector.Terminate();
    detector.WaitFor();
    EXPECT_FALSE(detector.IsRunning());
}

TEST(LinkThreads, TerminateDuringALongPassStopsPromptly) {
    test::TFakeLinkConnection connection;
    test::TRecordingDevice device;
    // i is split over the two id bytes, so all 1000 keys differ.
    for (int i = 1; i <= 1000; ++i) {
        device.Transmitter().SendFrame(100, i & 0xFF, i >> 8);
    }
    TDetectorTransmitterThread thread(connection);
    thread.SetDevice(&device);
    // Waiting for the first send makes sure the pass is under way when stop is requested.
    EXPECT_TRUE(WaitUntil([&] { return connection.SendCalls() > 0; }));
    thread.Terminate();
    thread.WaitFor();
    // A pass over 1000 frames takes a second (1 ms before each); stopping cut it short.
    EXPECT_LT(connection.SentFrames().size(), 1000u);
}

} // namespace
} // namespace kyr5
