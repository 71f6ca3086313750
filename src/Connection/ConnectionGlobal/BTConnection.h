#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/BTReceiveRing.h"
#include "Connection/ConnectionGlobal/BluetoothKit.h"
#include "Connection/ConnectionGlobal/PhyLayer.h"

namespace kyr5 {

class TPhyLayerRegistry;

// The physical layer of connection type _bt: finds the units of the set among the Bluetooth
// devices nearby and talks to one of them over an RFCOMM serial link. The kit delivers the
// received bytes on the main thread into a ring that the receiving thread reads.
//
// Enumeration, connect, disconnect and reset run on the main thread and keep the kit's
// events flowing while they wait, so the window stays responsive.
class TBTConnection final : public TPhyLayer {
public:
    static constexpr std::uint32_t kDiscoveryWaitMs = 10000;
    static constexpr int kDiscoverySeconds = 5;
    static constexpr std::uint32_t kConnectWaitMs = 10000;
    static constexpr std::uint32_t kDisconnectWaitMs = 5000;
    static constexpr std::uint32_t kResetPauseMs = 5000;
    static constexpr std::uint64_t kRadioPauseMs = 100;
    // The enumeration's note when the PC has no usable Bluetooth radio.
    static constexpr const char* kNoRadioText = "No Bluetooth adapter";

    struct TFoundDevice {
        std::uint64_t radioAddress = 0;
        std::uint64_t devAddress = 0;
    };

    explicit TBTConnection(std::unique_ptr<TBluetoothKit> kit, TClock& clock = SystemClock());
    ~TBTConnection() override;

    TConnectionError IOEnumDevices(TDevicesIdList& DevicesList) override;
    TConnectionError IOConnect(const TDeviceID& DeviceID) override;
    TConnectionError IODisconnect() override;
    TConnectionError IOReset() override;
    TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IOGetReadDataCount(std::uint32_t& Size) override;
    std::string IOGetDriverVersion() override { return {}; }
    // The receiving thread sleeps until the kit has delivered bytes, not in a polling cycle.
    bool IOWaitForData(std::uint32_t timeoutMs) override;
    std::string IOLastErrorText() const override { return FLastError; }

    // The devices the last enumeration heard of, named or not.
    const std::vector<TFoundDevice>& FoundDevices() const { return FFoundDeviceList; }
    TBTReceiveRing& Ring() { return FDataBuffer; }

private:
    bool IsConnected() const;
    bool WaitForState(TRfCommState state, std::uint32_t timeoutMs);
    std::vector<TBluetoothRadio> AvailableRadios() const;
    bool HasAvailableRadio(std::uint64_t address) const;

    std::unique_ptr<TBluetoothKit> FwclBluetoothManager;
    std::unique_ptr<TRfCommClient> FwclRfCommClient;
    std::vector<TFoundDevice> FFoundDeviceList;
    TBTReceiveRing FDataBuffer;
    TClock& FClock;
    std::string FLastError;
};

// Registers _bt in a registry: each layer gets a kit of its own from the factory.
void RegisterBluetooth(TPhyLayerRegistry& registry, TBluetoothKitFactory kitFactory,
                       TClock& clock = SystemClock());

} // namespace kyr5
