#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyr5 {

// A serial port the user named (in the configuration or on the command line), for instance
// the pseudo-terminal of a simulated device. Without a name, the port is known by the file
// name of its path, so a link /tmp/KYR5D_USB000001 -> /dev/pts/3 carries its device name.
struct TSerialPortEntry {
    std::string Name;
    std::filesystem::path Path;

    std::string DeviceName() const;
    bool operator==(const TSerialPortEntry&) const = default;
};

// Where the serial layer looks for ports: the kernel's device tree (sysfs), the device
// folder, BlueZ's storage (remote names of RFCOMM devices) and the ports named explicitly.
struct TSerialPortSettings {
    std::filesystem::path SysRoot = "/sys";
    std::filesystem::path DevRoot = "/dev";
    std::filesystem::path BluetoothRoot = "/var/lib/bluetooth";
    std::vector<TSerialPortEntry> ExplicitPorts;
};

// "NAME=PATH" or "PATH"; nothing for an empty path.
std::optional<TSerialPortEntry> ParseSerialPortSpec(std::string_view text);

// The process's settings, used by serial layers created from the layer registry.
TSerialPortSettings CurrentSerialPortSettings();
void SetSerialPortSettings(const TSerialPortSettings& settings);
void AddExplicitSerialPort(const TSerialPortEntry& entry);

} // namespace kyr5
