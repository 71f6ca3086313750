// The Bluetooth layer end to end: the simulated units appear as Bluetooth devices through
// the simulated kit, and the application's connections and link threads run over it. The
// test thread is the main thread: it pumps the main loop that delivers the kit's events.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/BTConnection.h"
#include "Device/Service/CalibrationCommunicationManager.h"
#include "SimulatedRig.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedBluetoothKit.h"

namespace kyr5 {
namespace {

using test::TPositionLog;

constexpr double kCentreX = 250, kCentreY = -120, kRunout = 80;
constexpr int kRpm = 600;
constexpr int kRate = 200; // samples/s: 18 degrees of spindle turn between samples

TScenario SpindleScenario() {
    TSpindleGeometry g;
    g.CentreX = kCentreX;
    g.CentreY = kCentreY;
    g.Runout = kRunout;
    return TScenarioBuilder("spindle-bt")
        .Seed(3)
        .Spindle(g)
        .Noise(0.5)
        .Spin(60000, kRpm)
        .Loop()
        .Build();
}

// The application's side of the set over Bluetooth. The connections and the kit run on a
// link clock the test moves (watchdog, reconnect pause); the machine on its own clock.
class TBluetoothRig {
public:
    explicit TBluetoothRig(const TScenario& scenario, TSimulatedBluetoothKit::TOptions options = {})
        : Set(std::make_shared<TSimulatedSet>(scenario, SimClock)),
          DetectorConnection(LinkClock, Registry), LaserConnection(LinkClock, Registry) {
        RegisterBluetooth(
            Registry,
            [this, options] {
                return std::make_unique<TSimulatedBluetoothKit>(Set, options, &Loop, LinkClock);
            },
            LinkClock);
        DetectorConnection.GetAvailableDevices(Found);
        std::vector<std::string> names;
        LaserConnection.GetAvailableDevices(names);
        Threads = std::make_unique<test::TLinkThreads>(DetectorConnection, Detector,
                                                       LaserConnection, Laser);
    }

    bool Connect(TConnection& connection, const std::string& name) {
        return connection.SetDeviceID(name) && connection.Connect();
    }

    // Pumps the main loop (10 ms of link time a round) until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, int rounds = 20000) {
        for (int i = 0; i < rounds; ++i) {
            if (condition()) {
                return true;
            }
            Loop.Advance(10);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return condition();
    }

