#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Connection/ConnectionGlobal/ConnectionTypes.h"
#include "Connection/ConnectionGlobal/DevicesIdList.h"

namespace kyr5 {

// A physical layer: one transport (FTDI bridge, Bluetooth RFCOMM, serial port, simulator)
// seen as a byte stream. Framing lives above it.
//
// Threads: a connection calls IOWrite from its transmitting thread, IOGetReadDataCount and
// IORead from its receiving thread, and every operation (IOGetReadDataCount included, through
// CheckConnection) from the main thread, all without a common lock. An implementation keeps
// its own state safe for that. The connection destroys a layer only on its own (main) thread
// and only once no other thread is inside one of its operations.
class TPhyLayer {
public:
    virtual ~TPhyLayer() = default;

    // Appends the accepted devices it finds.
    virtual TConnectionError IOEnumDevices(TDevicesIdList& DevicesList) = 0;
    // Opens the link to that device.
    virtual TConnectionError IOConnect(const TDeviceID& DeviceID) = 0;
    virtual TConnectionError IODisconnect() = 0;
    // Forces the link down (for USB the bridge is re-enumerated as well).
    virtual TConnectionError IOReset() = 0;
    // size: bytes to write; on return, bytes written.
    virtual TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) = 0;
    // size: bytes wanted; on return, bytes read.
    virtual TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) = 0;
    // Size receives the number of bytes waiting.
    virtual TConnectionError IOGetReadDataCount(std::uint32_t& Size) = 0;
    virtual std::string IOGetDriverVersion() = 0;

    // Waits until received bytes are waiting or timeoutMs has passed; true when it waited
    // that way. A layer that cannot wait for its device returns false at once (the receiving
    // thread then sleeps its cycle), as does a layer whose link is down or hung up.
    virtual bool IOWaitForData(std::uint32_t timeoutMs) { return false; }

    // Why the last failed operation failed, for logs and the command line; empty if unknown.
    virtual std::string IOLastErrorText() const { return {}; }

    // Device-name rules shared by all layers: substring tests, case-sensitive.
    static bool IsUSBDevice(std::string_view name);
    static bool IsBTDevice(std::string_view name);
    // A device of the set, or a name containing "+SR" or "ANG_BT". Only accepted devices
    // enter a device list.
    static bool IsAcceptedDevice(std::string_view name);
    // The last six characters as a decimal number; 0 for a shorter name or when they are
    // not a number.
    static std::int32_t SerialNumberFromName(std::string_view name);
};

} // namespace kyr5
