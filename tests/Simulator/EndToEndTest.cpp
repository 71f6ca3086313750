#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "Evaluation/CircleFitter.h"
#include "SimulatedRig.h"
#include "Simulator/ScenarioBuilder.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TPositionLog;
using test::TSimulatedRig;
using test::WaitUntil;

struct TCircle {
    double X = 0, Y = 0, R = 0;
};

// Algebraic least-squares circle (Kasa): x^2 + y^2 + D x + E y + F = 0 over all points.
TCircle FitCircle(const std::vector<TXYDataValues>& points) {
    std::array<std::array<double, 4>, 3> m{};
    for (const TXYDataValues& p : points) {
        const std::array<double, 3> row{p.FX, p.FY, 1.0};
        const double rhs = -(p.FX * p.FX + p.FY * p.FY);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] += row[i] * row[j];
            m[i][3] += row[i] * rhs;
        }
    }
    for (int c = 0; c < 3; ++c) { // Gauss-Jordan, the matrix is well conditioned here
        for (int r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int k = c; k < 4; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    const double d = m[0][3] / m[0][0], e = m[1][3] / m[1][1], f = m[2][3] / m[2][2];
    return {-d / 2, -e / 2, std::sqrt(d * d / 4 + e * e / 4 - f)};
}

TScenario SpindleScenario() {
    TSpindleGeometry g;
    g.CentreX = 250;
    g.CentreY = -120;
    g.Runout = 80;
    return TScenarioBuilder("spindle")
        .Seed(11)
        .Spindle(g)
        .Noise(0.5)
        .Spin(60000, 600)
        .Loop()
        .Build();
}

TEST(EndToEnd, SearchListsTheSimulatedUnitsAndTheyConnect) {
    TSimulatedRig rig(SpindleScenario());
    ASSERT_EQ(rig.Found.size(), 2u);
    EXPECT_EQ(rig.Found[0], "KYR5D_USB_SIM_000001");
    EXPECT_EQ(rig.Found[1], "KYR5L_USB_SIM_000002");
    TDevicesIdList listed;
    TSimulatorPhyLayer::ListDevices(*rig.Set, listed);
    ASSERT_EQ(listed.Count(), 2u);
    EXPECT_EQ(listed[0].FconnectionType, TConnectionType::_simulator);
    EXPECT_EQ(listed[0].FSerialNumber, 1);
    EXPECT_EQ(listed[1].FSerialNumber, 2);
    EXPECT_TRUE(rig.DetectorConnected);
    EXPECT_TRUE(rig.LaserConnected);
    EXPECT_TRUE(rig.DetectorConnection.CheckConnection());
    EXPECT_TRUE(rig.Threads->LaserTx->IsRunning());
}

// The spot of a turning spindle, through connection, link threads and device record, lies on
// the injected circle: centre and radius within the reading noise.
TEST(EndToEnd, SpindleRunoutCircleComesBackThroughTheLink) {
    TSimulatedRig rig(SpindleScenario());
    TPositionLog log(rig.Detector.FXYData);
    rig.Detector.FXYData.SendStartStreamDataFrame(100, 0);
    ASSERT_TRUE(rig.AllAcknowledged());
    rig.SimClock.Advance(2000); // 20 turns at 600 rpm, 200 samples
    ASSERT_TRUE(WaitUntil([&] { return log.Count() >= 200; }));
    rig.SimClock.Advance(0);
    const auto values = log.Values();
    ASSERT_EQ(values.size(), 200u);
    for (const TXYDataValues& v : values)
        ASSERT_TRUE(v.IsValid());
    const TCircle circle = FitCircle(values);
    // 200 points with 0.5 um noise: the fit is good to a small fraction of a micrometre.
    EXPECT_NEAR(circle.X, 250, 0.2);
    EXPECT_NEAR(circle.Y, -120, 0.2);
    EXPECT_NEAR(circle.R, 80, 0.2);
    // The evaluation's own fit, a second algorithm, agrees.
    std::vector<TDPoint3D> points;
    for (const TXYDataValues& v : values)
        points.emplace_back(v.FX, v.FY, 0.0);
    TCircleFitter fitter;
    ASSERT_TRUE(fitter.circleFittingHyper(points));
    EXPECT_NEAR(fitter.FX, 250, 0.2);
    EXPECT_NEAR(fitter.FY, -120, 0.2);
    EXPECT_NEAR(fitter.FR, 80, 0.2);
}

// Every command the device records send is answered: each transmit slot is freed by the echo.
TEST(EndToEnd, EverySendOperationIsAcknowledged) {
    TSimulatedRig rig(SpindleScenario());
    const test::TTempFolder folder;
    const auto eeprom = folder / "kyr5_sim_eeprom_test.txt";
    for (T2D* device : {&rig.Detector, &rig.Laser}) {
        TXYData& xy = device->FXYData;
        xy.SendStartStreamDataFrame(50, 2);
        xy.SendStartWithMeasurementSR();
        xy.SendStartWithStandbySR();
        xy.SendStopStreamDataFrame();
        xy.SendGetOffset();
        xy.SendSetOffset(1.5F, -2.5F);
        xy.SendResetOffset();
        xy.SendGetScale();
        xy.SendSetScale(1.01F, 0.99F);
        xy.SendResetScale();
        for (TChartRawData& chart : device->FXYChartData)
            chart.SendGetChartDataFrame(0);
        TServiceParameters& service = device->FServiceParameters;
        service.SendGetFirmwareVersion();
        service.SendAutoCommunicationOnFrame();
        service.SendAutoCommunicationOffFrame();
        service.SendCommunicationTestFrame();
        service.SendSetSerialNumberFrame("123456");
        TAccelerometer& accelerometer = device->FAccelerometer;
        accelerometer.SendChangeModeFrame(1);
        accelerometer.SendStartXYZStreamFrame();
        accelerometer.SendStartXYZStreamRotationFrame();
        accelerometer.SendStartXYZStreamDisplacementFrame();
        accelerometer.SendStopXYZStreamFrame();
        accelerometer.SendStartBorder(60);
        accelerometer.SendStopBorder(25);
        accelerometer.ReadStartBorder();
        accelerometer.ReadStopBorder();
        accelerometer.SendCalibrationData();
        accelerometer.ReadCalibrationData();
        device->FEeprom.GetEeprom(eeprom);
        // Laser current and sleep timeout go out from the service panel through the transmitter.
        device->Transmitter().SendFrame(64, 0, 0);
        device->Transmitter().SendFrame(64, 1, 0, std::uint16_t{30}, std::uint16_t{0},
                                        std::uint16_t{0}, std::uint16_t{0});
        device->Transmitter().SendFrame(65, 0, 0, std::uint16_t{600}, std::uint16_t{0},
                                        std::uint16_t{0}, std::uint16_t{0});
        device->Transmitter().SendFrame(58, 255, 255);
        device->Transmitter().SendFrame(59, 255, 255);
    }
    EXPECT_TRUE(rig.AllAcknowledged());
    EXPECT_EQ(rig.Detector.FServiceParameters.Snapshot().FFirmwareVersion, "1.2.7");
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(eeprom); }));
}

