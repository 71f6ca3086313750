/*
 * Tests for the device command and record classes. Each Send... call on a fresh T2D is checked
 * against the frames it leaves in that device's transmitter. The record classes (accelerometer
 * extremes, battery current, link delay, frame log and simulated beam) get hand-set inputs and are
 * read back through Snapshot or getters. Time moves only where a test sets a TManualClock or
 * advances a TManualMainLoop, so the expected timestamps, rates and tick counts are exact.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/SimulatedBeamSource.h"
#include "Device/2D.h"
#include "Device/DeviceTestSupport.h"

namespace kyr5 {
namespace {

using W = std::uint16_t;

// Every Send... operation queues exactly one expected frame (or a known sequence).
TEST(DeviceCommands, SendOperationsQueueTheTableFrames) {
    // Each row holds a label, the call to make and the one frame it must queue. The rate rows pin
    // the clamping: 0 and 250 are both expected on the wire as 1, while 200 is kept as given. The
    // two reset rows expect 65535 in both value words, and the eeprom read expects 255 in both
    // index fields.
    const struct {
        const char* Name;
        std::function<void(T2D&)> Send;
        TSTDFrame Expected;
    } cases[] = {
        {"start stream", [](T2D& d) { d.FXYData.SendStartStreamDataFrame(50, 3); },
         TSTDFrame::MakeWords(5, 0, 0, 1, 50, 3, 0)},
        {"start stream rate 0", [](T2D& d) { d.FXYData.SendStartStreamDataFrame(0); },
         TSTDFrame::MakeWords(5, 0, 0, 1, 1, 0, 0)},
        {"start stream rate 250", [](T2D& d) { d.FXYData.SendStartStreamDataFrame(250); },
         TSTDFrame::MakeWords(5, 0, 0, 1, 1, 0, 0)},
        {"start stream rate 200", [](T2D& d) { d.FXYData.SendStartStreamDataFrame(200); },
         TSTDFrame::MakeWords(5, 0, 0, 1, 200, 0, 0)},
        {"measurement rate", [](T2D& d) { d.FXYData.SendStartWithMeasurementSR(); },
         TSTDFrame::MakeWords(5, 0, 0, 1, 100, 0, 0)},
        {"standby rate", [](T2D& d) { d.FXYData.SendStartWithStandbySR(); },
         TSTDFrame::MakeWords(5, 0, 0, 1, 30, 0, 0)},
        {"stop stream", [](T2D& d) { d.FXYData.SendStopStreamDataFrame(); },
         TSTDFrame::Make(5, 0, 0)},
        {"get offset", [](T2D& d) { d.FXYData.SendGetOffset(); }, TSTDFrame::Make(54, 0, 0)},
        {"set offset", [](T2D& d) { d.FXYData.SendSetOffset(1.5f, -2.5f); },
         TSTDFrame::MakeFloats(54, 1, 0, 1.5f, -2.5f)},
        {"reset offset", [](T2D& d) { d.FXYData.SendResetOffset(); },
         TSTDFrame::MakeWords(54, 1, 0, 65535, 65535, 0, 0)},
        {"get scale", [](T2D& d) { d.FXYData.SendGetScale(); }, TSTDFrame::Make(55, 0, 0)},
        {"set scale", [](T2D& d) { d.FXYData.SendSetScale(1.01f, 0.98f); },
         TSTDFrame::MakeFloats(55, 1, 0, 1.01f, 0.98f)},
        {"reset scale", [](T2D& d) { d.FXYData.SendResetScale(); },
         TSTDFrame::MakeWords(55, 1, 0, 65535, 65535, 0, 0)},
        {"chart", [](T2D& d) { d.FXYChartData[2].SendGetChartDataFrame(1); },
         TSTDFrame::MakeWords(3, 0, 0, 1, 0, 0, 0)},
        {"firmware version", [](T2D& d) { d.FServiceParameters.SendGetFirmwareVersion(); },
         TSTDFrame::Make(1, 0, 0)},
        {"status on", [](T2D& d) { d.FServiceParameters.SendAutoCommunicationOnFrame(); },
         TSTDFrame::MakeWords(11, 0, 0, 1, 0, 0, 0)},
        {"status off", [](T2D& d) { d.FServiceParameters.SendAutoCommunicationOffFrame(); },
         TSTDFrame::Make(11, 0, 0)},
        {"link test", [](T2D& d) { d.FServiceParameters.SendCommunicationTestFrame(); },
         TSTDFrame::Make(12, 0, 0)},
        {"serial number", [](T2D& d) { d.FServiceParameters.SendSetSerialNumberFrame("012345"); },
         TSTDFrame::MakeArray(8, 0, 0, std::vector<std::uint8_t>{'0', '1', '2', '3', '4', '5'})},
        {"mode", [](T2D& d) { d.FAccelerometer.SendChangeModeFrame(3); },
         TSTDFrame::MakeWords(34, 0, 0, 3, 0, 0, 0)},
        {"xyz stream", [](T2D& d) { d.FAccelerometer.SendStartXYZStreamFrame(); },
         TSTDFrame::MakeWords(35, 0, 0, 1, 0, 0, 0)},
        {"rotation", [](T2D& d) { d.FAccelerometer.SendStartXYZStreamRotationFrame(); },
         TSTDFrame::MakeWords(36, 0, 0, 1, 1, 0, 0)},
        {"displacement", [](T2D& d) { d.FAccelerometer.SendStartXYZStreamDisplacementFrame(); },
         TSTDFrame::MakeWords(36, 0, 0, 1, 2, 0, 0)},
        {"stop xyz", [](T2D& d) { d.FAccelerometer.SendStopXYZStreamFrame(); },
         TSTDFrame::Make(36, 0, 0)},
        {"write start border", [](T2D& d) { d.FAccelerometer.SendStartBorder(120); },
         TSTDFrame::MakeWords(41, 1, 0, 120, 0, 0, 0)},
        {"write stop border", [](T2D& d) { d.FAccelerometer.SendStopBorder(80); },
         TSTDFrame::MakeWords(42, 1, 0, 80, 0, 0, 0)},
        {"read start border", [](T2D& d) { d.FAccelerometer.ReadStartBorder(); },
         TSTDFrame::Make(41, 0, 0)},
        {"read stop border", [](T2D& d) { d.FAccelerometer.ReadStopBorder(); },
         TSTDFrame::Make(42, 0, 0)},
        {"eeprom", [](T2D& d) { d.FEeprom.GetEeprom({}); }, TSTDFrame::Make(60, 255, 255)},
    };
    // A new device per row keeps frames queued by earlier rows out of slot 0.
    for (const auto& c : cases) {
        T2D device;
        c.Send(device);
        // A count of exactly one catches calls that queue extra frames as well as calls that queue
        // none.
        EXPECT_EQ(device.Transmitter().UsedCount(), 1u) << c.Name;
        EXPECT_EQ(device.Transmitter().GetSlot(0).Frame, c.Expected) << c.Name;
    }
}

// The input has eight characters, but only the first six reach the payload and the last two
// payload bytes stay zero.
TEST(DeviceCommands, SerialNumberPayloadHoldsAtMostSixCharacters) {
    T2D device;
    device.FServiceParameters.SendSetSerialNumberFrame("98765432");
    const TSTDFrame frame = device.Transmitter().GetSlot(0).Frame;
    // Bytes 4 to 11 of the frame are compared, which are eight bytes.
    const std::vector<std::uint8_t> payload(frame.Bytes().begin() + 4, frame.Bytes().begin() + 12);
    EXPECT_EQ(payload, (std::vector<std::uint8_t>{'9', '8', '7', '6', '5', '4', 0, 0}));
}

// The clock starts at 5000 and is expected at 5100 after the write, which is 100 ms for three
// frames, one 50 ms pause between neighbours.
TEST(DeviceCommands, CalibrationIsWrittenPerAxisFiftyMillisecondsApart) {
    TManualClock clock(5000);
    T2D device(nullptr, clock);
    device.FAccelerometer.ClearMinMax();
    // Tracking is switched on before the two samples, so they alone set the extremes written per
    // axis.
    device.FAccelerometer.CalcMinMax();
    device.FAccelerometer.AddRawXYZ(-100, 20, -3, 0);
    device.FAccelerometer.AddRawXYZ(100, 40, 3, 0);
    device.FAccelerometer.SendCalibrationData();
    EXPECT_EQ(clock.NowMs(), 5100u);
    for (int axis = 0; axis < 3; ++axis) {
        const float minimum[] = {-100, 20, -3};
        const float maximum[] = {100, 40, 3};
        // Slot n holds axis n: frame id 1 and the axis in the device field, with that axis's
        // minimum and maximum as floats.
        EXPECT_EQ(device.Transmitter().GetSlot(static_cast<std::size_t>(axis)).Frame,
                  TSTDFrame::MakeFloats(57, 1, axis, minimum[axis], maximum[axis]));
    }
    // The read queues after the three writes; slot 5 is expected to be the read for device field
    // 2.
    device.FAccelerometer.ReadCalibrationData();
    EXPECT_EQ(device.Transmitter().GetSlot(5).Frame, TSTDFrame::Make(57, 0, 2));
}

// ClearMinMax puts maxima at -2147483647 and minima at 2147483647, so the first tracked sample
// replaces both.
TEST(DeviceRecords, AccelerometerExtremesAndCalibrationValues) {
    T2D device;
    TAccelerometer& accelerometer = device.FAccelerometer;
    accelerometer.ClearMinMax();
    TAccelerometerValues values = accelerometer.Snapshot();
    EXPECT_EQ(values.FMaxX, -2147483647);
    EXPECT_EQ(values.FMinZ, 2147483647);
    accelerometer.AddRawXYZ(5, 5, 5, 0); // not tracking
    EXPECT_EQ(accelerometer.Snapshot().FMaxX, -2147483647);
    // Only samples added between CalcMinMax(true) and CalcMinMax(false) count, so (5, -6, 7) sets
    // the extremes and the later (50, -60, 70) is ignored.
    accelerometer.CalcMinMax(true);
    accelerometer.AddRawXYZ(5, -6, 7, 0);
    accelerometer.CalcMinMax(false);
    accelerometer.AddRawXYZ(50, -60, 70, 0);
    values = accelerometer.Snapshot();
    EXPECT_EQ(values.FMaxX, 5);
    EXPECT_EQ(values.FMinY, -6);
    EXPECT_EQ(values.FMaxZ, 7);
    // Index 2 sets the Z offset and scale; index 3 is expected to change nothing, since the Z
    // offset stays 1.5.
    accelerometer.SetOffsetAndScale(2, 1.5f, 2.5f);
    accelerometer.SetOffsetAndScale(3, 9.0f, 9.0f);
    EXPECT_EQ(accelerometer.Snapshot().FZOffset, 1.5f);
    // ClearCalibValues zeroes offset and scale and also puts the extremes back to their start
    // values.
    accelerometer.ClearCalibValues();
    values = accelerometer.Snapshot();
    EXPECT_EQ(values.FZOffset, 0.0f);
    EXPECT_EQ(values.FZScale, 0.0f);
    EXPECT_EQ(values.FMaxX, -2147483647);
}

// A change is flagged only when the current's sign flips between nonzero values. Starting from 0,
// 200 sets charging without a flag, and 0 is not stored, so the current stays 100.
TEST(DeviceRecords, BatteryCurrentSignChange) {
    TBatteryAndLaserInfoData battery;
    battery.SetCurrent(200);
    EXPECT_FALSE(battery.Snapshot().FIsBatteryStateChanged); // from 0: no change of sign
    EXPECT_EQ(battery.Snapshot().FBatteryState, TBatteryState::_bs_charging);
    battery.SetCurrent(100);
    EXPECT_FALSE(battery.Snapshot().FIsBatteryStateChanged);
    battery.SetCurrent(0);
    EXPECT_EQ(battery.Snapshot().FCurrent, 100);
    battery.SetCurrent(-5);
    EXPECT_TRUE(battery.Snapshot().FIsBatteryStateChanged);
    EXPECT_EQ(battery.Snapshot().FBatteryState, TBatteryState::_bs_not_charging);
}

// A delay added before any echo is dropped. The echoed delays 10, 20 and 60 average to (10 + 20 +
// 60) / 3 = 30.
TEST(DeviceRecords, LinkDelayMeanAndOffsetEvaluation) {
    TServiceParameters parameters(nullptr);
    parameters.AddCommunicationLinkDelay(100); // no acknowledgement yet: nothing
    EXPECT_EQ(parameters.Snapshot().FCommunicationLinkDelay, 0.0);
    parameters.CommunicationTestEchoed(1, 10);
    parameters.CommunicationTestEchoed(2, 20);
    parameters.CommunicationTestEchoed(3, 60);
    EXPECT_DOUBLE_EQ(parameters.Snapshot().FCommunicationLinkDelay, 30.0);
    // Built with nullptr, the parameters have no transmitter, so this send must be a harmless
    // no-op.
    parameters.SendCommunicationTestFrame(); // no transmitter: nothing happens

    T2D device;
    // The offsets are expected to be midpoints: (-10 + 30) / 2 = 10 for X and (4 + 8) / 2 = 6 for
    // Y.
    device.FXYData.EvaluateOffset(-10, 30, 4, 8);
    EXPECT_EQ(device.FXYData.Snapshot().FOffsetX, 10.0);
    EXPECT_EQ(device.FXYData.Snapshot().FOffsetY, 6.0);
}

// Device ids rise by one per construction, so the second device gets the first one's id plus one.
TEST(DeviceRecords, DevicesAreNumberedInCreationOrder) {
    T2D detector;
    T2D laser;
    EXPECT_EQ(laser.GetDeviceId(), detector.GetDeviceId() + 1);
}

TEST(FrameContainer, KeepsAtMostTwentyOneLinesAndSmoothsTheRate) {
    TManualClock clock(0);
    TSTDFrameContainer log(clock);
    test::TWatch watch(log);
    for (int i = 0; i < 30; ++i) {
        log.AddFrame("line " + std::to_string(i));
    }
    const std::vector<std::string> lines = log.GetFrameList();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "line 9");
    EXPECT_EQ(lines.back(), "line 29");
    EXPECT_EQ(watch.Count(log), 30);
    EXPECT_EQ(log.GetFPS(), 0.0); // no second has passed

    // At 1001 ms the first rate update counts all 31 frames, and the old rate of 0 adds nothing:
    // 0.9 * 31 = 27.9.
    clock.Set(1001);
    log.AddFrame("x"); // 31 frames counted
    EXPECT_DOUBLE_EQ(log.GetFPS(), 0.9 * 31);
    clock.Set(1500);
    for (int i = 0; i < 9; ++i) {
        log.AddFrame("y");
    }
    // The ten frames since 1001 ms give 0.9 * 10 + 0.1 * 27.9 = 11.79, weighting the previous rate
    // by 0.1.
    clock.Set(2002);
    log.AddFrame("z"); // 10 frames since the last update
    EXPECT_DOUBLE_EQ(log.GetFPS(), 0.9 * 10 + 0.1 * 0.9 * 31);
    log.ClearFrames();
    EXPECT_TRUE(log.GetFrameList().empty());
}

TEST(SimulatedBeam, FixedPointAndCircleOnTheMainLoopTimer) {
    TManualMainLoop loop;
    T2D detector(&loop, loop.ManualClock());
    test::TWatch watch(detector.FXYData);
    // The data starts marked invalid; the expected valid snapshot after one tick shows that
    // simulated ticks set the valid state.
    detector.FXYData.SetValidDataFlag(TXYDataState::_ds_not_valid);
    detector.FXYData.setDebugDataState(true);
    EXPECT_TRUE(IsSimulatedBeamSourceRunning());
    // 100 ms of loop time is expected to yield exactly one tick, at the fixed point (0, 1).
    loop.Advance(100);
    EXPECT_EQ(watch.Count(detector.FXYData), 1);
    TXYDataValues beam = detector.FXYData.Snapshot();
    EXPECT_EQ(beam.FX, 0.0);
    EXPECT_EQ(beam.FY, 1.0);
    EXPECT_TRUE(beam.IsValid());

    detector.FXYData.SetCircleMode(true);
    detector.FXYData.SetCircleRadius(2.0);
    detector.FXYData.SetCircleSpeed(3); // 10^3 * 0.0001 = 0.1 rad per tick
    detector.FXYData.SetTrend(6.0, -12.0);
    // Three more ticks use phases 0, 0.1 and 0.2, bringing the count to four.
    loop.Advance(300); // phases 0, 0.1, 0.2
    EXPECT_EQ(watch.Count(detector.FXYData), 4);
    const double phase = 0.2;
    // The trend grows with the fraction of a turn: X = sin(phase) * radius + turn * 6 and Y =
    // cos(phase) * radius - turn * 12, where turn = 0.2 / 2π ≈ 0.0318.
    const double turn = phase / (2 * std::numbers::pi);
    beam = detector.FXYData.Snapshot();
    EXPECT_NEAR(beam.FX, std::sin(phase) * 2.0 + turn * 6.0, 1e-12);
    EXPECT_NEAR(beam.FY, std::cos(phase) * 2.0 - turn * 12.0, 1e-12);

    // Switching the source off also stops the loop timer, so 500 more ms add no notifications.
    detector.FXYData.setDebugDataState(false);
    EXPECT_FALSE(IsSimulatedBeamSourceRunning());
    loop.Advance(500);
    EXPECT_EQ(watch.Count(detector.FXYData), 4);
}

// Each tick uses the current phase and then adds 1 rad. So the seventh tick is drawn at phase 6,
// and the next phase, 7, exceeds 2π and goes back to 0.
TEST(SimulatedBeam, PhaseBeyondAFullTurnStartsAgain) {
    TManualMainLoop loop;
    T2D detector(&loop, loop.ManualClock());
    detector.FXYData.SetCircleMode(true);
    detector.FXYData.SetCircleSpeed(4); // 1 rad per tick
    for (int tick = 0; tick < 7; ++tick) {
        detector.FXYData.DebugDataTick(); // phases 0 .. 6, then 7 > 2 pi
    }
    EXPECT_NEAR(detector.FXYData.GetX(), std::sin(6.0), 1e-12);
    detector.FXYData.DebugDataTick();
    EXPECT_NEAR(detector.FXYData.GetX(), 0.0, 1e-12);
    EXPECT_NEAR(detector.FXYData.GetY(), 1.0, 1e-12);
}

// With no main loop to drive it, asking for simulated data starts nothing.
TEST(SimulatedBeam, NeedsAMainLoop) {
    T2D detector;
    detector.FXYData.setDebugDataState(true);
    EXPECT_FALSE(detector.FXYData.IsDebugDataRunning());
    EXPECT_FALSE(IsSimulatedBeamSourceRunning());
}

} // namespace
} // namespace kyr5
