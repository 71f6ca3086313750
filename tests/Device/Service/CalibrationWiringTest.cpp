#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/FakePhyLayer.h"
#include "Connection/Frames/STDFrame.h"
#include "Device/2D.h"
#include "Device/Service/CalibrationCommunicationManager.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

std::pair<std::uint16_t, std::uint16_t> Words(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return {static_cast<std::uint16_t>(bits & 0xFFFF), static_cast<std::uint16_t>(bits >> 16)};
}

TSTDFrame TableFrame(int frameId, int deviceId, float a, float b) {
    return TSTDFrame::MakeFloats(59, frameId, deviceId, a, b);
}

TSTDFrame ParametersFrame(float pitch, int n) {
    const auto [p1, p2] = Words(pitch);
    return TSTDFrame::MakeWords(59, 255, 255, p1, p2, static_cast<std::uint16_t>(n), 0);
}

// The detector's dispatch hands command-59 frames to the manager while a route exists.
TEST(CalibrationFrameRoute, DeliversTheDetectorsTableFramesToTheManager) {
    TManualClock clock;
    T2D detector(nullptr, clock);
    TCalibrationCommunicationManager manager(detector.Transmitter(), clock);
    {
        TCalibrationFrameRoute route(detector, manager);
        detector.DecodeFrame(ParametersFrame(2.0f, 2));
        EXPECT_EQ(manager.State(), _receivingData);
        detector.DecodeFrame(TableFrame(1, 0, 0.5f, -0.25f));
        detector.DecodeFrame(TableFrame(9, 9, 7.0f, 7.0f)); // outside the grid: ignored
        detector.DecodeFrame(TableFrame(254, 255, 0, 0));
        EXPECT_EQ(manager.State(), _endFrameReceived);
        EXPECT_EQ(manager.IndexX(), 9) << "the last point frame's indices are shown";
        const TCalibrationData& data = manager.Data();
        ASSERT_EQ(data.FErrorPointList.size(), 2U);
        // Wire row 0 is the last list row; column 1 of a 2 x 2 grid with pitch 2 is at +1.
        EXPECT_FLOAT_EQ(data.FErrorPointList[1][1].X, 0.5f);
        EXPECT_FLOAT_EQ(data.FPointList[1][1].X, 1.5f);
        EXPECT_FLOAT_EQ(data.FPointList[1][1].Y, -1.25f);
    }
    // Without the route the frames no longer reach the manager.
    manager.clearData();
    detector.DecodeFrame(ParametersFrame(2.0f, 2));
    EXPECT_EQ(manager.State(), _standby);
}

// A slow link: the transmitting thread gets to send only every 50 ms, and the detector echoes
// a frame 20 ms after it went out. The start and parameters frames of a write share a slot;
// both must still reach the detector, in order.
class TSlowLink {
public:
    TManualClock TransmitterTime;
    TL2DTransmitter Transmitter{TransmitterTime};
    std::vector<TSTDFrame> Sent;
    test::THookClock Clock{[this](std::uint64_t startMs, std::uint64_t pauseMs) {
        for (std::uint64_t now = startMs + 1; now <= startMs + pauseMs; ++now)
            Step(now);
    }};

private:
    // One millisecond of the link: due echoes are acknowledged, every 50 ms one send.
    void Step(std::uint64_t now) {
        for (auto it = FEchoes.begin(); it != FEchoes.end();) {
            if (it->first <= now) {
                Transmitter.SetFrameAck(it->second.Command(), it->second.FrameId(),
                                        it->second.DeviceId());
                it = FEchoes.erase(it);
            } else {
                ++it;
            }
        }
        if (now % 50 == 0)
            Transmitter.Transmit([this, now](const std::uint8_t* b, std::uint32_t) {
                const TSTDFrame frame = TSTDFrame::FromBytes(b);
                if (Sent.empty() || Sent.back().Key() != frame.Key() ||
                    Sent.back().Word(3) != frame.Word(3))
                    Sent.push_back(frame);
                FEchoes.emplace_back(now + 20, frame);
                return true;
            });
    }
    std::vector<std::pair<std::uint64_t, TSTDFrame>> FEchoes;
};

