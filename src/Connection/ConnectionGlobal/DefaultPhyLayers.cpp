#include "Connection/ConnectionGlobal/DefaultPhyLayers.h"

namespace kyr5 {

void RegisterDefaultPhyLayers(TPhyLayerRegistry& registry) {
    (void)registry;
}

} // namespace kyr5
