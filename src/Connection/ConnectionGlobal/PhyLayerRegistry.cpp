/*
 * Maps each connection type to a layer factory and an optional search hook under one mutex, and
 * seeds the process registry with the default layers on its first use. Create and Search copy the
 * entry under the lock through Find and then run the factory or hook without holding it, so the
 * lock is free while a layer is built or a search runs.
 */
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"

#include <utility>

#include "Connection/ConnectionGlobal/DefaultPhyLayers.h"

namespace kyr5 {

void TPhyLayerRegistry::Register(TConnectionType type, TPhyLayerFactory factory,
                                 TDeviceSearch search) {
    std::lock_guard lock(FLock);
    // operator[] overwrites an existing entry of the same type, so the last registration wins.
    FEntries[type] = TEntry{std::move(factory), std::move(search)};
}

void TPhyLayerRegistry::Unregister(TConnectionType type) {
    std::lock_guard lock(FLock);
    FEntries.erase(type);
}

bool TPhyLayerRegistry::IsRegistered(TConnectionType type) const {
    std::lock_guard lock(FLock);
    return FEntries.count(type) != 0;
}

std::optional<TPhyLayerRegistry::TEntry> TPhyLayerRegistry::Find(TConnectionType type) const {
    std::lock_guard lock(FLock);
    const auto it = FEntries.find(type);
    if (it == FEntries.end()) {
        return std::nullopt;
    }
    // The entry is returned as a copy, so the caller keeps a usable factory and hook even if the
    // type is unregistered right after.
    return it->second;
}

std::unique_ptr<TPhyLayer> TPhyLayerRegistry::Create(TConnectionType type) const {
    // The factory runs outside the lock: creating a layer may take a while.
    const std::optional<TEntry> entry = Find(type);
    if (!entry || !entry->Factory) {
        return nullptr;
    }
    return entry->Factory();
}

std::optional<TConnectionError>
TPhyLayerRegistry::Search(TConnectionType type, TDevicesIdList& list, std::string* notice) const {
    const std::optional<TEntry> entry = Find(type);
    if (!entry) {
        return std::nullopt;
    }
    if (entry->Search) {
        return entry->Search(list);
    }
    // Without a hook a throwaway layer does the search; an entry with neither hook nor working
    // factory yields _error rather than nothing.
    std::unique_ptr<TPhyLayer> layer = entry->Factory ? entry->Factory() : nullptr;
    if (!layer) {
        return TConnectionError::_error;
    }
    const TConnectionError result = layer->IOEnumDevices(list);
    if (notice != nullptr) {
        *notice = layer->IOLastErrorText();
    }
    return result;
}

std::vector<TConnectionType> TPhyLayerRegistry::Types() const {
    std::lock_guard lock(FLock);
    std::vector<TConnectionType> types;
    for (const auto& [type, entry] : FEntries) {
        types.push_back(type);
    }
    return types;
}

TPhyLayerRegistry& PhyLayerRegistry() {
    // Built once by the thread-safe static initialisation and never deleted, so it stays usable
    // while other statics are destroyed.
    static TPhyLayerRegistry* registry = [] {
        auto* created = new TPhyLayerRegistry();
        RegisterDefaultPhyLayers(*created);
        return created;
    }();
    return *registry;
}

void RegisterPhyLayerFactory(TConnectionType type, TPhyLayerFactory factory, TDeviceSearch search) {
    PhyLayerRegistry().Register(type, std::move(factory), std::move(search));
}

} // namespace kyr5
