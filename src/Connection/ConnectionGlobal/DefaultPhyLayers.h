#pragma once

#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"

namespace kyr5 {

// Registers the layers this library provides: _usb (FTDI bridges through libftdi) and
// _serial (serial ports through termios).
void RegisterDefaultPhyLayers(TPhyLayerRegistry& registry);

} // namespace kyr5
