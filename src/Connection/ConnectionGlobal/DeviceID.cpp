/*
 * Builds and resets device identifications and appends device lists, whose names feed the caller's
 * selection list.
 */
#include "Connection/ConnectionGlobal/DeviceID.h"

#include <utility>

#include "Connection/ConnectionGlobal/DevicesIdList.h"

namespace kyr5 {

TDeviceID::TDeviceID(TConnectionType connectionType, std::string fullName,
                     std::int32_t serialNumber, std::uint64_t btRadio, std::uint64_t btAddress)
    : FconnectionType(connectionType), FFullName(std::move(fullName)), FSerialNumber(serialNumber),
      FBTRadio(btRadio), FBTAddress(btAddress) {}

// Resets every field to its default: type _none, empty name, kNoSerialNumber, both Bluetooth
// values 0.
void TDeviceID::Clear() {
    *this = TDeviceID();
}

void TDevicesIdList::Assign(const TDevicesIdList& Source) {
    // Appending a list to itself copies it first, since inserting a vector's own range may
    // reallocate under the source; two entries become four.
    if (&Source == this) {
        const std::vector<TDeviceID> copy = FItems;
        FItems.insert(FItems.end(), copy.begin(), copy.end());
        return;
    }
    FItems.insert(FItems.end(), Source.FItems.begin(), Source.FItems.end());
}

void TDevicesIdList::DevicesListToStringList(std::vector<std::string>& DevicesList) const {
    for (const TDeviceID& device : FItems) {
        DevicesList.push_back(device.FFullName);
    }
}

} // namespace kyr5
