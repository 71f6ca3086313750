#include "Connection/ConnectionGlobal/PhyLayerSlot.h"

#include <utility>

namespace kyr5 {

TPhyLayerSlot::TPhyLayerSlot() : FOwnerThread(std::this_thread::get_id()) {}

TPhyLayerSlot::~TPhyLayerSlot() {
    Release();
    Destroy(true);
}

TPhyLayerSlot::TLayerPtr TPhyLayerSlot::Get() const {
    std::lock_guard lock(FLock);
    return FLayer;
}

TPhyLayerSlot::TLayerPtr TPhyLayerSlot::GetOfType(TConnectionType type) const {
    std::lock_guard lock(FLock);
    return FType == type ? FLayer : nullptr;
}

void TPhyLayerSlot::Set(TLayerPtr layer, TConnectionType type) {
    {
        std::lock_guard lock(FLock);
        if (FLayer) {
            FRetired.push_back(std::move(FLayer));
        }
        FLayer = std::move(layer);
        FType = FLayer ? type : TConnectionType::_none;
    }
    DestroyUnused();
}

void TPhyLayerSlot::Release() {
    Set(nullptr, TConnectionType::_none);
}

void TPhyLayerSlot::DestroyUnused() {
    if (std::this_thread::get_id() == FOwnerThread) {
        Destroy(false);
    }
}

// A retired layer whose only reference is this list is unreachable: no thread is inside it
// and none can take it any more.
void TPhyLayerSlot::Destroy(bool all) {
    std::vector<TLayerPtr> unused;
    {
        std::lock_guard lock(FLock);
        for (auto it = FRetired.begin(); it != FRetired.end();) {
            if (all || it->use_count() == 1) {
                unused.push_back(std::move(*it));
                it = FRetired.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The destructors run outside the lock: a Bluetooth layer waits for its link to close.
    unused.clear();
}

} // namespace kyr5