TEST(CalibrationTransfer, StartAndParametersFramesBothReachASlowLink) {
    TSlowLink link;
    TCalibrationCommunicationManager manager(link.Transmitter, link.Clock);
    TCalibrationData& data = manager.Data();
    data.SetNumberOfPointsInRow(2);
    data.FPitch = 10.0;
    data.createLists(data.FErrorPointList);
    for (TCalibrationRow& row : data.FErrorPointList)
        row.assign(2, TPoint3D{0.25f, -0.25f, 0});
    manager.sendCalibrationData();
    link.Clock.SleepMs(500);
    ASSERT_EQ(link.Sent.size(), 7U);
    EXPECT_EQ(link.Sent[0].Key(), TSTDFrame::MakeKey(58, 255, 255));
    EXPECT_EQ(link.Sent[0].Word(3), 0) << "the start frame";
    EXPECT_EQ(link.Sent[1].Key(), TSTDFrame::MakeKey(58, 255, 255));
    EXPECT_EQ(link.Sent[1].Word(3), 2) << "the parameters frame";
    EXPECT_EQ(link.Sent[6].Key(), TSTDFrame::MakeKey(58, 254, 255));
}

// A clock that moves on only when the manager pauses between frames; at every step the
// test looks at the connections the way the transmitting thread would.
class TWriteWatch final : public TObserver {
public:
    TWriteWatch(TCalibrationCommunicationManager& manager, TConnection& connection)
        : FManager(manager), FConnection(connection) {
        FManager.AddObserver(this);
    }
    ~TWriteWatch() override { FManager.RemoveObserver(this); }
    void Notify(TObject*) override {
        ++Steps;
        Lost += FConnection.CheckConnection() ? 0 : 1;
    }
    int Steps = 0;
    int Lost = 0;

private:
    TCalibrationCommunicationManager& FManager;
    TConnection& FConnection;
};

class CalibrationWatchdog : public testing::TestWithParam<bool> {};

// A 15 x 15 table takes (225 + 2) x 25 ms, longer than the Bluetooth watchdog's 5 s of
// silence. With the watchdog raised the link is never reported lost, and the saved timeouts
// of both connections are back afterwards; without it the link would be declared lost.
TEST_P(CalibrationWatchdog, LongWriteOverBluetooth) {
    const bool suspend = GetParam();
    TManualClock clock(100000);
    TPhyLayerRegistry registry;
    auto bt = std::make_shared<test::TFakeLink>();
    test::RegisterFake(registry, TConnectionType::_bt, bt);
    TConnection detectorLink(clock, registry);
    TConnection laserLink(clock, registry);
    const TDeviceID device(TConnectionType::_bt, "KYR5D_BT000001",
                           TPhyLayer::SerialNumberFromName("KYR5D_BT000001"), 1, 7);
    ASSERT_TRUE(detectorLink.Connect(device));
    laserLink.SetWatchdogTimeout(1234);

    TManualClock transmitterTime;
    TL2DTransmitter transmitter(transmitterTime);
    TCalibrationCommunicationManager manager(
        transmitter, clock,
        suspend ? WatchdogSuspender({&detectorLink, &laserLink}) : std::function<void(bool)>{});
    TCalibrationData& data = manager.Data();
    data.SetNumberOfPointsInRow(15);
    data.FPitch = 100;
    data.createLists(data.FErrorPointList);
    for (TCalibrationRow& row : data.FErrorPointList)
        row.assign(15, TPoint3D{0.5f, -0.5f, 0});

    TWriteWatch watch(manager, detectorLink);
    manager.sendCalibrationData();
    EXPECT_EQ(watch.Steps, 229); // start, parameters, sending state, 225 points, end
    if (suspend) {
        EXPECT_EQ(watch.Lost, 0);
        EXPECT_EQ(detectorLink.WatchdogTimeout(), TConnection::kWatchdogTimeoutMs);
        EXPECT_EQ(laserLink.WatchdogTimeout(), 1234U);
        EXPECT_TRUE(detectorLink.CheckConnection()) << "a new silence period after the write";
    } else {
        EXPECT_GT(watch.Lost, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(RaisedOrNot, CalibrationWatchdog, testing::Bool());

} // namespace
} // namespace kyr5
