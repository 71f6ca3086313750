#include <gtest/gtest.h>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/SerialConnection.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/STDFrame.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Device/2D.h"
#include "PseudoTerminal.h"

namespace kyr5 {
namespace {

using test::Eventually;

std::vector<std::uint8_t> Bytes(const TSTDFrame& frame) {
    return {frame.Bytes().begin(), frame.Bytes().end()};
}

// The detector's link end to end over a pseudo-terminal: a test peer plays the device, the
// program's side is the serial layer, the detector connection, its two link threads and the
// detector's records, all running for real.
class PtyLinkTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Peer.Valid());
        TSerialPortSettings settings;
        settings.SysRoot = "/nonexistent";
        settings.ExplicitPorts = {{"KYR5D_USB000001", Peer.SlavePath()}};
        Registry.Register(TConnectionType::_serial,
                          [settings] { return std::make_unique<TSerialConnection>(settings); });
        std::vector<std::string> names;
        ASSERT_TRUE(Connection.GetAvailableDevices(names));
        ASSERT_TRUE(Connection.SetDeviceID("KYR5D_USB000001"));
        ASSERT_TRUE(Connection.Connect()) << Connection.GetLastErrorText();
        Receiver.SetDevice(&Detector);
        Transmitter.SetDevice(&Detector);
    }
    void TearDown() override {
        Receiver.Terminate();
        Transmitter.Terminate();
        Receiver.WaitFor();
        Transmitter.WaitFor();
    }

    test::TPseudoTerminal Peer;
    TPhyLayerRegistry Registry;
    TConnection Connection{SystemClock(), Registry};
    T2D Detector{nullptr};
    TDetectorReceiverThread Receiver{Connection};
    TDetectorTransmitterThread Transmitter{Connection};
};

TEST_F(PtyLinkTest, FramesFromThePeerReachTheDetectorRecords) {
    // Noise before the frame, a frame with a damaged CRC, then a good frame split across
    // two writes: only the good frame is applied.
    TSTDFrame damaged = TSTDFrame::MakeFloats(4, 0, 17, 99.0F, 99.0F);
    std::vector<std::uint8_t> first = {0x00, 0x13};
    const std::vector<std::uint8_t> damagedBytes = Bytes(damaged);
    first.insert(first.end(), damagedBytes.begin(), damagedBytes.end());
    first.back() ^= 0xFF;
    const std::vector<std::uint8_t> good = Bytes(TSTDFrame::MakeFloats(4, 0, 200, 12.5F, -3.25F));
    first.insert(first.end(), good.begin(), good.begin() + 7);
    ASSERT_TRUE(Peer.Write(first));
    ASSERT_TRUE(Peer.Write({good.begin() + 7, good.end()}));

    ASSERT_TRUE(Eventually([&] { return Detector.FXYData.GetSiganlQuality() == 200; }));
    EXPECT_DOUBLE_EQ(Detector.FXYData.GetX(), 12.5);
    EXPECT_DOUBLE_EQ(Detector.FXYData.GetY(), -3.25);
    EXPECT_TRUE(Detector.FXYData.IsValid());
}

TEST_F(PtyLinkTest, QueuedFramesReachThePeerAndItsEchoFreesTheirSlots) {
    TL2DTransmitter& table = Detector.Transmitter();
    Detector.FXYData.SendStartWithStandbySR();
    Detector.FServiceParameters.SendGetFirmwareVersion();

    std::vector<std::uint8_t> received = Peer.Read(2 * TSTDFrame::kSize);
    ASSERT_EQ(received.size(), 2 * TSTDFrame::kSize);
    const TSTDFrame start = TSTDFrame::FromBytes(received.data());
    const TSTDFrame version = TSTDFrame::FromBytes(received.data() + TSTDFrame::kSize);
    EXPECT_TRUE(start.IsCRCOK());
    EXPECT_EQ(start.Command(), 5);
    EXPECT_EQ(start.Word(1), 1);
    EXPECT_EQ(start.Word(2), 30) << "standby sample rate";
    EXPECT_TRUE(version.IsCRCOK());
    EXPECT_EQ(version.Command(), 1);
    ASSERT_TRUE(Eventually([&] { return table.PendingCount() == 0; }));
    EXPECT_EQ(table.UsedCount(), 2u) << "sent, waiting for the echo";

    // The device answers the start command with the same three header bytes.
    ASSERT_TRUE(Peer.Write(Bytes(TSTDFrame::Make(5, 0, 0))));
    ASSERT_TRUE(Eventually([&] { return table.UsedCount() == 1; }));
    // The firmware version answer frees the other slot and fills the record.
    ASSERT_TRUE(Peer.Write(Bytes(TSTDFrame::MakeBytes(1, 0, 0, 0x12, 7, 0, 0))));
    ASSERT_TRUE(Eventually([&] { return table.UsedCount() == 0; }));
    EXPECT_EQ(Detector.FServiceParameters.Snapshot().FFirmwareVersion, "1.2.7");
}

TEST_F(PtyLinkTest, PeerClosingStopsTheLink) {
    Peer.Close();
    ASSERT_TRUE(Eventually([&] { return !Connection.CheckConnection(); }));
    // With the link down, queued frames wait in the table.
    Detector.FXYData.SendStopStreamDataFrame();
    EXPECT_EQ(Detector.Transmitter().PendingCount(), 1u);
    EXPECT_FALSE(Connection.CheckConnection());
}

} // namespace
} // namespace kyr5
