#pragma once

#include <cstdint>
#include <string>

#include "Connection/ConnectionGlobal/ConnectionTypes.h"

namespace kyr5 {

// Identification of one found device: how it was found, the name shown to the user (the
// USB description or the Bluetooth remote name) and, for Bluetooth, the radio that saw it.
class TDeviceID {
public:
    static constexpr std::int32_t kNoSerialNumber = 2147483647;

    TDeviceID() = default;
    TDeviceID(TConnectionType connectionType, std::string fullName, std::int32_t serialNumber,
              std::uint64_t btRadio, std::uint64_t btAddress);

    void Clear();
    void Assign(const TDeviceID& Source) { *this = Source; }

    bool operator==(const TDeviceID&) const = default;

    TConnectionType FconnectionType = TConnectionType::_none;
    std::string FFullName;
    std::int32_t FSerialNumber = kNoSerialNumber;
    std::uint64_t FBTRadio = 0;
    std::uint64_t FBTAddress = 0;
};

} // namespace kyr5
