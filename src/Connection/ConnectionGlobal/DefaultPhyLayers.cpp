#include "Connection/ConnectionGlobal/DefaultPhyLayers.h"

#include <memory>

#include "Connection/ConnectionGlobal/LibFtdiDriver.h"
#include "Connection/ConnectionGlobal/SerialConnection.h"
#include "Connection/ConnectionGlobal/USBConnection.h"

namespace kyr5 {

void RegisterDefaultPhyLayers(TPhyLayerRegistry& registry) {
    registry.Register(TConnectionType::_usb, [] {
        return std::make_unique<TUSBConnection>(std::make_unique<TLibFtdiDriver>());
    });
    // Each serial layer takes the process's port settings as they are when it is created.
    registry.Register(TConnectionType::_serial, [] {
        return std::make_unique<TSerialConnection>(CurrentSerialPortSettings());
    });
}

} // namespace kyr5
