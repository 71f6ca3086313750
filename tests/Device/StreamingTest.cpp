/*
 * Stresses the detector link from several threads at once. In the first test, a producer thread
 * pushes a numbered stream of beam frames into a fake connection. At the same time the receiver
 * thread applies them to a T2D, and the main thread takes snapshots and queues commands for the
 * transmitter thread; the connection's echo turns each sent command into its own acknowledgement.
 * TBeamChecker, notified on the receiving thread, checks that each beam record it sees is whole.
 * The second test runs laser link threads over a real TConnection whose physical layer, registered
 * for the simulator connection type, is an in-memory echo.
 */
#include <atomic>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/Frames/FakeLinkConnection.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Device/2D.h"

namespace kyr5 {
namespace {

using test::WaitUntil;

// Checks on the receiving thread that every beam notification sees a consistent record.
class TBeamChecker final : public TObserver {
public:
    explicit TBeamChecker(TXYData& beam) : FBeam(beam) { FBeam.AddObserver(this); }
    ~TBeamChecker() override { FBeam.RemoveObserver(this); }
    void Notify(TObject* subject) override {
        // Notifications from any other subject are ignored and not counted.
        if (dynamic_cast<TXYData*>(subject) == nullptr) {
            return;
        }
        const TXYDataValues values = FBeam.Snapshot();
        // BeamFrame builds every record with Y = -X and quality = X mod 256, so a record mixing
        // two frames breaks one of these relations. X stays below 20000, which a float holds
        // exactly, so the int cast recovers i.
        if (values.FY != -values.FX || values.FSiganlQuality != static_cast<int>(values.FX) % 256) {
            ++FInconsistent;
        }
        ++FCount;
    }
    // Atomic because the receiving thread writes these counters while the main thread reads them.
    std::atomic<int> FCount{0};
    std::atomic<int> FInconsistent{0};

private:
    TXYData& FBeam;
};

TSTDFrame BeamFrame(int i) {
    // Frame i carries i % 256, i and -i, the values whose relations TBeamChecker verifies.
    return TSTDFrame::MakeFloats(4, 0, i % 256, static_cast<float>(i), static_cast<float>(-i));
}

// The receiving thread applies a stream while the main thread reads snapshots and queues
// commands that the transmitting thread sends and the echo acknowledges.
TEST(Streaming, ReceivingThreadAppliesAStreamWhileTheMainThreadReadsAndQueues) {
    constexpr int kFrames = 20000;
    test::TFakeLinkConnection connection;
    // With echo on, each frame the transmitter writes comes back and is read as that command's
    // acknowledgement.
    connection.SetEcho(true);
    T2D device;
    TBeamChecker checker(device.FXYData);
    TDetectorTransmitterThread transmitter(connection);
    TDetectorReceiverThread receiver(connection);
    transmitter.SetDevice(&device);
    receiver.SetDevice(&device);

    std::thread producer([&] {
        for (int i = 0; i < kFrames; ++i) {
            connection.Push(BeamFrame(i));
            // Yields every 500 frames so the receiver interleaves with the producer instead of
            // finding the whole stream already queued.
            if (i % 500 == 0) {
                std::this_thread::yield();
            }
        }
    });
    int inconsistentReads = 0;
    // Stops once every frame has been seen, or after 200000 rounds, so the loop ends even if
    // frames go missing; the WaitUntil below then reports it.
    for (int round = 0; checker.FCount.load() < kFrames && round < 200000; ++round) {
        const TXYDataValues values = device.FXYData.Snapshot();
        // The main thread's snapshot must also be whole, checked with the same Y = -X relation.
        inconsistentReads += values.FY != -values.FX ? 1 : 0;
        if (round % 50 == 0) {
            // Every 50th round queues three commands: a stream start with a first argument in
            // 1..200 and a mode change in 0..3.
            device.FXYData.SendStartStreamDataFrame(round % 200 + 1, 0);
            device.FServiceParameters.SendCommunicationTestFrame();
            device.FAccelerometer.SendChangeModeFrame(round % 4);
        }
        (void)device.FGlobalData.Snapshot();
        std::this_thread::yield();
    }
    producer.join();
    // The producer having finished only means every frame was pushed, not that every frame has
    // been applied yet.
    EXPECT_TRUE(WaitUntil([&] { return checker.FCount.load() == kFrames; }));
    EXPECT_EQ(checker.FInconsistent.load(), 0);
    EXPECT_EQ(inconsistentReads, 0);
    // The last frame carries X = 19999, so the final value shows frames were applied in order,
    // with the last one last.
    EXPECT_EQ(device.FXYData.GetX(), kFrames - 1);
    // Every queued command was sent and its echo freed its slot.
    EXPECT_TRUE(WaitUntil([&] { return device.Transmitter().UsedCount() == 0; }));
    // At least one echoed communication test frame was counted as its acknowledgement.
    EXPECT_GT(device.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter, 0u);
    transmitter.Terminate();
    receiver.Terminate();
}

// A physical layer in memory that echoes what is written, behind a real connection.
class TEchoPhyLayer final : public TPhyLayer {
public:
    TConnectionError IOEnumDevices(TDevicesIdList&) override { return TConnectionError::_ok; }
    TConnectionError IOConnect(const TDeviceID&) override {
        FOpen = true;
        return TConnectionError::_ok;
    }
    TConnectionError IODisconnect() override {
        FOpen = false;
        return TConnectionError::_ok;
    }
    TConnectionError IOReset() override { return IODisconnect(); }
    // Appends every written byte under the lock and leaves size unchanged, reporting the whole
    // buffer written.
    TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) override {
        std::lock_guard lock(FLock);
        FBytes.insert(FBytes.end(), Bufor, Bufor + size);
        return TConnectionError::_ok;
    }
    TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) override {
        std::lock_guard lock(FLock);
        // Clamps the requested size to what is buffered and removes exactly those bytes; on an
        // empty buffer size becomes 0.
        size = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(FBytes.size()));
        std::copy_n(FBytes.begin(), size, Bufor);
        FBytes.erase(FBytes.begin(), FBytes.begin() + size);
        return TConnectionError::_ok;
    }
    TConnectionError IOGetReadDataCount(std::uint32_t& Size) override {
        std::lock_guard lock(FLock);
        Size = static_cast<std::uint32_t>(FBytes.size());
        // The count is filled in even when closed, but the result is then _error.
        return FOpen ? TConnectionError::_ok : TConnectionError::_error;
    }
    std::string IOGetDriverVersion() override { return "echo"; }

