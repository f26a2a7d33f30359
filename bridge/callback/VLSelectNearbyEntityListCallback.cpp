/*
 * Flattens the engine's list of entity distances into a plain vector of entity ids and passes it
 * on within the same call.
 */
#include "bridge/callback/VLSelectNearbyEntityListCallback.h"

#include <cstdint>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"

namespace Velnora {

void VLSelectNearbyEntityListCallback::onSelectNearbyEntityList(
    std::shared_ptr<VelnoraCpp::SelectNearbyEntityList> list) {
    if (!list) return;
    std::vector<int32_t> ids;
    ids.reserve(list->getEntityZoneDistances().size());
    for (const auto& entry : list->getEntityZoneDistances())
        ids.push_back(entry.getEntityZone().getEntityId());
    // With no SDK entries installed, the collected ids are simply discarded.
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed()) api->requestSelectNearbyEntityList(ids);
}

}  // namespace Velnora