// With one byte in a hundred damaged on the way to the PC, positions keep arriving and
// damaged frames are dropped, not applied.
TEST(EndToEnd, CorruptedBytesStillDeliverPositions) {
    TScenario scenario = SpindleScenario();
    scenario.Detector.Faults.CorruptRate = 0.01;
    scenario.Laser.Faults.CorruptRate = 0.01;
    TSimulatedRig rig(scenario);
    TPositionLog log(rig.Detector.FXYData);
    rig.Detector.FXYData.SendStartStreamDataFrame(200, 0);
    ASSERT_TRUE(WaitUntil([&] {
        return rig.Set->WithDetector([](TSimulatedDetector& d) { return d.IsStreaming(); });
    }));
    for (int step = 0; step < 100; ++step)
        rig.SimClock.Advance(100); // 10 s, 2000 samples
    ASSERT_TRUE(WaitUntil([&] { return log.Count() >= 1500; }));
    const auto values = log.Values();
    // About 15 % of the frames are damaged; none of the rest is off the circle.
    for (const TXYDataValues& v : values) {
        ASSERT_TRUE(v.IsValid());
        ASSERT_NEAR(std::hypot(v.FX - 250, v.FY + 120), 80, 5);
    }
    const auto corrupted = rig.Set->WithFaults(
        TSimUnit::Detector, [](TSimFaultInjector& f) { return f.CorruptedBytes(); });
    EXPECT_GT(corrupted, 100u);
    // The link still answers commands; an echo may itself be damaged, so the test is repeated
    // as an operator would.
    bool echoed = false;
    for (int attempt = 0; attempt < 20 && !echoed; ++attempt) {
        rig.Laser.FServiceParameters.SendCommunicationTestFrame();
        echoed = WaitUntil(
            [&] {
                return rig.Laser.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter > 0;
            },
            1000);
    }
    EXPECT_TRUE(echoed);
}

TEST(EndToEnd, ADisconnectedUnitReportsTheConnectionDown) {
    TSimulatedRig rig(SpindleScenario());
    TPositionLog log(rig.Detector.FXYData);
    rig.Detector.FXYData.SendStartStreamDataFrame(100, 0);
    ASSERT_TRUE(rig.AllAcknowledged());
    rig.SimClock.Advance(500);
    ASSERT_TRUE(WaitUntil([&] { return log.Count() >= 50; }));
    rig.Set->Disconnect(TSimUnit::Detector);
    EXPECT_FALSE(rig.DetectorConnection.CheckConnection());
    EXPECT_TRUE(rig.LaserConnection.CheckConnection());
}

// Simulation switched on for the process: every connection's search lists the simulated
// units next to whatever else is attached, until it is switched off.
TEST(EndToEnd, EnableSimulationAddsTheUnitsToEverySearch) {
    TManualClock clock(0);
    EnableSimulation(SpindleScenario(), clock);
    EXPECT_TRUE(IsSimulationEnabled());
    const auto contains = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    {
        TConnection connection;
        std::vector<std::string> names;
        connection.GetAvailableDevices(names);
        EXPECT_TRUE(contains(names, "KYR5D_USB_SIM_000001"));
        EXPECT_TRUE(contains(names, "KYR5L_USB_SIM_000002"));
        ASSERT_TRUE(connection.SetDeviceID("KYR5L_USB_SIM_000002"));
        ASSERT_TRUE(connection.Connect());
        EXPECT_TRUE(connection.CheckConnection());
        DisableSimulation();
        EXPECT_FALSE(connection.CheckConnection());
    }
    EXPECT_FALSE(IsSimulationEnabled());
    TConnection connection;
    std::vector<std::string> names;
    connection.GetAvailableDevices(names);
    EXPECT_FALSE(contains(names, "KYR5D_USB_SIM_000001"));
}

} // namespace
} // namespace kyr5
