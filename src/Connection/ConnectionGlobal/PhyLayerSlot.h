#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Connection/ConnectionGlobal/PhyLayer.h"

namespace kyr5 {

// Holds a connection's physical layer so that the link threads may use it while the owner
// (main) thread replaces or lets it go. A caller takes a reference for the length of one
// call (Get); a layer let go is kept aside and destroyed on the owner thread once nobody
// holds it any more. Layers are never destroyed on a link thread: a Bluetooth layer has to
// close on the thread that runs its events.
class TPhyLayerSlot {
public:
    using TLayerPtr = std::shared_ptr<TPhyLayer>;

    // The creating thread becomes the owner thread.
    TPhyLayerSlot();
    // Destroys every layer: the link threads must have stopped.
    ~TPhyLayerSlot();
    TPhyLayerSlot(const TPhyLayerSlot&) = delete;
    TPhyLayerSlot& operator=(const TPhyLayerSlot&) = delete;

    TLayerPtr Get() const;
    // The layer if it serves that connection type, else none.
    TLayerPtr GetOfType(TConnectionType type) const;
    // Puts a new layer in; the previous one is let go.
    void Set(TLayerPtr layer, TConnectionType type);
    void Release();
    // Destroys the layers let go that nobody holds any more; on the owner thread only
    // (elsewhere it does nothing).
    void DestroyUnused();

private:
    void Destroy(bool all);

    const std::thread::id FOwnerThread;
    mutable std::mutex FLock;
    TLayerPtr FLayer;
    TConnectionType FType = TConnectionType::_none;
    std::vector<TLayerPtr> FRetired;
};

} // namespace kyr5
