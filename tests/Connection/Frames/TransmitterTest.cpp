/*
 * Tests the transmit table TL2DTransmitter on its own. SendFrame puts a frame in a slot keyed by
 * its three header bytes, Transmit makes one pass that hands each pending slot to a send callback,
 * and SetFrameAck frees the slot holding a key. The fixture runs passes through a fake connection
 * with a manual clock starting at 1000, so the pause before each send shows up as clock steps. The
 * last test runs queueing, sending and acknowledging threads at once.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

#include "Connection/Frames/FakeLinkConnection.h"
#include "Connection/Frames/L2DTransmitter.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

// Sends through a fake connection and remembers the clock at each send.
class TTransmitterFixture : public ::testing::Test {
protected:
    // Starting at 1000 means a recorded send tick is never 0, the value a requeued slot shows.
    TTransmitterFixture() : FClock(1000), FTransmitter(FClock) {}

    // One Transmit call is one pass. Send times are recorded only for sends the connection
    // accepted.
    void Pass() {
        FTransmitter.Transmit([this](const std::uint8_t* buffer, std::uint32_t size) {
            const bool ok = FConnection.Send(buffer, size);
            if (ok) {
                FSendTimes.push_back(FClock.NowMs());
            }
            return ok;
        });
    }
    std::vector<TSTDFrame> Sent() const { return FConnection.SentFrames(); }

    TManualClock FClock;
    TL2DTransmitter FTransmitter;
    test::TFakeLinkConnection FConnection;
    std::vector<std::uint64_t> FSendTimes;
};

TEST_F(TTransmitterFixture, SameKeyQueuedTwiceSendsOnlyTheSecondOnce) {
    FTransmitter.SendFrame(5, 0, 0, std::uint16_t{1}, std::uint16_t{100}, std::uint16_t{0},
                           std::uint16_t{0});
    // Same key (5, 0, 0) before any pass: the second frame overwrites the first in its slot.
    FTransmitter.SendFrame(5, 0, 0); // stop stream replaces the unsent start
    Pass();
    // The second pass sends nothing, because the slot is no longer pending though still in use.
    Pass();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], TSTDFrame::Make(5, 0, 0));
    EXPECT_EQ(FTransmitter.UsedCount(), 1u); // kept until acknowledged
    EXPECT_EQ(FTransmitter.PendingCount(), 0u);
}

TEST_F(TTransmitterFixture, FramesGoOutInSlotOrderWithAPauseBeforeEach) {
    FTransmitter.SendFrame(1, 0, 0);
    FTransmitter.SendFrame(3, 0, 0, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0},
                           std::uint16_t{0});
    FTransmitter.SendFrame(54, 1, 0, 1.5f, 2.5f);
    Pass();
    const std::vector<TSTDFrame> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Command(), 1);
    EXPECT_EQ(sent[1].Command(), 3);
    EXPECT_EQ(sent[2], TSTDFrame::MakeFloats(54, 1, 0, 1.5f, 2.5f));
    // The manual clock moves 1 ms before each send: 1000 becomes 1001, 1002 and then 1003.
    EXPECT_EQ(FSendTimes, (std::vector<std::uint64_t>{1001, 1002, 1003}));
    // Slot 2 holds the third queued frame, command 54, stamped with the tick of its send.
    EXPECT_EQ(FTransmitter.GetSlot(2).LastSendTick, 1003u);
}

TEST_F(TTransmitterFixture, RequeuedAfterSendIsSentAgainOnTheNextPass) {
    FTransmitter.SendFrame(12, 0, 0);
    Pass();
    // Fifty ms later a pass still resends nothing; only a new SendFrame makes the slot pending
    // again.
    FClock.Advance(50);
    Pass();
    EXPECT_EQ(Sent().size(), 1u);
    FTransmitter.SendFrame(12, 0, 0);
    // Requeueing resets the send tick to 0, which marks the slot as owing a send.
    EXPECT_EQ(FTransmitter.GetSlot(0).LastSendTick, 0u);
    Pass();
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(TTransmitterFixture, EchoAcknowledgementFreesTheSlot) {
    FTransmitter.SendFrame(41, 0, 0);
    FTransmitter.SendFrame(42, 0, 0);
    Pass();
    // (41, 1, 0) is a different key from the queued (41, 0, 0).
    EXPECT_FALSE(FTransmitter.SetFrameAck(41, 1, 0)); // other key: nothing changes
    EXPECT_EQ(FTransmitter.UsedCount(), 2u);
    EXPECT_TRUE(FTransmitter.SetFrameAck(41, 0, 0));
    // A freed slot shows key 0. That is why a frame whose three header bytes are all zero is
    // refused.
    EXPECT_EQ(FTransmitter.GetSlot(0).Key, 0u);
    EXPECT_EQ(FTransmitter.GetSlot(1).Key, TSTDFrame::MakeKey(42, 0, 0));
    // The freed slot is the first free one: a new key goes there.
    FTransmitter.SendFrame(60, 255, 255);
    EXPECT_EQ(FTransmitter.GetSlot(0).Key, TSTDFrame::MakeKey(60, 255, 255));
    // A second acknowledgement for the same key finds no slot and returns false.
    EXPECT_FALSE(FTransmitter.SetFrameAck(41, 0, 0));
}

TEST_F(TTransmitterFixture, ConnectionDownKeepsFramesUntilItIsUp) {
    FConnection.SetConnected(false);
    FTransmitter.SendFrame(1, 0, 0);
    FTransmitter.SendFrame(11, 0, 0);
    Pass();
    Pass();
    EXPECT_TRUE(Sent().empty());
    // Both frames are still pending after two passes with the link down; nothing was marked sent.
    EXPECT_EQ(FTransmitter.PendingCount(), 2u);
    FConnection.SetConnected(true);
    Pass();
    Pass();
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(TTransmitterFixture, LinkTestCountsOnlyAcceptedSends) {
    // A refused send leaves the link-test counter and the delay at zero.
    FConnection.SetAcceptSends(false);
    FTransmitter.SendFrame(12, 0, 0);
    Pass();
    EXPECT_EQ(FTransmitter.GetCommunicationLinkTestSendCounter(), 0u);
    EXPECT_EQ(FTransmitter.GetCommunicationLinkDelay(), 0u);
    FConnection.SetAcceptSends(true);
    FClock.Set(5000);
    Pass();
    EXPECT_EQ(FTransmitter.GetCommunicationLinkTestSendCounter(), 1u);
    // 5001 is the clock at the accepted send: 5000 set, plus the 1 ms pause.
    EXPECT_EQ(FTransmitter.GetCommunicationLinkDelay(), 5001u);
    FTransmitter.SendFrame(1, 0, 0); // not a link test
    Pass();
    EXPECT_EQ(FTransmitter.GetCommunicationLinkTestSendCounter(), 1u);
    // ResetTestCounters clears both the counter and the delay.
    FTransmitter.ResetTestCounters();
    EXPECT_EQ(FTransmitter.GetCommunicationLinkTestSendCounter(), 0u);
    EXPECT_EQ(FTransmitter.GetCommunicationLinkDelay(), 0u);
}

TEST_F(TTransmitterFixture, FullTableReusesTheSlotSentLongestAgoOrDrops) {
    // Every slot gets a distinct nonzero key (100, i, 0).
    for (int i = 1; i <= static_cast<int>(TL2DTransmitter::kSlotCount); ++i) {
        ASSERT_TRUE(FTransmitter.SendFrame(100, i & 0xFF, i >> 8));
    }
    // Every slot still owes its send: the new frame is dropped, nothing is overwritten.
    EXPECT_FALSE(FTransmitter.SendFrame(101, 0, 0));
    EXPECT_EQ(FTransmitter.PendingCount(), TL2DTransmitter::kSlotCount);
    Pass();
    EXPECT_EQ(Sent().size(), TL2DTransmitter::kSlotCount);
    // All sent, none acknowledged: slot 0 was sent first and is reused.
    EXPECT_TRUE(FTransmitter.SendFrame(101, 0, 0));
    EXPECT_EQ(FTransmitter.GetSlot(0).Key, TSTDFrame::MakeKey(101, 0, 0));
    EXPECT_EQ(FTransmitter.UsedCount(), TL2DTransmitter::kSlotCount);
    // (100, 2, 0) was queued second and lives in slot 1. Freeing it makes slot 1 the first free
    // slot for command 102.
    EXPECT_TRUE(FTransmitter.SetFrameAck(100, 2, 0));
    EXPECT_TRUE(FTransmitter.SendFrame(102, 0, 0));
    EXPECT_EQ(FTransmitter.GetSlot(1).Key, TSTDFrame::MakeKey(102, 0, 0));
}

TEST_F(TTransmitterFixture, FrameWithKeyZeroIsRefused) {
    // (0, 0, 0) would make key 0 and is refused, while (0, 0, 1) gives a nonzero key and is
    // queued.
    EXPECT_FALSE(FTransmitter.SendFrame(0, 0, 0));
    EXPECT_TRUE(FTransmitter.SendFrame(0, 0, 1));
    EXPECT_EQ(FTransmitter.UsedCount(), 1u);
}

TEST_F(TTransmitterFixture, FirmwareFrameBypassesTheTable) {
    const std::vector<std::uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Sent straight through the given connection without touching the table, and refused when that
    // connection is down.
    EXPECT_TRUE(FTransmitter.SendFirmwareProgrammingFrame(FConnection, 20, 0, 1, data));
    EXPECT_EQ(FTransmitter.UsedCount(), 0u);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], TSTDFrame::MakeArray(20, 0, 1, data));
    FConnection.SetConnected(false);
    EXPECT_FALSE(FTransmitter.SendFirmwareProgrammingFrame(FConnection, 20, 0, 1, data));
}

TEST_F(TTransmitterFixture, StopRequestEndsThePassBetweenFrames) {
    for (int i = 1; i <= 10; ++i) {
        FTransmitter.SendFrame(100, i, 0);
    }
    // The callback requests stop on its third send. The pass checks the token between frames, so
    // the other 7 stay pending.
    std::stop_source stop;
    int sends = 0;
    FTransmitter.Transmit(
        [&](const std::uint8_t*, std::uint32_t) {
            if (++sends == 3) {
                stop.request_stop();
            }
            return true;
        },
        stop.get_token());
    EXPECT_EQ(sends, 3);
    EXPECT_EQ(FTransmitter.PendingCount(), 7u);
}

// Queueing threads, a transmitting thread and an acknowledging thread at once: every queued
// key goes out at least once and the table ends empty once everything is acknowledged.
TEST(L2DTransmitter, ConcurrentQueueSendAndAcknowledge) {
    // A clock that only yields, so the per-send pauses cost no real time.
    test::TYieldClock noSleep;
    TL2DTransmitter transmitter(noSleep);
    std::mutex sentLock;
    std::set<std::uint32_t> sentKeys;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        while (!done.load()) {
            transmitter.Transmit([&](const std::uint8_t* buffer, std::uint32_t) {
                const TSTDFrame frame = TSTDFrame::FromBytes(buffer);
                // A correct CRC on every frame handed out shows no slot is read while a queuer is
                // still writing it.
                EXPECT_TRUE(frame.IsCRCOK()); // never a half-written slot
                std::lock_guard lock(sentLock);
                sentKeys.insert(frame.Key());
                return true;
            });
        }
    });
    std::thread acker([&] {
        while (!done.load()) {
            std::vector<std::uint32_t> keys;
            {
                std::lock_guard lock(sentLock);
                keys.assign(sentKeys.begin(), sentKeys.end());
            }
            for (std::uint32_t key : keys) {
                // Splits the key into command, middle byte and low byte, the layout SetFrameAck
                // takes.
                transmitter.SetFrameAck(key >> 16, (key >> 8) & 0xFF, key & 0xFF);
            }
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> queuers;
    for (int t = 0; t < 3; ++t) {
        queuers.emplace_back([&transmitter, t] {
            for (int i = 0; i < 300; ++i) {
                // Three threads queue 300 frames each under commands 10 to 12. i is split across
                // the id bytes, giving 900 distinct keys.
                transmitter.SendFrame(10 + t, i & 0xFF, i >> 8, static_cast<float>(i), 1.0f);
            }
        });
    }
    for (std::thread& queuer : queuers) {
        queuer.join();
    }
    // Every key must be sent at least once; overwrites before a send keep the same key.
    EXPECT_TRUE(test::WaitUntil([&] {
        std::lock_guard lock(sentLock);
        return sentKeys.size() == 900;
    }));
    EXPECT_TRUE(test::WaitUntil([&] { return transmitter.UsedCount() == 0; }));
    // done is set only after both waits, so the sender and acker keep running until the table is
    // empty.
    done = true;
    sender.join();
    acker.join();
}

} // namespace
} // namespace kyr5
