#pragma once

#include <cstdint>

namespace kyr5 {

// How a device is reached. A search produces _usb, _bt and, on Linux, _serial (FTDI bridges
// bound to the kernel driver, RFCOMM ports, named ports); _simulator belongs to the simulated
// devices when their physical layer is registered.
enum class TConnectionType : std::uint8_t { _none, _usb, _bt, _serial, _simulator };

// Result of every physical-layer operation.
enum class TConnectionError : std::uint8_t { _ok = 0, _error = 1 };

const char* ConnectionTypeName(TConnectionType type);

} // namespace kyr5
