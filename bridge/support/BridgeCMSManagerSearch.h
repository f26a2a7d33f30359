#pragma once

// The content layer's look-ups of search entities, which the bridge's search entities and their lists
// call. The bridge sits below the content layer and never includes it, so the content layer implements
// this interface and installs it once; until then the look-ups answer null and the search entities and
// lists made from ids are not made. Implementations are called from any thread.

#include <cstdint>
#include <memory>

#include "bridge/support/VLServiceSlot.h"
#include "bridge/support/VelnoraSearchEntity.h"

namespace Velnora {

class BridgeCMSManagerSearch {
  public:
    virtual ~BridgeCMSManagerSearch() = default;

    // The content's property-level search entity for the entity; an entity the content does not know
    // gives a bare one with building id -1 and the given ids. Never null.
    virtual std::shared_ptr<VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId,
                                                                            int64_t entityId) = 0;
    // The building-level counterpart. Never null.
    virtual std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId,
                                                                            int64_t buildingId,
                                                                            int64_t entityId) = 0;
    // The property's, and the building's, list of search entities. Never null.
    virtual std::shared_ptr<PropertySearchEntities> getPropertySearchEntities(int64_t propertyId) = 0;
    virtual std::shared_ptr<BuildingSearchEntities> getBuildingSearchEntities(int64_t propertyId,
                                                                              int64_t buildingId) = 0;

    // Installs `search` for the whole process (null uninstalls); see VLServiceSlot.
    static void install(std::shared_ptr<BridgeCMSManagerSearch> search) {
        VLServiceSlot<BridgeCMSManagerSearch>::install(std::move(search));
    }
    // The installed look-ups, or null.
    static std::shared_ptr<BridgeCMSManagerSearch> installed() {
        return VLServiceSlot<BridgeCMSManagerSearch>::installed();
    }
};

}  // namespace Velnora
