#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kyr5 {

// The Serial Port Profile: the service the units of the set offer over RFCOMM.
inline constexpr const char* kSerialPortProfileUuid = "00001101-0000-1000-8000-00805F9B34FB";

// One Bluetooth radio of the PC.
struct TBluetoothRadio {
    std::uint64_t Address = 0;
    bool Available = false;
};

// The link states of an RFCOMM client; the layer waits for Disconnected and Connected.
enum class TRfCommState : int {
    Disconnected = 0,
    Connecting = 1,
    Disconnecting = 2,
    Connected = 3
};

// How a client reaches its device. Authentication and encryption are left to the pairing of
// the units, which offer a plain serial port.
struct TRfCommSettings {
    std::uint64_t Address = 0;
    int Channel = 0;
    std::string ServiceUuid = kSerialPortProfileUuid;
    bool Authentication = false;
    bool Encryption = false;
    std::uint32_t TimeoutMs = 20000;
};

// An RFCOMM serial link to one device. Connect, Disconnect and the settings belong to the
// kit's thread; State and Write may be called from any thread. Received bytes arrive through
// OnData on the kit's thread.
class TRfCommClient {
public:
    using TDataHandler = std::function<void(const std::uint8_t* data, std::size_t size)>;

    virtual ~TRfCommClient() = default;

    // Starts connecting through the radio; false when the attempt cannot even begin.
    virtual bool Connect(std::uint64_t radio) = 0;
    virtual void Disconnect() = 0;
    virtual TRfCommState State() const = 0;
    // Hands the bytes to the link; false when it is not connected or fails.
    virtual bool Write(const std::uint8_t* data, std::uint32_t size, std::uint32_t& written) = 0;

    TRfCommSettings Settings;
    TDataHandler OnData;
};

// The PC's Bluetooth as the Bluetooth layer uses it: radios, discovery, remote names, RFCOMM
// clients. The desktop's stack implements it in the GUI; tests use a fake. Events (device
// found, discovery completed, data) are delivered on the kit's thread, by its event loop or
// inside RunEventsUntil.
class TBluetoothKit {
public:
    using TDeviceFound = std::function<void(std::uint64_t radio, std::uint64_t device)>;
    using TDiscoveryCompleted = std::function<void(std::uint64_t radio)>;
    // Asked when a device wants to pair by numeric comparison; true confirms.
    using TPairingRequest = std::function<bool(std::uint64_t device, const std::string& name)>;

    virtual ~TBluetoothKit() = default;

    // The radios in the kit's order.
    virtual std::vector<TBluetoothRadio> Radios() = 0;
    // Starts a classic discovery on one radio for about durationSeconds.
    virtual bool StartDiscovery(std::uint64_t radio, int durationSeconds) = 0;
    // The remote name of a device as seen by a radio; empty when unknown.
    virtual std::string RemoteName(std::uint64_t radio, std::uint64_t device) = 0;
    virtual std::unique_ptr<TRfCommClient> CreateClient() = 0;
    // Delivers the kit's events until done() holds or timeoutMs has passed; returns done().
    virtual bool RunEventsUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) = 0;

    TDeviceFound OnDeviceFound;
    TDiscoveryCompleted OnDiscoveryCompleted;
    TPairingRequest OnPairingRequest;
};

using TBluetoothKitFactory = std::function<std::unique_ptr<TBluetoothKit>()>;

} // namespace kyr5
