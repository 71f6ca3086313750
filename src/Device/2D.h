#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "Common/MainLoop.h"
#include "Connection/Frames/CommandNumbers.h"
#include "Device/Accelerometer.h"
#include "Device/BatteryAndLaserInfoData.h"
#include "Device/ChartRawData.h"
#include "Device/Device.h"
#include "Device/DeviceHooks.h"
#include "Device/Eeprom.h"
#include "Device/GlobalData.h"
#include "Device/ProcessorInfo.h"
#include "Device/STDFrameContainer.h"
#include "Device/ServiceParameters.h"
#include "Device/XYData.h"

namespace kyr5 {

// The detector or the laser unit: its data records, each a subject the views and controllers
// observe, and the dispatch that applies received frames to them through a table of
// handlers keyed by command. Frames are applied and observers notified on the receiving
// thread; the records are read from any thread through their snapshots.
class T2D final : public TDevice {
public:
    static constexpr int kChartChannels = 4;
    static constexpr int kProcessors = 2;

    // The main loop runs the simulated beam source and the service panel refreshes.
    explicit T2D(TMainLoop* mainLoop = nullptr, TClock& clock = SystemClock());
    ~T2D() override;

    // The frame log of the service view, shared by both devices; null when there is none.
    void SetFrameLog(std::shared_ptr<TSTDFrameContainer> frameLog);
    // Replaces every hook.
    void SetHooks(TDeviceHooks hooks);
    // Changes some hooks and keeps the others (each part above sets only its own).
    void UpdateHooks(const std::function<void(TDeviceHooks&)>& change);
    // The firmware updater that takes firmware acknowledgements; null for none.
    void SetFirmwareUpdater(TFirmwareAckReceiver* updater);
    TFirmwareAckReceiver* FirmwareUpdater() const;
    // The device's own firmware updater, made by the layer that has the link; the device
    // owns it and frees it first, so its worker ends before the records go.
    void AdoptFirmwareUpdater(std::unique_ptr<TFirmwareAckReceiver> updater);
    TFirmwareAckReceiver* OwnFirmwareUpdater() const { return FOwnFirmwareUpdater.get(); }

    // Raw chart frames (too frequent) are not listed in the log.
    void LogFrame(const std::uint8_t* bytes, bool crcOk) override;

    TXYData FXYData;
    TGlobalData FGlobalData;
    std::array<TChartRawData, kChartChannels> FXYChartData;
    std::array<TProcessorInfo, kProcessors> FXYProcessorInfo;
    TBatteryAndLaserInfoData FBatteryInfoData;
    TServiceParameters FServiceParameters;
    TAccelerometer FAccelerometer;
    TEeprom FEeprom;

protected:
    bool DispatchFrame(const TSTDFrame& frame) override;

private:
    using THandler = void (T2D::*)(const TSTDFrame&);
    struct TCommandEntry {
        TCommand Command;
        THandler Handler;
    };
    static const std::array<THandler, 256>& CommandTable();
    static const TCommandEntry kCommands[];

    void OnFirmwareVersion(const TSTDFrame& frame);
    void OnBattery(const TSTDFrame& frame);
    void OnChartRawData(const TSTDFrame& frame);
    void OnBeamPosition(const TSTDFrame& frame);
    void OnProcessorInfo(const TSTDFrame& frame);
    void OnLinkTest(const TSTDFrame& frame);
    void OnFirmwareAck(const TSTDFrame& frame);
    void OnFirmwareAckWithStatus(const TSTDFrame& frame);
    void OnAccelerometerSample(const TSTDFrame& frame);
    void OnAttitude(const TSTDFrame& frame);
    void OnStartBorder(const TSTDFrame& frame);
    void OnStopBorder(const TSTDFrame& frame);
    void OnOffset(const TSTDFrame& frame);
    void OnScale(const TSTDFrame& frame);
    void OnAccelerometerCalibration(const TSTDFrame& frame);
    void OnCalibrationTable(const TSTDFrame& frame);
    void OnEeprom(const TSTDFrame& frame);
    void OnLaserCurrent(const TSTDFrame& frame);

    TDeviceHooks Hooks() const;
    T2D& HookedDevice(const std::function<T2D*()>& choose);
    void RunOnMainThread(const std::function<void()>& task);

    TMainLoop* const FMainLoop;
    mutable std::mutex FLinksLock; // guards the frame log, hooks and firmware updater
    std::shared_ptr<TSTDFrameContainer> FFrameLog;
    std::atomic<bool> FHasFrameLog{false};
    TDeviceHooks FHooks;
    TFirmwareAckReceiver* FFirmwareUpdater = nullptr;
    std::unique_ptr<TFirmwareAckReceiver> FOwnFirmwareUpdater;
};

} // namespace kyr5
