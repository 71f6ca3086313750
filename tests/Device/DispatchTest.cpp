/*
 * Feeds hand-built frames to T2D::DecodeFrame and checks which data object each command updates,
 * how raw words become values, and how many notifications follow. Words, MakeBytes, MakeFloats and
 * MakeArray build a frame from a command, frame id, device id and payload. The manual loop and
 * clock make timing and queued main-thread work deterministic. Later cases cover hooks that route
 * values to other devices, acknowledgement of queued transmitter slots, exceptions raised while a
 * frame is applied, and the frame log fed by CutFrameStream.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Common/ManualMainLoop.h"
#include "Connection/Frames/STDFrameReader.h"
#include "Device/2D.h"
#include "Device/DeviceTestSupport.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using W = std::uint16_t;

// Each int is cut to 16 bits, so -150 travels as its two's-complement word and comes back as -150
// where the decoder reads the word as signed.
TSTDFrame Words(int command, int frameId, int deviceId, int w1, int w2 = 0, int w3 = 0,
                int w4 = 0) {
    return TSTDFrame::MakeWords(command, frameId, deviceId, static_cast<W>(w1), static_cast<W>(w2),
                                static_cast<W>(w3), static_cast<W>(w4));
}

class T2DDispatch : public ::testing::Test {
protected:
    // The device takes the fixture's loop and clock, so FLoop must be declared before FDevice, as
    // it is.
    T2DDispatch() : FDevice(&FLoop, FLoop.ManualClock()) {}

    TManualMainLoop FLoop;
    T2D FDevice;
};

TEST_F(T2DDispatch, FirmwareVersionFromTheNibblesOfData1AndData2) {
    test::TWatch watch(FDevice.FServiceParameters);
    // Before any version frame, the text is the placeholder "X.X.XX".
    EXPECT_EQ(FDevice.FServiceParameters.GetFirmwareVersion(), "X.X.XX");
    // Data1 0x12 splits into the nibbles 1 and 2, and data2 supplies 7, giving "1.2.7". The next
    // frame's 0xFA gives 15 and 10.
    FDevice.DecodeFrame(TSTDFrame::MakeBytes(1, 0, 0, 0x12, 7, 0, 0));
    EXPECT_EQ(FDevice.FServiceParameters.GetFirmwareVersion(), "1.2.7");
    FDevice.DecodeFrame(TSTDFrame::MakeBytes(1, 0, 0, 0xFA, 255, 0, 0));
    EXPECT_EQ(FDevice.FServiceParameters.GetFirmwareVersion(), "15.10.255");
    EXPECT_EQ(watch.Count(FDevice.FServiceParameters), 2);
}

TEST_F(T2DDispatch, BatteryStatusAndRunningTime) {
    test::TWatch watch(FDevice.FBatteryInfoData);
    // With device id 1 the battery words are ignored and nothing is notified.
    FDevice.DecodeFrame(Words(2, 1, 1, 500, 1234, 2550, 875)); // DeviceId 1: ignored
    EXPECT_EQ(watch.Total(), 0);
    EXPECT_EQ(FDevice.FBatteryInfoData.Snapshot().FVoltage, 0);

    // 1234 / 100 = 12.34 V, 2550 / 100 = 25.5 for temperature, and 875 / 10 = 87.5 %. With a
    // current of -150 the state is not charging.
    FDevice.DecodeFrame(Words(2, 1, 0, -150, 1234, 2550, 875));
    TBatteryAndLaserInfoValues battery = FDevice.FBatteryInfoData.Snapshot();
    EXPECT_EQ(battery.FCurrent, -150);
    EXPECT_DOUBLE_EQ(battery.FVoltage, 12.34);
    EXPECT_DOUBLE_EQ(battery.FTemperature, 25.5);
    EXPECT_DOUBLE_EQ(battery.FBatteryLevelInPerc, 87.5);
    EXPECT_EQ(battery.FBatteryState, TBatteryState::_bs_not_charging);

    // The same command with frame id 0 and floats carries hours left and level instead of the word
    // fields.
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(2, 0, 0, 3.5f, 0.75f));
    battery = FDevice.FBatteryInfoData.Snapshot();
    EXPECT_DOUBLE_EQ(battery.FBatteryLevelInHours, 3.5);
    EXPECT_DOUBLE_EQ(battery.FBatteryLevel, 0.75);
    EXPECT_EQ(watch.Count(FDevice.FBatteryInfoData), 2);

    // A current of 0 leaves the charging state as it was.
    FDevice.DecodeFrame(Words(2, 1, 0, 0, 1200, 2500, 870));
    EXPECT_EQ(FDevice.FBatteryInfoData.Snapshot().FBatteryState, TBatteryState::_bs_not_charging);
    EXPECT_EQ(FDevice.FBatteryInfoData.Snapshot().FCurrent, -150);
}

TEST_F(T2DDispatch, RawChartPacketsNotifyOnlyWhenComplete) {
    test::TWatch watch(FDevice.FXYChartData[0], FDevice.FXYChartData[1], FDevice.FXYChartData[2],
                       FDevice.FXYChartData[3]);
    FDevice.DecodeFrame(Words(3, 0, 4, 1, 2, 3, 4)); // channel 4 does not exist
    // Packets 0 to 62 of channel 2 fill words 0 to 251 without notifying. Packet 63 completes the
    // chart and notifies channel 2 alone, once.
    for (int packet = 0; packet <= 62; ++packet) {
        FDevice.DecodeFrame(
            Words(3, packet, 2, packet * 4, packet * 4 + 1, packet * 4 + 2, packet * 4 + 3));
    }
    EXPECT_EQ(watch.Total(), 0);
    FDevice.DecodeFrame(Words(3, 63, 2, 252, 253, 254, 255));
    EXPECT_EQ(watch.Count(FDevice.FXYChartData[2]), 1);
    EXPECT_EQ(watch.Total(), 1);
    const auto chart = FDevice.FXYChartData[2].Snapshot();
    for (std::size_t i = 0; i < TChartRawData::kChartLength; ++i) {
        ASSERT_EQ(chart[i], i);
    }
    EXPECT_EQ(FDevice.FXYChartData[0].GetData(0), 0);
    // Packet 255's fourth word lands at index 255 * 4 + 3 = 1023.
    FDevice.DecodeFrame(Words(3, 255, 1, 9, 9, 9, 7)); // last packet number fits the array
    EXPECT_EQ(FDevice.FXYChartData[1].GetData(1023), 7);
}

TEST_F(T2DDispatch, BeamPositionStoresStateAndQuality) {
    test::TWatch watch(FDevice.FXYData);
    // The frame id carries the state and the device id carries the signal quality, 180 here.
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(4, 1, 180, 12.5f, -7.25f));
    TXYDataValues beam = FDevice.FXYData.Snapshot();
    EXPECT_EQ(beam.FX, 12.5);
    EXPECT_EQ(beam.FY, -7.25);
    EXPECT_EQ(beam.FXYDataState, TXYDataState::_ds_not_valid);
    EXPECT_EQ(beam.FSiganlQuality, 180);
    EXPECT_FALSE(FDevice.FXYData.IsValid());
    EXPECT_EQ(watch.Count(FDevice.FXYData), 1);
    // Frame ids 0 and 2 mean valid. Ids 1, 3 and the unlisted 9 do not.
    const struct {
        int FrameId;
        bool Valid;
    } states[] = {{0, true}, {1, false}, {2, true}, {3, false}, {9, false}};
    for (const auto& state : states) {
        FDevice.DecodeFrame(TSTDFrame::MakeFloats(4, state.FrameId, 0, 1, 2));
        EXPECT_EQ(FDevice.FXYData.IsValid(), state.Valid) << state.FrameId;
    }
}

TEST_F(T2DDispatch, ProcessorInfoOfBothProcessors) {
    test::TWatch watch(FDevice.FXYProcessorInfo[0], FDevice.FXYProcessorInfo[1]);
    // 4550 / 100 gives 45.5 % usage, and 12345 / 100 gives a readout frequency of 123.45.
    FDevice.DecodeFrame(Words(6, 0, 0, 4550, 72, 12345, -70));
    TProcessorInfoValues cpu0 = FDevice.FXYProcessorInfo[0].Snapshot();
    EXPECT_DOUBLE_EQ(cpu0.FCPUUsage, 45.5);
    EXPECT_EQ(cpu0.FCPUFreq, 72);
    EXPECT_DOUBLE_EQ(cpu0.FDetectorReadoutFreq, 123.45);
    EXPECT_EQ(cpu0.FRSSI, -70);
    // Device id 3 addresses processor 1, whose usage 100 / 100 is 1.0 %.
    FDevice.DecodeFrame(Words(6, 0, 3, 100, 48, 200, -50));
    TProcessorInfoValues cpu1 = FDevice.FXYProcessorInfo[1].Snapshot();
    EXPECT_EQ(cpu1.FCPUId, 1);
    EXPECT_DOUBLE_EQ(cpu1.FCPUUsage, 1.0);
    EXPECT_EQ(cpu1.FRSSI, 0); // processor 1 reports no RSSI
    EXPECT_EQ(watch.Count(FDevice.FXYProcessorInfo[0]), 1);
    EXPECT_EQ(watch.Count(FDevice.FXYProcessorInfo[1]), 1);
}

TEST_F(T2DDispatch, LinkTestEchoUpdatesCountersAndMeanDelay) {
    test::TWatch watch(FDevice.FServiceParameters);
    TL2DTransmitter& transmitter = FDevice.Transmitter();
    // The sender always succeeds, so Transmit sends the queued frame at the current clock time.
    const auto pass = [&] {
        transmitter.Transmit([](const std::uint8_t*, std::uint32_t) { return true; });
    };
    // Delay is echo time minus send time. The first test is sent at 10001 and echoed at 10031,
    // giving 30. The second gives 10082 - 10032 = 50, and the reported mean of 30 and 50 is 40.
    FLoop.ManualClock().Set(10000);
    FDevice.FServiceParameters.SendCommunicationTestFrame();
    pass(); // sent at 10001 (1 ms pause before the send)
    FLoop.ManualClock().Set(10031);
    FDevice.DecodeFrame(TSTDFrame::Make(12, 0, 0));
    TServiceParametersValues values = FDevice.FServiceParameters.Snapshot();
    EXPECT_EQ(values.FCommunicationLinkTestSendCounter, 1u);
    EXPECT_EQ(values.FCommunicationLinkTestAckCounter, 1u);
    EXPECT_DOUBLE_EQ(values.FCommunicationLinkDelay, 30.0);
    EXPECT_EQ(transmitter.UsedCount(), 0u); // the echo acknowledged the test frame

    FDevice.FServiceParameters.SendCommunicationTestFrame();
    pass(); // sent at 10032
    FLoop.ManualClock().Set(10082);
    FDevice.DecodeFrame(TSTDFrame::Make(12, 0, 0));
    values = FDevice.FServiceParameters.Snapshot();
    EXPECT_EQ(values.FCommunicationLinkTestSendCounter, 2u);
    EXPECT_EQ(values.FCommunicationLinkTestAckCounter, 2u);
    EXPECT_DOUBLE_EQ(values.FCommunicationLinkDelay, 40.0);
    EXPECT_EQ(watch.Count(FDevice.FServiceParameters), 2);

    // Resetting clears the counters both in the service parameters and in the transmitter.
    FDevice.FServiceParameters.ResetCommunicationTestCounters();
    values = FDevice.FServiceParameters.Snapshot();
    EXPECT_EQ(values.FCommunicationLinkTestAckCounter, 0u);
    EXPECT_EQ(values.FCommunicationLinkDelay, 0.0);
    EXPECT_EQ(transmitter.GetCommunicationLinkTestSendCounter(), 0u);
}

class TRecordingUpdater final : public TFirmwareAckReceiver {
public:
    // Status calls are offset by 1000 so they can be told apart from ack events in the same list.
    void SetStatus(int status) override { Calls.push_back(1000 + status); }
    void SetAckEvent(int frameId) override { Calls.push_back(frameId); }
    std::vector<int> Calls;
};

TEST_F(T2DDispatch, FirmwareAcknowledgementsReachTheUpdater) {
    // With no updater set, the frame is dropped.
    FDevice.DecodeFrame(TSTDFrame::MakeBytes(16, 0, 0, 5, 0, 0, 0)); // no updater: ignored
    TRecordingUpdater updater;
    FDevice.SetFirmwareUpdater(&updater);
    // Each frame's data1 is command * 2. Commands 18, 19, 20 and 23 report that value as a status
    // before their ack, for example 1036 for command 18. Commands 16, 17, 21 and 22 only ack.
    for (int command : {16, 17, 18, 19, 20, 21, 22, 23}) {
        FDevice.DecodeFrame(
            TSTDFrame::MakeBytes(command, 0, 1, static_cast<std::uint8_t>(command * 2), 0, 0, 0));
    }
    EXPECT_EQ(updater.Calls,
              (std::vector<int>{16, 17, 1036, 18, 1038, 19, 1040, 20, 21, 22, 1046, 23}));
    // Detached before the local updater goes out of scope.
    FDevice.SetFirmwareUpdater(nullptr);
}

TEST_F(T2DDispatch, AccelerometerSamplesAttitudeAndCalibration) {
    test::TWatch watch(FDevice.FAccelerometer);
    // Starts from a fresh min/max record, so the two samples below alone decide the extremes.
    FDevice.FAccelerometer.ClearMinMax();
    FDevice.FAccelerometer.CalcMinMax();
    // The newest sample becomes the current value. Each axis's min and max come from both samples,
    // for example -100 and 50 on X.
    FDevice.DecodeFrame(Words(37, 0, 0, -100, 200, -300, 25));
    FDevice.DecodeFrame(Words(37, 0, 0, 50, -20, 10, 26));
    TAccelerometerValues values = FDevice.FAccelerometer.Snapshot();
    EXPECT_EQ(values.FX, 50);
    EXPECT_EQ(values.FY, -20);
    EXPECT_EQ(values.FZ, 10);
    EXPECT_EQ(values.FTmp, 26);
    EXPECT_EQ(values.FMinX, -100);
    EXPECT_EQ(values.FMaxX, 50);
    EXPECT_EQ(values.FMinY, -20);
    EXPECT_EQ(values.FMaxY, 200);
    EXPECT_EQ(values.FMinZ, -300);
    EXPECT_EQ(values.FMaxZ, 10);

    FDevice.DecodeFrame(TSTDFrame::MakeFloats(38, 0, 0, 1.5f, -0.5f));
    // Command 57's device id selects the axis, with 1 being Y. Id 7 selects none, so the X and Z
    // fields stay 0.
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(57, 0, 1, -512.0f, 2.0f));
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(57, 0, 7, 99.0f, 99.0f)); // no such axis
    values = FDevice.FAccelerometer.Snapshot();
    EXPECT_EQ(values.FPitch, 1.5);
    EXPECT_EQ(values.FRoll, -0.5);
    EXPECT_EQ(values.FYOffset, -512.0f);
    EXPECT_EQ(values.FYScale, 2.0f);
    EXPECT_EQ(values.FXOffset, 0.0f);
    EXPECT_EQ(values.FZScale, 0.0f);
    EXPECT_EQ(watch.Count(FDevice.FAccelerometer), 5);
}

TEST_F(T2DDispatch, BordersGoToTheServiceSelectedDeviceAndRefreshOnTheMainThread) {
    T2D selected(&FLoop, FLoop.ManualClock());
    int refreshes = 0;
    TDeviceHooks hooks;
    // Borders from commands 41 and 42 are written to the device this hook returns, not to the
    // receiving one.
    hooks.ServiceSelectedDevice = [&] { return &selected; };
    hooks.BordersChanged = [&] {
        EXPECT_TRUE(FLoop.IsMainThread());
        ++refreshes;
    };
    FDevice.SetHooks(hooks);
    // Data2 holds the border value: 120 for the start and 80 for the stop.
    FDevice.DecodeFrame(Words(41, 0, 0, 1, 120));
    FDevice.DecodeFrame(Words(42, 0, 0, 1, 80));
    EXPECT_EQ(selected.FAccelerometer.Snapshot().FStartBorder, 120);
    EXPECT_EQ(selected.FAccelerometer.Snapshot().FStopBorder, 80);
    EXPECT_EQ(FDevice.FAccelerometer.Snapshot().FStartBorder, 0);
    EXPECT_EQ(refreshes, 0); // queued, not run on the receiving side
    // BordersChanged was queued to the main loop and runs only here, once per border frame.
    FLoop.ProcessPending();
    EXPECT_EQ(refreshes, 2);
}

TEST_F(T2DDispatch, LaserCurrentGoesToTheLaserDevice) {
    T2D laser(&FLoop, FLoop.ManualClock());
    int refreshes = 0;
    TDeviceHooks hooks;
    hooks.LaserDevice = [&] { return &laser; };
    hooks.LaserCurrentChanged = [&] { ++refreshes; };
    FDevice.SetHooks(hooks);
    // Data2, 345, becomes both the raw value and the current of the device the LaserDevice hook
    // returns.
    FDevice.DecodeFrame(Words(64, 0, 0, 0, 345));
    EXPECT_EQ(laser.FBatteryInfoData.Snapshot().FLaserRAWValue, 345);
    EXPECT_EQ(laser.FBatteryInfoData.Snapshot().FLaserCurrent, 345);
    EXPECT_EQ(FDevice.FBatteryInfoData.Snapshot().FLaserRAWValue, 0);
    FLoop.ProcessPending();
    EXPECT_EQ(refreshes, 1);
    // Without the hook the receiving device keeps it.
    laser.DecodeFrame(Words(64, 0, 0, 0, 400));
    EXPECT_EQ(laser.FBatteryInfoData.Snapshot().FLaserCurrent, 400);
}

TEST_F(T2DDispatch, OffsetScaleAndCalibrationTableReachTheirHooks) {
    std::vector<float> offsets;
    std::vector<float> scales;
    std::vector<int> table;
    TDeviceHooks hooks;
    hooks.OffsetReceived = [&](float x, float y) { offsets = {x, y}; };
    hooks.ScaleReceived = [&](float x, float y) { scales = {x, y}; };
    hooks.CalibrationTableFrame = [&](int frameId, int deviceId, W d1, W d2, W d3, W d4) {
        table = {frameId, deviceId, d1, d2, d3, d4};
    };
    FDevice.SetHooks(hooks);
    // A later part adds its hook without losing the others.
    int bordersChanged = 0;
    // UpdateHooks edits the installed hook set in place, so the three hooks set above are kept.
    FDevice.UpdateHooks([&](TDeviceHooks& all) { all.BordersChanged = [&] { ++bordersChanged; }; });
    FDevice.DecodeFrame(Words(41, 0, 0, 0, 5));
    FLoop.ProcessPending();
    EXPECT_EQ(bordersChanged, 1);
    test::TWatch watch(FDevice.FXYData);
    // Commands 54 and 55 pass offset and scale to their hooks and store them in FXYData without
    // notifying its observers.
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(54, 0, 0, 10.5f, -4.0f));
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(55, 0, 0, 1.01f, 0.99f));
    // The calibration hook receives the frame id, the device id and the four words unchanged, so
    // 65535 stays unsigned.
    FDevice.DecodeFrame(Words(59, 3, 7, 1, 2, 3, 65535));
    EXPECT_EQ(offsets, (std::vector<float>{10.5f, -4.0f}));
    EXPECT_EQ(scales, (std::vector<float>{1.01f, 0.99f}));
    EXPECT_EQ(table, (std::vector<int>{3, 7, 1, 2, 3, 65535}));
    const TXYDataValues beam = FDevice.FXYData.Snapshot();
    EXPECT_EQ(beam.FOffsetX, 10.5);
    EXPECT_EQ(beam.FOffsetY, -4.0);
    EXPECT_EQ(beam.FScaleX, 1.01f);
    EXPECT_EQ(watch.Total(), 0);
}

TEST_F(T2DDispatch, EepromSizeAndTwoDataFramesGiveAThreeLineFile) {
    const test::TTempFolder folder("kyr5-eeprom");
    const std::filesystem::path path = folder / "eeprom_dump.txt";
    // Requests the dump. The request frame, command 60 with ids 255 and 255, waits in slot 0.
    FDevice.FEeprom.GetEeprom(path);
    EXPECT_EQ(FDevice.Transmitter().GetSlot(0).Frame, TSTDFrame::Make(60, 255, 255));
    // Data2 of the size reply is the byte count, 16, so two 8-byte data frames follow.
    FDevice.DecodeFrame(TSTDFrame::MakeBytes(60, 255, 255, 0, 16, 0, 0));
    const std::vector<std::uint8_t> first{0x00, 0x01, 0xAB, 0xFF, 0x10, 0x20, 0x30, 0x7F};
    const std::vector<std::uint8_t> second{9, 8, 7, 6, 5, 4, 3, 0xC0};
    FDevice.DecodeFrame(TSTDFrame::MakeArray(60, 0, 0, first));
    // The file is written only once the last data frame has arrived.
    EXPECT_FALSE(std::filesystem::exists(path));
    FDevice.DecodeFrame(TSTDFrame::MakeArray(60, 0, 1, second));
    // The first line is the size. Each data frame then gives one line of two-digit uppercase hex
    // bytes, each followed by a comma.
    EXPECT_EQ(test::ReadFile(path), "16\n00,01,AB,FF,10,20,30,7F,\n09,08,07,06,05,04,03,C0,\n");
    EXPECT_EQ(FDevice.FEeprom.Snapshot().FEeprom.size(), 16u);
}

TEST_F(T2DDispatch, UnlistedCommandUpdatesTheRawViewAndIsAcknowledged) {
    // Two slots are now in use. The answer to command 99 frees one, and the answer to command 58
    // frees the other.
    FDevice.Transmitter().SendFrame(99, 1, 2);
    FDevice.Transmitter().SendFrame(58, 255, 255); // written to the device; answers ignored
    // A command with no specific handling stores its words in FGlobalData.
    FDevice.DecodeFrame(TSTDFrame::MakeWords(99, 1, 2, 11, 22, 33, 44));
    const TGlobalDataValues raw = FDevice.FGlobalData.Snapshot();
    EXPECT_EQ(raw.FData1, 11);
    EXPECT_EQ(raw.FData4, 44);
    EXPECT_EQ(FDevice.Transmitter().UsedCount(), 1u);
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(58, 255, 255, 2.5f, 0.0f));
    EXPECT_EQ(FDevice.FGlobalData.Snapshot().FFloatData1, 2.5f);
    EXPECT_EQ(FDevice.Transmitter().UsedCount(), 0u);
}

class TThrowingObserver final : public TObserver {
public:
    void Notify(TObject*) override { throw std::runtime_error("observer failed"); }
};

TEST_F(T2DDispatch, ExceptionWhileApplyingIsContainedAndNotAcknowledged) {
    TThrowingObserver thrower;
    FDevice.FXYData.AddObserver(&thrower);
    FDevice.Transmitter().SendFrame(4, 0, 0);
    // The value is stored before the observer throws. The exception does not leave DecodeFrame,
    // but the slot stays unacknowledged.
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(4, 0, 0, 5.0f, 6.0f));
    EXPECT_EQ(FDevice.FXYData.GetX(), 5.0);
    EXPECT_EQ(FDevice.Transmitter().UsedCount(), 1u); // not acknowledged
    FDevice.FXYData.RemoveObserver(&thrower);
    // With the throwing observer removed, the same command is applied and its slot is freed.
    FDevice.DecodeFrame(TSTDFrame::MakeFloats(4, 0, 0, 7.0f, 6.0f));
    EXPECT_EQ(FDevice.FXYData.GetX(), 7.0);
    EXPECT_EQ(FDevice.Transmitter().UsedCount(), 0u);
}

// An observer that answers a link-test echo with the next link test, as a caller waiting
// for the echo does.
class TRequeueingObserver final : public TObserver {
public:
    explicit TRequeueingObserver(T2D& device) : FDevice(device) {}
    void Notify(TObject*) override { FDevice.FServiceParameters.SendCommunicationTestFrame(); }

private:
    T2D& FDevice;
};

TEST_F(T2DDispatch, CommandQueuedAgainWhileItsAnswerIsAppliedStaysOwed) {
    FDevice.FServiceParameters.SendCommunicationTestFrame();
    TRequeueingObserver requeue(FDevice);
    FDevice.FServiceParameters.AddObserver(&requeue);
    // The observer queues a second link test while the first echo is being applied. That echo must
    // acknowledge only the first test.
    FDevice.DecodeFrame(TSTDFrame::Make(12, 0, 0));
    FDevice.FServiceParameters.RemoveObserver(&requeue);
    EXPECT_EQ(FDevice.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter, 1u);
    // The echo acknowledged the first link test only; the second is still to be sent.
    EXPECT_EQ(FDevice.Transmitter().PendingCount(), 1u);
    // Its own echo then frees the slot.
    FDevice.DecodeFrame(TSTDFrame::Make(12, 0, 0));
    EXPECT_EQ(FDevice.Transmitter().UsedCount(), 0u);
}

TEST_F(T2DDispatch, FrameLogListsEverythingButRawChartsWhileCollecting) {
    auto log = std::make_shared<TSTDFrameContainer>(FLoop.ManualClock());
    FDevice.SetFrameLog(log);
    TSTDFrameReader reader;
    const TSTDFrame beam = TSTDFrame::MakeFloats(4, 0, 1, 1.0f, 2.0f);
    const TSTDFrame chart = Words(3, 0, 0, 1, 2, 3, 4);
    std::vector<std::uint8_t> stream;
    for (const TSTDFrame& frame : {beam, chart}) {
        stream.insert(stream.end(), frame.Bytes().begin(), frame.Bytes().end());
    }
    std::vector<std::uint8_t> damaged(beam.Bytes().begin(), beam.Bytes().end());
    // Flipping one bit in byte 5 makes the reader log this copy with the invalid flag.
    damaged[5] ^= 1;
    stream.insert(stream.end(), damaged.begin(), damaged.end());

    // CutFrameStream receives a writable pointer, so each pass works on a fresh copy of the
    // stream.
    auto copy = stream;
    CutFrameStream(copy.data(), copy.size(), reader, &FDevice);
    EXPECT_TRUE(log->GetFrameList().empty()); // not collecting

    log->SetCollectFrames(true);
    copy = stream;
    CutFrameStream(copy.data(), copy.size(), reader, &FDevice);
    const std::vector<std::string> lines = log->GetFrameList();
    // The raw chart frame (command 3) is left out of the log, leaving the beam frame and the
    // damaged frame.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], TSTDFrame::LogText(beam.data(), true));
    EXPECT_EQ(lines[1], TSTDFrame::LogText(damaged.data(), false));
    EXPECT_EQ(FDevice.FXYChartData[0].GetData(0), 1); // the chart frame was still applied
    // Detached so the device stops writing to the shared log after the test.
    FDevice.SetFrameLog(nullptr);
}

} // namespace
} // namespace kyr5
