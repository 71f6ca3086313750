/*
 * Carries out the manual connection steps. Each public operation sets a state before and after its
 * blocking work, and each state change asks the view to redraw. A search fills the device list
 * from the detector connection. Connecting looks a name up in that list, so a device can be
 * connected only after a search that found it.
 */
#include "Device/Discovery/ManualConnectionController.h"

#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Device/Discovery/ManualConnectionView.h"

namespace kyr5 {

TManualConnectionController::~TManualConnectionController() {
    // From here on SetState no longer calls the view.
    FIsDestroying = true;
    FDevicesList.Clear();
}

void TManualConnectionController::init(TConnection* LLaserDevice, TConnection* LDetectorDevice,
                                       TManualConnectionView* View, T2D* laserDevice,
                                       T2D* detectorDevice) {
    FLaserDevice = LLaserDevice;
    FDetectorDevice = LDetectorDevice;
    FView = View;
    FLaserDeviceObject = laserDevice;
    FDetectorDeviceObject = detectorDevice;
    // The state is set directly rather than through SetState, so binding does not redraw the view.
    FManualConnectionState = TConnectionState::_endConnection;
}

void TManualConnectionController::SetState(TConnectionState state) {
    FManualConnectionState = state;
    if (FView != nullptr && !FIsDestroying) {
        FView->updateView();
    }
}

void TManualConnectionController::searchDevices() {
    SetState(TConnectionState::_discovery);
    // The previous results are dropped first, so a search without a detector connection leaves the
    // list empty.
    FDevicesList.Clear();
    if (FDetectorDevice != nullptr) {
        std::vector<std::string> names;
        // Only the detector connection searches; the list it keeps supplies both the detector and
        // the laser choices.
        FDetectorDevice->GetAvailableDevices(names);
        FDevicesList.Assign(FDetectorDevice->DevicesList());
        // Any non-empty Bluetooth notice from the search is read as no usable radio.
        FBluetoothRadioMissing = !FDetectorDevice->SearchNotice(TConnectionType::_bt).empty();
    }
    SetState(TConnectionState::_endDiscovery);
}

bool TManualConnectionController::ConnectTo(TConnection* connection, T2D* device,
                                            const std::string& name) {
    if (connection == nullptr) {
        return false;
    }
    bool connected = false;
    try {
        // Any previous link on this connection is cleared before the attempt.
        connection->ClearConnection();
        const TDeviceID* found = nullptr;
        for (const TDeviceID& candidate : FDevicesList) {
            if (candidate.FFullName == name) {
                found = &candidate; // the last one of several with the same name
            }
        }
        // A name that is not in the list counts as a failure, and Connect is not called at all.
        connected = found != nullptr && connection->Connect(*found);
        if (connected && device != nullptr) {
            // The start command goes out only after a successful connection, and only when a
            // device object was given.
            device->FXYData.SendStartWithStandbySR();
        }
    } catch (const std::exception& e) {
        Log().error("Connecting to {} failed: {}", name, e.what());
        connected = false;
    }
    // A failed attempt or a caught exception clears the connection again, so no partial selection
    // is left on it.
    if (!connected) {
        connection->ClearConnection();
    }
    return connected;
}

bool TManualConnectionController::connectToDetector(const std::string& name) {
    SetState(TConnectionState::_detectorConnecting);
    const bool connected = ConnectTo(FDetectorDevice, FDetectorDeviceObject, name);
    SetState(TConnectionState::_endDetectorConnection);
    return connected;
}

bool TManualConnectionController::connectToLaser(const std::string& name) {
    SetState(TConnectionState::_laserConnecting);
    const bool connected = ConnectTo(FLaserDevice, FLaserDeviceObject, name);
    SetState(TConnectionState::_endLaserConnection);
    return connected;
}

bool TManualConnectionController::DisconnectFrom(TConnection* connection) {
    // A null connection returns false without changing the state, so the view is not redrawn.
    if (connection == nullptr) {
        return false;
    }
    // The connection is cleared only when Disconnect succeeds. The state becomes _endConnection in
    // either case, and the view then sets the buttons from the live connection state.
    const bool disconnected = connection->Disconnect();
    if (disconnected) {
        connection->ClearConnection();
    }
    SetState(TConnectionState::_endConnection);
    return disconnected;
}

bool TManualConnectionController::disconnectFromDetector() {
    return DisconnectFrom(FDetectorDevice);
}

bool TManualConnectionController::disconnectFromLaser() {
    return DisconnectFrom(FLaserDevice);
}

} // namespace kyr5
