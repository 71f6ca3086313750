/*
 * Two checks on the detector connection: whether a real device type is selected, and whether the
 * link is lost. A missing connection counts as no device and as a lost link.
 */
#include "Measurement/MeasDevices.h"

#include "Connection/ConnectionGlobal/Connection.h"

namespace kyr5 {

bool DetectorSelectionIsDevice(const TMeasDevices& Devices) {
    if (Devices.DetectorConnection == nullptr)
        return false;
    switch (Devices.DetectorConnection->SelectedDevice().FconnectionType) {
    case TConnectionType::_usb:
    case TConnectionType::_bt:
    case TConnectionType::_serial:
    case TConnectionType::_simulator:
        return true;
    // _none breaks out to the false return below.
    case TConnectionType::_none:
        break;
    }
    return false;
}

bool DetectorLinkLost(const TMeasDevices& Devices) {
    return Devices.DetectorConnection == nullptr || Devices.DetectorConnection->IsLost();
}

} // namespace kyr5
