/*
 * Implements the Bluetooth physical layer over a TBluetoothKit and one RFCOMM client created from
 * it. Enumeration starts discovery on each available radio and keeps the kit's events flowing
 * until the last radio completes or time runs out. It then lists accepted device names once each.
 * Connect, disconnect and reset issue a client call and then wait for a link state through
 * RunEventsUntil. Received bytes travel from the client's OnData handler into FDataBuffer. IORead,
 * IOGetReadDataCount and IOWaitForData serve them from there. Failures are reported through
 * FLastError as well as return codes.
 */
#include "Connection/ConnectionGlobal/BTConnection.h"

#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"

namespace kyr5 {

TBTConnection::TBTConnection(std::unique_ptr<TBluetoothKit> kit, TClock& clock)
    : FwclBluetoothManager(std::move(kit)), FClock(clock) {
    // A unit of the set asks to pair by numeric comparison; only a unit of the set is
    // confirmed, so that no other device nearby pairs with the PC unasked.
    FwclBluetoothManager->OnPairingRequest = [](std::uint64_t, const std::string& name) {
        return IsAcceptedDevice(name);
    };
    FwclRfCommClient = FwclBluetoothManager->CreateClient();
    FwclRfCommClient->Settings = TRfCommSettings{};
    // Runs on the kit's thread. The ring is the only route for received bytes to reach IORead.
    FwclRfCommClient->OnData = [this](const std::uint8_t* data, std::size_t size) {
        FDataBuffer.Write(data, size);
    };
}

TBTConnection::~TBTConnection() {
    try {
        if (IsConnected()) {
            FwclRfCommClient->Disconnect();
            WaitForState(TRfCommState::Disconnected, kDisconnectWaitMs);
        }
    } catch (const std::exception& error) {
        Log().warn("Bluetooth: closing the link failed: {}", error.what());
    }
    // Members are destroyed in reverse order, so the ring goes before the client. Clearing the
    // handler keeps any late delivery out of a destroyed ring.
    FwclRfCommClient->OnData = nullptr;
}

bool TBTConnection::IsConnected() const {
    return FwclRfCommClient->State() == TRfCommState::Connected;
}

// Returns whether the state was reached within timeoutMs, while the kit's events keep being
// delivered.
bool TBTConnection::WaitForState(TRfCommState state, std::uint32_t timeoutMs) {
    return FwclBluetoothManager->RunEventsUntil(
        [this, state] { return FwclRfCommClient->State() == state; }, timeoutMs);
}

std::vector<TBluetoothRadio> TBTConnection::AvailableRadios() const {
    std::vector<TBluetoothRadio> available;
    for (const TBluetoothRadio& radio : FwclBluetoothManager->Radios()) {
        if (radio.Available) {
            available.push_back(radio);
        }
    }
    return available;
}

// Asks the kit afresh on each call, so a radio that has since been removed counts as unavailable.
bool TBTConnection::HasAvailableRadio(std::uint64_t address) const {
    for (const TBluetoothRadio& radio : AvailableRadios()) {
        if (radio.Address == address) {
            return true;
        }
    }
    return false;
}

// Always returns _ok, so a Bluetooth failure does not stop the other connection types. The reason
// is left in FLastError and the list is just not extended.
TConnectionError TBTConnection::IOEnumDevices(TDevicesIdList& DevicesList) {
    FLastError.clear();
    try {
        if (IsConnected()) {
            // Drops an open link before scanning.
            IODisconnect();
        }
        FFoundDeviceList.clear();
        TBluetoothKit& kit = *FwclBluetoothManager;
        const std::vector<TBluetoothRadio> radios = kit.Radios();
        bool completed = false;
        kit.OnDeviceFound = [this](std::uint64_t radio, std::uint64_t device) {
            FFoundDeviceList.push_back({radio, device});
        };
        // The wait ends when the last radio of the list has completed its discovery.
        const std::uint64_t lastRadio = radios.empty() ? 0 : radios.back().Address;
        kit.OnDiscoveryCompleted = [&completed, lastRadio](std::uint64_t radio) {
            // Once set, completed stays true, even if other radios report completion afterwards.
            completed = completed || radio == lastRadio;
        };
        bool anyAvailable = false;
        for (std::size_t i = 0; i < radios.size(); ++i) {
            if (radios[i].Available && kit.StartDiscovery(radios[i].Address, kDiscoverySeconds)) {
                anyAvailable = true;
            }
            // Pauses only between radios. Three radios give two pauses of kRadioPauseMs.
            if (i + 1 < radios.size()) {
                FClock.SleepMs(kRadioPauseMs);
            }
        }
        if (anyAvailable) {
            kit.RunEventsUntil([&completed] { return completed; }, kDiscoveryWaitMs);
        } else {
            FLastError = kNoRadioText;
        }
        // The handlers capture this call's locals and must not outlive it.
        kit.OnDeviceFound = nullptr;
        kit.OnDiscoveryCompleted = nullptr;
        for (const TFoundDevice& found : FFoundDeviceList) {
            // Devices heard only through a radio that has since become unavailable are skipped,
            // because IOConnect would reject that radio.
            if (!HasAvailableRadio(found.radioAddress)) {
                continue;
            }
            // Heard by several radios, a device is listed once, through the first.
            bool listed = false;
            // Entries that the list already held before this call also count, so a device already
            // listed for _bt is not added again.
            for (const TDeviceID& device : DevicesList) {
                listed = listed || (device.FconnectionType == TConnectionType::_bt &&
                                    device.FBTAddress == found.devAddress);
            }
            const std::string name = kit.RemoteName(found.radioAddress, found.devAddress);
            // The name is fetched before the duplicate test, and only accepted names enter the
            // list. Every device heard is still kept in FFoundDeviceList.
            if (!listed && IsAcceptedDevice(name)) {
                DevicesList.Add(TDeviceID(TConnectionType::_bt, name, SerialNumberFromName(name),
                                          found.radioAddress, found.devAddress));
            }
        }
    } catch (const std::exception& error) {
        // The search goes on with the other connection types.
        FLastError = error.what();
        Log().warn("Bluetooth: discovery failed: {}", error.what());
    }
    return TConnectionError::_ok;
}

TConnectionError TBTConnection::IOConnect(const TDeviceID& DeviceID) {
    // Clears bytes left from an earlier link before any check can fail.
    FDataBuffer.Reset();
    FLastError.clear();
    // Zero in either address means the entry did not come from a Bluetooth enumeration.
    if (DeviceID.FBTAddress == 0 || DeviceID.FBTRadio == 0) {
        FLastError = "no Bluetooth address";
        return TConnectionError::_error;
    }
    try {
        if (!HasAvailableRadio(DeviceID.FBTRadio)) {
            FLastError = "the Bluetooth radio that found the device is not available";
            return TConnectionError::_error;
        }
        // The target address goes into the settings before Connect, which is given only the radio.
        FwclRfCommClient->Settings.Address = DeviceID.FBTAddress;
        // Closes any previous or half-open link first. The check after it refuses to connect over
        // a link that did not close.
        if (FwclRfCommClient->State() != TRfCommState::Disconnected) {
            FwclRfCommClient->Disconnect();
            WaitForState(TRfCommState::Disconnected, kDisconnectWaitMs);
        }
        if (FwclRfCommClient->State() != TRfCommState::Disconnected) {
            FLastError = "the previous link did not close";
            return TConnectionError::_error;
        }
        // Connect only starts the attempt. Success needs the Connected state within
        // kConnectWaitMs.
        if (!FwclRfCommClient->Connect(DeviceID.FBTRadio) ||
            !WaitForState(TRfCommState::Connected, kConnectWaitMs)) {
            FLastError = "the device did not accept the link";
            return TConnectionError::_error;
        }
        return TConnectionError::_ok;
    } catch (const std::exception& error) {
        FLastError = error.what();
        return TConnectionError::_error;
    }
}

TConnectionError TBTConnection::IODisconnect() {
    // An already closed link counts as success.
    if (!IsConnected()) {
        return TConnectionError::_ok;
    }
    FwclRfCommClient->Disconnect();
    return WaitForState(TRfCommState::Disconnected, kDisconnectWaitMs) ? TConnectionError::_ok
                                                                       : TConnectionError::_error;
}

TConnectionError TBTConnection::IOReset() {
    FDataBuffer.Reset();
    if (IsConnected()) {
        FwclRfCommClient->Disconnect();
        // The unit needs the pause to take a new link; the kit's events flow meanwhile.
        FwclBluetoothManager->RunEventsUntil([] { return false; }, kResetPauseMs);
    }
    return FwclRfCommClient->State() == TRfCommState::Disconnected ? TConnectionError::_ok
                                                                   : TConnectionError::_error;
}

TConnectionError TBTConnection::IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) {
    std::uint32_t written = 0;
    // size is both input and output: it returns the bytes actually handed to the link, which can
    // be fewer than requested.
    const bool ok = FwclRfCommClient->Write(Bufor, size, written);
    size = written;
    return ok ? TConnectionError::_ok : TConnectionError::_error;
}

