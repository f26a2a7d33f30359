#pragma once

// The SDK's readings of the bridge's lists of a property's or a building's search entities: the list's
// places as search entities and one of them by entity id. Each call reads the list the bridge object
// holds (the property's is fetched on first use) and makes new search entities; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLBuildingSearchEntities.h"
#include "bridge/data/VLPropertySearchEntities.h"
#include "bridge/data/VLSearchEntity.h"

namespace Velnora {

class VLSearchEntitiesExtension {
  public:
    using SearchEntities = std::vector<std::shared_ptr<VLSearchEntity>>;

    // A new search entity for each place of the list, in the list's order; empty without a content list.
    static SearchEntities searchEntities(const VLPropertySearchEntities& self);
    static SearchEntities searchEntities(const VLBuildingSearchEntities& self);
    // A new search entity for the list's first place of entity id `entityId`; null when there is none.
    static std::shared_ptr<VLSearchEntity> searchEntityWithEntityId(const VLPropertySearchEntities& self,
                                                                    int64_t entityId);
    static std::shared_ptr<VLSearchEntity> searchEntityWithEntityId(const VLBuildingSearchEntities& self,
                                                                    int64_t entityId);
};

}  // namespace Velnora