    // Machine time forward while the kit keeps delivering, at a pace the receiving thread
    // keeps up with, as on a real link (a backlog would be dropped as stale).
    void RunMachine(double ms) {
        for (double t = 0; t < ms; t += 50) {
            SimClock.Advance(50);
            Loop.ProcessPending();
            Loop.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    TManualClock SimClock{1000};
    TManualMainLoop Loop;
    TManualClock& LinkClock = Loop.ManualClock();
    std::shared_ptr<TSimulatedSet> Set;
    TPhyLayerRegistry Registry;
    TConnection DetectorConnection;
    TConnection LaserConnection;
    std::vector<std::string> Found;
    T2D Detector;
    T2D Laser;
    std::unique_ptr<test::TLinkThreads> Threads;
};

const std::string kDetectorName = "KYR5D_BT_SIM_000001";
const std::string kLaserName = "KYR5L_BT_SIM_000002";

TEST(BluetoothEndToEnd, DiscoveryListsTheUnitsAndTheyConnect) {
    TSimulatedBluetoothKit::TOptions options;
    options.Radios = {{0xA1, true}, {0xA2, true}};
    options.StrangerAddress = 0x99;
    options.StrangerName = "Phone";
    TBluetoothRig rig(SpindleScenario(), options);
    std::sort(rig.Found.begin(), rig.Found.end());
    // Each radio hears both units; the list holds each once and not the phone.
    EXPECT_EQ(rig.Found, (std::vector<std::string>{kDetectorName, kLaserName}));
    const TDeviceID detector = rig.DetectorConnection.DevicesList()[0];
    EXPECT_EQ(detector.FconnectionType, TConnectionType::_bt);
    EXPECT_EQ(detector.FSerialNumber, 1);
    EXPECT_NE(detector.FBTRadio, 0u);
    ASSERT_TRUE(rig.Connect(rig.DetectorConnection, kDetectorName));
    ASSERT_TRUE(rig.Connect(rig.LaserConnection, kLaserName));
    EXPECT_TRUE(rig.DetectorConnection.CheckConnection());
    rig.Laser.FServiceParameters.SendCommunicationTestFrame();
    EXPECT_TRUE(rig.PumpUntil([&] {
        return rig.Laser.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter > 0;
    }));
}

// One byte in a hundred damaged on the way: nothing breaks, and the positions that arrive
// are whole samples, each once and in order: consecutive samples lie a multiple of 18
// degrees of spindle turn apart, never 0 (a repeat) and never in between (a damaged value).
TEST(BluetoothEndToEnd, CorruptedBytesNeverDeliverAFrameTwiceOrDamaged) {
    TScenario scenario = SpindleScenario();
    scenario.Detector.Faults.CorruptRate = 0.01;
    TBluetoothRig rig(scenario);
    ASSERT_TRUE(rig.Connect(rig.DetectorConnection, kDetectorName));
    TPositionLog log(rig.Detector.FXYData);
    rig.Detector.FXYData.SendStartStreamDataFrame(kRate, 0);
    ASSERT_TRUE(rig.PumpUntil([&] {
        return rig.Set->WithDetector([](TSimulatedDetector& d) { return d.IsStreaming(); });
    }));
    rig.RunMachine(10000); // 2000 samples
    ASSERT_TRUE(rig.PumpUntil([&] { return log.Count() >= 1500; }));
    const auto values = log.Values();
    const double step = 360.0 * kRpm / 60 / kRate;
    int spanned = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(values[i].IsValid());
        ASSERT_NEAR(std::hypot(values[i].FX - kCentreX, values[i].FY - kCentreY), kRunout, 3);
        if (i == 0) {
            continue;
        }
        const double a0 = std::atan2(values[i - 1].FY - kCentreY, values[i - 1].FX - kCentreX);
        const double a1 = std::atan2(values[i].FY - kCentreY, values[i].FX - kCentreX);
        double turn = std::fmod((a1 - a0) * 180 / std::numbers::pi + 720, 360.0);
        const double k = std::round(turn / step);
        ASSERT_NEAR(turn, k * step, 2.0) << i;
        ASSERT_GE(k, 1) << i; // a position twice
        spanned += static_cast<int>(k);
    }
    // Within one turn the count of skipped samples is ambiguous; over all of them the
    // received ones cannot outnumber the samples sent.
    EXPECT_LE(values.size(), 2001u);
    EXPECT_GT(rig.Set->WithFaults(TSimUnit::Detector,
                                  [](TSimFaultInjector& f) { return f.CorruptedBytes(); }),
              100u);
    EXPECT_GT(spanned, 0);
}

// The unit falls silent while the radio link stays up: the watchdog declares the link lost
// after five seconds; a reconnect brings the stream back.
TEST(BluetoothEndToEnd, SilenceTripsTheWatchdogAndAReconnectRecovers) {
    TScenario scenario = SpindleScenario();
    // Machine time 3 s to 4 s: the detector sends nothing.
    scenario.Detector.Faults.Silences = {{3000, 1000}};
    TBluetoothRig rig(scenario);
    ASSERT_TRUE(rig.Connect(rig.DetectorConnection, kDetectorName));
    TPositionLog log(rig.Detector.FXYData);
    rig.Detector.FXYData.SendStartStreamDataFrame(100, 0);
    rig.RunMachine(1500);
    ASSERT_TRUE(rig.PumpUntil([&] { return log.Count() >= 100; }));
    EXPECT_TRUE(rig.DetectorConnection.CheckConnection());

    // Into the silence: what the unit sent before it is delivered first (the count stays
    // the same for a while), then the link clock runs on past the watchdog's five seconds
    // and no position arrives meanwhile.
    rig.SimClock.Set(1000 + 3100);
    std::size_t before = 0;
    int unchanged = 0;
    ASSERT_TRUE(rig.PumpUntil([&] {
        const std::size_t now = log.Count();
        unchanged = now == before ? unchanged + 1 : 0;
        before = now;
        return unchanged >= 50;
    }));
    rig.LinkClock.Advance(TConnection::kWatchdogTimeoutMs + 100);
    EXPECT_FALSE(rig.DetectorConnection.CheckConnection());
    rig.Loop.Advance(200);
    EXPECT_EQ(log.Count(), before);

    // After the silence: the reconnect closes the link, pauses and opens it again.
    rig.SimClock.Set(1000 + 4500);
    ASSERT_TRUE(rig.DetectorConnection.Reconnect());
    rig.Detector.FXYData.SendStartStreamDataFrame(100, 0);
    rig.RunMachine(1000);
    ASSERT_TRUE(rig.PumpUntil([&] { return log.Count() >= before + 50; }));
    EXPECT_TRUE(rig.DetectorConnection.CheckConnection());
}

// A calibration table written over a slow link: the first answers come later than the
// watchdog's five seconds of link time, the write holds the watchdog off meanwhile, and the
// table arrives whole.
TEST(BluetoothEndToEnd, ASlowLinkCarriesACalibrationTableWithoutTrippingTheWatchdog) {
    TSimulatedBluetoothKit::TOptions options;
    options.BytesPerSecond = 400;
    options.LatencyMs = TConnection::kWatchdogTimeoutMs + 1000;
    TBluetoothRig rig(TScenarioBuilder("calibration-bt").Static(0, 0).Noise(0).Hold(600000).Build(),
                      options);
    ASSERT_TRUE(rig.Connect(rig.DetectorConnection, kDetectorName));
    // The link clock moves only once the write has held the watchdog off, however late the
    // writing thread starts.
    std::atomic<bool> suspended{false};
    const auto suspend = WatchdogSuspender({&rig.DetectorConnection});
    TCalibrationCommunicationManager manager(rig.Detector.Transmitter(), SystemClock(),
                                             [&](bool on) {
                                                 suspend(on);
                                                 suspended = suspended || on;
                                             });
    TCalibrationData& data = manager.Data();
    data.SetNumberOfPointsInRow(4);
    data.FPitch = 10.0;
    data.createLists(data.FErrorPointList);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            data.FErrorPointList[i].push_back(TPoint3D{0.25F * j, -0.5F * i, 0});
        }
    }
    const std::uint64_t start = rig.LinkClock.NowMs();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        manager.sendCalibrationData();
        written = true;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return suspended.load(); }));
    bool linkHeld = true;
    const bool finished = rig.PumpUntil([&] {
        linkHeld = linkHeld && rig.DetectorConnection.CheckConnection();
        return written.load() && rig.Set->WithDetector([](TSimulatedDetector& d) {
            return d.CalibrationTable().CompletedWrites() == 1;
        });
    });
    writer.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(linkHeld);
    EXPECT_GT(rig.LinkClock.NowMs() - start, TConnection::kWatchdogTimeoutMs);
    EXPECT_EQ(manager.State(), _endFrameSent);
    const std::string file = rig.Set->WithDetector([](TSimulatedDetector& d) {
        return d.CalibrationTable().ToTableFile(d.ScaleX(), d.ScaleY());
    });
    // Every point as written: nominal positions 10 apart from (-15, 15), plus the errors of
    // the list (X 0.25 a column, Y -0.5 a row, the first list row at the top).
    EXPECT_NE(file.find("-15.000;15.000;0.000\n-4.750;15.000;0.000\n5.500;15.000;0.000\n"
                        "15.750;15.000;0.000\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("15.750;-16.500;0.000"), std::string::npos) << file;
    // The watchdog is back once the write is over.
    EXPECT_EQ(rig.DetectorConnection.WatchdogTimeout(), TConnection::kWatchdogTimeoutMs);
}

TEST(BluetoothEndToEnd, WithoutARadioTheSearchSaysSoAndListsTheOtherTypes) {
    TSimulatedBluetoothKit::TOptions options;
    options.Radios = {};
    TBluetoothRig rig(SpindleScenario(), options);
    RegisterSimulator(rig.Registry, rig.Set);
    std::vector<std::string> names;
    rig.DetectorConnection.GetAvailableDevices(names);
    EXPECT_EQ(rig.DetectorConnection.SearchNotice(TConnectionType::_bt),
              TBTConnection::kNoRadioText);
    EXPECT_EQ(names, (std::vector<std::string>{"KYR5D_USB_SIM_000001", "KYR5L_USB_SIM_000002"}));
}

} // namespace
} // namespace kyr5
