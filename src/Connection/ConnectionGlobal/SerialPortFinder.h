#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Connection/ConnectionGlobal/SerialPortSettings.h"

namespace kyr5 {

// A serial port and the device name it goes by.
struct TSerialPortInfo {
    std::string Name;
    std::filesystem::path Path;
    std::uint64_t BTRadio = 0;   // RFCOMM: the local radio (BlueZ adapter)
    std::uint64_t BTAddress = 0; // RFCOMM: the remote device
};

// Finds the serial ports a device may sit behind:
// - /dev/ttyUSB*: USB-serial bridges bound to the kernel driver, named by the USB product
//   string (the description an FTDI bridge also reports over libftdi), read from sysfs;
// - /dev/rfcomm*: RFCOMM links, named by the remote device's name that BlueZ stored;
// - the ports named explicitly.
// Names are not filtered here; the serial layer applies the device-name rules.
class TSerialPortFinder {
public:
    explicit TSerialPortFinder(TSerialPortSettings settings);

    std::vector<TSerialPortInfo> FindPorts() const;
    std::vector<TSerialPortInfo> FindUSBSerialPorts() const;
    std::vector<TSerialPortInfo> FindRfcommPorts() const;
    std::vector<TSerialPortInfo> ExplicitPorts() const;

    // "01:23:45:67:89:AB" as a number; 0 when it is not an address.
    static std::uint64_t ParseBTAddress(const std::string& text);

private:
    std::vector<std::string> TtyNames(const std::string& prefix) const;
    std::string ProductString(const std::string& ttyName) const;
    std::string RemoteName(const std::string& address, std::uint64_t& radio) const;

    TSerialPortSettings FSettings;
};

} // namespace kyr5