private:
    std::atomic<bool> FOpen{false};
    std::mutex FLock;
    std::deque<std::uint8_t> FBytes;
};

TEST(Streaming, LinkThreadsOverARealConnection) {
    TPhyLayerRegistry registry;
    // Any simulator-type connection now gets an echo layer, so Connect with a simulator device id
    // builds one.
    registry.Register(TConnectionType::_simulator,
                      [] { return std::make_unique<TEchoPhyLayer>(); });
    TConnection connection(SystemClock(), registry);
    T2D device;
    TLaserTransmitterThread transmitter(connection);
    TLaserReceiverThread receiver(connection);
    transmitter.SetDevice(&device);
    receiver.SetDevice(&device);
    // Both commands are queued before Connect and go out once the connection is open.
    device.FServiceParameters.SendGetFirmwareVersion();
    device.FServiceParameters.SendCommunicationTestFrame();
    ASSERT_TRUE(
        connection.Connect(TDeviceID(TConnectionType::_simulator, "KYR5L_USB000042", 42, 0, 0)));
    EXPECT_TRUE(WaitUntil([&] {
        return device.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter == 1;
    }));
    EXPECT_TRUE(WaitUntil([&] { return device.Transmitter().UsedCount() == 0; }));
    // The reply is the echoed request itself, which reads back as version "0.0.0".
    EXPECT_EQ(device.FServiceParameters.GetFirmwareVersion(), "0.0.0"); // the echoed request
    transmitter.Terminate();
    receiver.Terminate();
    // Terminate only asks the threads to stop; WaitFor makes sure both have ended before device
    // and connection, declared earlier, are destroyed.
    transmitter.WaitFor();
    receiver.WaitFor();
}

} // namespace
} // namespace kyr5
