#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Connection/ConnectionGlobal/BluetoothKit.h"

class QBluetoothDeviceDiscoveryAgent;

namespace kyr5 {

// The desktop's Bluetooth stack (BlueZ through Qt Bluetooth) as the Bluetooth layer's kit.
// Lives on the thread that creates it; its events come through that thread's event loop,
// which RunEventsUntil runs while the layer waits. Pairing confirmations belong to the
// desktop's Bluetooth agent: the kit asks the stack to pair an unpaired unit before its
// first link, and the user confirms the number there.
class TQtBluetoothKit final : public TBluetoothKit {
public:
    TQtBluetoothKit();
    ~TQtBluetoothKit() override;

    std::vector<TBluetoothRadio> Radios() override;
    bool StartDiscovery(std::uint64_t radio, int durationSeconds) override;
    std::string RemoteName(std::uint64_t radio, std::uint64_t device) override;
    std::unique_ptr<TRfCommClient> CreateClient() override;
    bool RunEventsUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;

private:
    std::vector<std::unique_ptr<QBluetoothDeviceDiscoveryAgent>> FAgents;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> FNames;
};

TBluetoothKitFactory QtBluetoothKitFactory();

} // namespace kyr5
