/*
 * Maps each connection type to the short name used in log messages.
 */
#include "Connection/ConnectionGlobal/ConnectionTypes.h"

namespace kyr5 {

const char* ConnectionTypeName(TConnectionType type) {
    switch (type) {
    case TConnectionType::_none:
        return "none";
    case TConnectionType::_usb:
        return "usb";
    case TConnectionType::_bt:
        return "bt";
    case TConnectionType::_serial:
        return "serial";
    case TConnectionType::_simulator:
        return "simulator";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

} // namespace kyr5
