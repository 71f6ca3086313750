#pragma once

#include <atomic>
#include <string>

#include "Connection/ConnectionGlobal/DevicesIdList.h"
#include "Device/Discovery/ConnectionState.h"

namespace kyr5 {

class T2D;
class TConnection;
class TManualConnectionView;

// Searches for devices and connects or disconnects the detector and the laser on their two
// connections. Main thread only; searching and connecting block until done.
class TManualConnectionController {
public:
    TManualConnectionController() = default;
    ~TManualConnectionController();
    TManualConnectionController(const TManualConnectionController&) = delete;
    TManualConnectionController& operator=(const TManualConnectionController&) = delete;

    // The device objects receive the start-stream command after a connection; either may be
    // null (nothing is sent then). The view may be null.
    void init(TConnection* LLaserDevice, TConnection* LDetectorDevice, TManualConnectionView* View,
              T2D* laserDevice = nullptr, T2D* detectorDevice = nullptr);

    void searchDevices();
    bool connectToDetector(const std::string& name);
    bool connectToLaser(const std::string& name);
    bool disconnectFromDetector();
    bool disconnectFromLaser();

    TConnectionState State() const { return FManualConnectionState.load(); }
    // Main thread only: the devices found by the last search.
    const TDevicesIdList& DevicesList() const { return FDevicesList; }
    // Main thread only: the last search found no usable Bluetooth radio on the PC.
    bool BluetoothRadioMissing() const { return FBluetoothRadioMissing; }
    TConnection* DetectorConnection() const { return FDetectorDevice; }
    TConnection* LaserConnection() const { return FLaserDevice; }

private:
    void SetState(TConnectionState state);
    bool ConnectTo(TConnection* connection, T2D* device, const std::string& name);
    bool DisconnectFrom(TConnection* connection);

    TConnection* FDetectorDevice = nullptr;
    TDevicesIdList FDevicesList;
    bool FBluetoothRadioMissing = false;
    bool FIsDestroying = false;
    TConnection* FLaserDevice = nullptr;
    std::atomic<TConnectionState> FManualConnectionState{TConnectionState::_endConnection};
    TManualConnectionView* FView = nullptr;
    T2D* FLaserDeviceObject = nullptr;
    T2D* FDetectorDeviceObject = nullptr;
};

} // namespace kyr5
