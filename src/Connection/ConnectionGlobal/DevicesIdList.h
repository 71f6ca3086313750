#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Connection/ConnectionGlobal/DeviceID.h"

namespace kyr5 {

// The devices found by a search, in the order they were found. Owns copies of its entries.
class TDevicesIdList {
public:
    void Add(const TDeviceID& device) { FItems.push_back(device); }
    void Clear() { FItems.clear(); }
    std::size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    const TDeviceID& operator[](std::size_t index) const { return FItems.at(index); }
    TDeviceID& operator[](std::size_t index) { return FItems.at(index); }

    // Appends a copy of every entry of Source; clears nothing.
    void Assign(const TDevicesIdList& Source);
    // Appends the name of every entry, in list order, to the caller's list.
    void DevicesListToStringList(std::vector<std::string>& DevicesList) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TDeviceID> FItems;
};

} // namespace kyr5
