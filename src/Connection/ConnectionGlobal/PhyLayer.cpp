/*
 * Implements the device-name rules shared by all layers as case-sensitive substring tests, and
 * parses a signed decimal number from a name's last six characters.
 */
#include "Connection/ConnectionGlobal/PhyLayer.h"

namespace kyr5 {

namespace {

bool Contains(std::string_view name, std::string_view marker) {
    return name.find(marker) != std::string_view::npos;
}

} // namespace

bool TPhyLayer::IsUSBDevice(std::string_view name) {
    return Contains(name, "KYR5D_USB") || Contains(name, "KYR5L_USB");
}

bool TPhyLayer::IsBTDevice(std::string_view name) {
    return Contains(name, "KYR5D_BT") || Contains(name, "KYR5L_BT");
}

bool TPhyLayer::IsAcceptedDevice(std::string_view name) {
    return IsUSBDevice(name) || IsBTDevice(name) || Contains(name, "+SR") ||
           Contains(name, "ANG_BT");
}

std::int32_t TPhyLayer::SerialNumberFromName(std::string_view name) {
    constexpr std::size_t kDigits = 6;
    if (name.size() < kDigits) {
        return 0;
    }
    std::string_view tail = name.substr(name.size() - kDigits);
    bool negative = false;
    // A sign takes one of the six places and counts only there: "DEV+12345" gives 12345 and
    // "DEV-00042" gives -42.
    if (tail.front() == '+' || tail.front() == '-') {
        negative = tail.front() == '-';
        tail.remove_prefix(1);
    }
    std::int32_t value = 0;
    for (const char c : tail) {
        // Any other character, a sign further in included, gives 0; five or six digits cannot
        // overflow int32.
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace kyr5
