#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Connection/ConnectionGlobal/PhyLayer.h"

namespace kyr5 {

using TPhyLayerFactory = std::function<std::unique_ptr<TPhyLayer>()>;
// Appends the devices of one connection type; run by a connection's search on the main thread.
using TDeviceSearch = std::function<TConnectionError(TDevicesIdList&)>;

// Which physical layer serves which connection type. The connection library knows the USB
// and serial layers; the Bluetooth layer and the simulator register themselves here, so the
// connection creates and searches them without depending on them.
class TPhyLayerRegistry {
public:
    // Registers (or replaces) the layer of a type. Without a search hook, a search creates a
    // temporary layer and runs its IOEnumDevices.
    void Register(TConnectionType type, TPhyLayerFactory factory, TDeviceSearch search = {});
    void Unregister(TConnectionType type);
    bool IsRegistered(TConnectionType type) const;
    // A new layer for the type, or none when no layer is registered for it.
    std::unique_ptr<TPhyLayer> Create(TConnectionType type) const;
    // Runs the type's search; nothing when the type is not registered. Notice receives what
    // the searching layer has to say (no radio, say); empty for a search hook.
    std::optional<TConnectionError> Search(TConnectionType type, TDevicesIdList& list,
                                           std::string* notice = nullptr) const;
    // Registered types in enumeration order.
    std::vector<TConnectionType> Types() const;

private:
    struct TEntry {
        TPhyLayerFactory Factory;
        TDeviceSearch Search;
    };
    std::optional<TEntry> Find(TConnectionType type) const;

    mutable std::mutex FLock;
    std::map<TConnectionType, TEntry> FEntries;
};

// The process's registry, holding the USB layer (libftdi) and the serial layer from the start.
TPhyLayerRegistry& PhyLayerRegistry();
void RegisterPhyLayerFactory(TConnectionType type, TPhyLayerFactory factory,
                             TDeviceSearch search = {});

} // namespace kyr5
