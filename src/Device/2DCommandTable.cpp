/*
 * Applies each received frame to the device. DispatchFrame first feeds every frame to FGlobalData.
 * It then looks up the frame's command byte in a 256-slot table built once from kCommands, and
 * calls the handler if one is set. Most handlers decode words, floats or bytes from the frame into
 * one record and notify its observers on the receiving thread. The border and laser-current
 * handlers write into a device chosen by a hook and post a main-thread callback. Offset, scale and
 * calibration-table frames call hooks directly, and firmware frames go to the registered updater.
 * Dispatch always reports the frame as handled.
 */
#include <cmath>

#include "Connection/Frames/STDFrame.h"
#include "Device/2D.h"

// The protocol dictionary on the receiving side: one handler per command the devices send.
// Commands without a handler are ignored, but still acknowledged.

namespace kyr5 {

// Several firmware commands share a handler. Only erase, address, program and end-of-block carry a
// status byte. If a command appeared twice, the later entry would win when the table is built.
const T2D::TCommandEntry T2D::kCommands[] = {
    {TCommand::FirmwareVersion, &T2D::OnFirmwareVersion},
    {TCommand::Battery, &T2D::OnBattery},
    {TCommand::ChartRawData, &T2D::OnChartRawData},
    {TCommand::BeamPosition, &T2D::OnBeamPosition},
    {TCommand::ProcessorInfo, &T2D::OnProcessorInfo},
    {TCommand::LinkTest, &T2D::OnLinkTest},
    {TCommand::FirmwareInBootLoader, &T2D::OnFirmwareAck},
    {TCommand::FirmwareSwitchToProgramming, &T2D::OnFirmwareAck},
    {TCommand::FirmwareErase, &T2D::OnFirmwareAckWithStatus},
    {TCommand::FirmwareAddress, &T2D::OnFirmwareAckWithStatus},
    {TCommand::FirmwareProgram, &T2D::OnFirmwareAckWithStatus},
    {TCommand::FirmwareReset, &T2D::OnFirmwareAck},
    {TCommand::FirmwareTransferCompleted, &T2D::OnFirmwareAck},
    {TCommand::FirmwareEndOfBlock, &T2D::OnFirmwareAckWithStatus},
    {TCommand::AccelerometerSample, &T2D::OnAccelerometerSample},
    {TCommand::Attitude, &T2D::OnAttitude},
    {TCommand::StartBorder, &T2D::OnStartBorder},
    {TCommand::StopBorder, &T2D::OnStopBorder},
    {TCommand::Offset, &T2D::OnOffset},
    {TCommand::Scale, &T2D::OnScale},
    {TCommand::AccelerometerCalibration, &T2D::OnAccelerometerCalibration},
    {TCommand::CalibrationTableRead, &T2D::OnCalibrationTable},
    {TCommand::Eeprom, &T2D::OnEeprom},
    {TCommand::LaserCurrent, &T2D::OnLaserCurrent},
};

// Built on the first call; a function-local static is initialised once even under concurrent
// calls. Commands not listed stay null, because the array is value-initialised.
const std::array<T2D::THandler, 256>& T2D::CommandTable() {
    static const std::array<THandler, 256> table = [] {
        std::array<THandler, 256> byCommand{};
        for (const TCommandEntry& entry : kCommands) {
            byCommand[static_cast<std::size_t>(entry.Command)] = entry.Handler;
        }
        return byCommand;
    }();
    return table;
}

// FGlobalData sees every frame, including ones with no handler.
bool T2D::DispatchFrame(const TSTDFrame& frame) {
    FGlobalData.SetFromFrame(frame);
    if (const THandler handler = CommandTable()[frame.Command()]) {
        (this->*handler)(frame);
    }
    return true;
}

void T2D::OnFirmwareVersion(const TSTDFrame& frame) {
    FServiceParameters.DecodeFirmwareVersion(frame.Data(1), frame.Data(2));
    FServiceParameters.NotifyAllObservers();
}

// Only device id 0 is taken. Frame id 1 carries the status words, and any other frame id carries
// the running time.
void T2D::OnBattery(const TSTDFrame& frame) {
    if (frame.DeviceId() != 0) {
        return;
    }
    if (frame.FrameId() == 1) {
        FBatteryInfoData.SetStatusWords(frame.SignedWord(1), frame.Word(2), frame.Word(3),
                                        frame.Word(4));
    } else {
        FBatteryInfoData.SetRunningTime(frame.Float(1), frame.Float(2));
    }
    FBatteryInfoData.NotifyAllObservers();
}

// The device id selects the chart channel, and ids 4 and above are dropped. Observers hear of it
// only when SetPacket returns true.
void T2D::OnChartRawData(const TSTDFrame& frame) {
    if (frame.DeviceId() >= kChartChannels) {
        return;
    }
    TChartRawData& chart = FXYChartData[frame.DeviceId()];
    if (chart.SetPacket(frame.FrameId(), frame.Word(1), frame.Word(2), frame.Word(3),
                        frame.Word(4))) {
        chart.NotifyAllObservers();
    }
}

// The frame id is reused as the position state and the device id is passed along unchanged.
void T2D::OnBeamPosition(const TSTDFrame& frame) {
    FXYData.SetPosition(frame.Float(1), frame.Float(2), static_cast<TXYDataState>(frame.FrameId()),
                        frame.DeviceId());
    FXYData.NotifyAllObservers();
}

// Device id 0 maps to processor 0 with an RSSI from signed word 4. Any other id maps to processor
// 1 without RSSI. Words 1 and 3 are hundredths, for example 3300 becomes 33.0.
void T2D::OnProcessorInfo(const TSTDFrame& frame) {
    TProcessorInfo& processor = FXYProcessorInfo[frame.DeviceId() == 0 ? 0 : 1];
    std::optional<int> rssi;
    if (frame.DeviceId() == 0) {
        rssi = frame.SignedWord(4);
    }
    processor.SetInfo(frame.Word(1) / 100.0, frame.Word(2), frame.Word(3) / 100.0, rssi);
    processor.NotifyAllObservers();
}

// The delay is the clock's current milliseconds minus the value GetCommunicationLinkDelay returns,
// both taken as doubles.
void T2D::OnLinkTest(const TSTDFrame&) {
    const double delay = static_cast<double>(FClock.NowMs()) -
                         static_cast<double>(FTransmitter.GetCommunicationLinkDelay());
    FServiceParameters.CommunicationTestEchoed(FTransmitter.GetCommunicationLinkTestSendCounter(),
                                               delay);
    FServiceParameters.NotifyAllObservers();
}

// The lock stays held during the call, so SetFirmwareUpdater cannot swap the updater out while an
// acknowledgement is being delivered. The command code itself is the acknowledgement event.
void T2D::OnFirmwareAck(const TSTDFrame& frame) {
    std::lock_guard lock(FLinksLock);
    if (FFirmwareUpdater != nullptr) {
        FFirmwareUpdater->SetAckEvent(frame.Command());
    }
}

// The status byte is stored before the acknowledgement event is raised.
void T2D::OnFirmwareAckWithStatus(const TSTDFrame& frame) {
    std::lock_guard lock(FLinksLock);
    if (FFirmwareUpdater != nullptr) {
        FFirmwareUpdater->SetStatus(frame.Data(1));
        FFirmwareUpdater->SetAckEvent(frame.Command());
    }
}

void T2D::OnAccelerometerSample(const TSTDFrame& frame) {
    FAccelerometer.AddRawXYZ(frame.SignedWord(1), frame.SignedWord(2), frame.SignedWord(3),
                             frame.SignedWord(4));
    FAccelerometer.NotifyAllObservers();
}

void T2D::OnAttitude(const TSTDFrame& frame) {
    FAccelerometer.SetAttitude(frame.Float(1), frame.Float(2));
    FAccelerometer.NotifyAllObservers();
}

// Copying the hooks lets the chooser and callback run without FLinksLock. The value lands in the
// device ServiceSelectedDevice picks, or in this one, and BordersChanged runs on the main loop
// when there is one.
void T2D::OnStartBorder(const TSTDFrame& frame) {
    const TDeviceHooks hooks = Hooks();
    HookedDevice(hooks.ServiceSelectedDevice).FAccelerometer.SetStartBorderValue(frame.Word(2));
    RunOnMainThread(hooks.BordersChanged);
}

void T2D::OnStopBorder(const TSTDFrame& frame) {
    const TDeviceHooks hooks = Hooks();
    HookedDevice(hooks.ServiceSelectedDevice).FAccelerometer.SetStopBorderValue(frame.Word(2));
    RunOnMainThread(hooks.BordersChanged);
}

// Unlike the border handlers, OffsetReceived runs directly on the receiving thread. The same holds
// for ScaleReceived below.
void T2D::OnOffset(const TSTDFrame& frame) {
    FXYData.SetOffset(frame.Float(1), frame.Float(2));
    if (const TDeviceHooks hooks = Hooks(); hooks.OffsetReceived) {
        hooks.OffsetReceived(frame.Float(1), frame.Float(2));
    }
}

void T2D::OnScale(const TSTDFrame& frame) {
    FXYData.SetScale(frame.Float(1), frame.Float(2));
    if (const TDeviceHooks hooks = Hooks(); hooks.ScaleReceived) {
        hooks.ScaleReceived(frame.Float(1), frame.Float(2));
    }
}

void T2D::OnAccelerometerCalibration(const TSTDFrame& frame) {
    FAccelerometer.SetOffsetAndScale(frame.DeviceId(), frame.Float(1), frame.Float(2));
    FAccelerometer.NotifyAllObservers();
}

// Calibration-table frames are not stored in any record; they only reach the hook, and without one
// they are dropped.
void T2D::OnCalibrationTable(const TSTDFrame& frame) {
    if (const TDeviceHooks hooks = Hooks(); hooks.CalibrationTableFrame) {
        hooks.CalibrationTableFrame(frame.FrameId(), frame.DeviceId(), frame.Word(1), frame.Word(2),
                                    frame.Word(3), frame.Word(4));
    }
}

void T2D::OnEeprom(const TSTDFrame& frame) {
    // Frame id is the high byte and device id the low byte, for example frame id 2 and device id 5
    // give 517.
    const std::uint32_t id = frame.FrameId() * 256u + frame.DeviceId();
    std::array<std::uint8_t, 8> values{};
    // Data bytes 1 to 8 fill the eight values.
    for (int i = 0; i < 8; ++i) {
        values[static_cast<std::size_t>(i)] = frame.Data(i + 1);
    }
    FEeprom.AddEepromValues(id, values);
    // The service page shows the dump's progress and, once complete, its text.
    FEeprom.NotifyAllObservers();
}

// The raw laser value goes to the device LaserDevice picks, or to this one.
void T2D::OnLaserCurrent(const TSTDFrame& frame) {
    const TDeviceHooks hooks = Hooks();
    HookedDevice(hooks.LaserDevice).FBatteryInfoData.SetLaserRAWValue(frame.Word(2));
    RunOnMainThread(hooks.LaserCurrentChanged);
}

} // namespace kyr5