TConnectionError TBTConnection::IORead(std::uint8_t* Bufor, std::uint32_t& size) {
    // Copies at most what is waiting, possibly nothing, and sets size to the count. It does not
    // check the link state.
    FDataBuffer.Read(Bufor, size);
    return TConnectionError::_ok;
}

TConnectionError TBTConnection::IOGetReadDataCount(std::uint32_t& Size) {
    if (!IsConnected()) {
        Size = 0;
        return TConnectionError::_error;
    }
    // Count() may drop a backlog above the ring's limit and report 0.
    Size = FDataBuffer.Count();
    return TConnectionError::_ok;
}

bool TBTConnection::IOWaitForData(std::uint32_t timeoutMs) {
    if (!IsConnected()) {
        return false;
    }
    // The timeout result is discarded, so a connected link returns true even when no bytes
    // arrived.
    FDataBuffer.WaitForData(timeoutMs);
    return true;
}

void RegisterBluetooth(TPhyLayerRegistry& registry, TBluetoothKitFactory kitFactory,
                       TClock& clock) {
    // The clock is captured by reference and must outlive the registry's factory. Each created
    // layer calls kitFactory for a kit of its own.
    registry.Register(TConnectionType::_bt, [kitFactory = std::move(kitFactory), &clock] {
        return std::make_unique<TBTConnection>(kitFactory(), clock);
    });
}

} // namespace kyr5
