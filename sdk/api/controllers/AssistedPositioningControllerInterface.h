#pragma once

// The host's door for the user's answers to the engine's requests for help with positioning: the place
// the user marked on the map (by hand or through the camera view), the floor the user picked and the
// entity the user stands next to. Every operation runs synchronously on the caller's thread.

#include <cstdint>
#include <memory>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"

namespace Velnora {

class AssistedPositioningControllerInterface {
  public:
    virtual ~AssistedPositioningControllerInterface() = default;

    // The user placed themself at `location` on the map, by hand.
    virtual void setSelectCurrentLocation(std::shared_ptr<VLMercatorZone> location) = 0;
    // The same, placed through the camera view.
    virtual void setSelectCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) = 0;
    // The user picked floor `floorId`.
    virtual void setSelectedFloor(int64_t floorId) = 0;
    // The user stands next to the entity of `nearbyEntity` (its property, building, floor and entity
    // identifiers); nothing for a null zone.
    virtual void setSelectedNearbyEntity(std::shared_ptr<VLEntityZone> nearbyEntity) = 0;
    virtual void setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                         int64_t entityId) = 0;
};

}  // namespace Velnora
