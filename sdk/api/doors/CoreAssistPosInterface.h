#pragma once

// What host code may tell the SDK about where the user is: a place picked on the map or through the
// camera view, a floor, an entity, the answer to a zone-change question, and the entities near the user
// that it may offer for picking. Every call returns on the caller's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLZone.h"

namespace Velnora {

class CoreAssistPosInterface {
  public:
    // Called once, on the main queue, with the selectable entity identifiers in the engine's order.
    using NearbyEntityListCompletion = std::function<void(std::vector<int64_t>)>;

    virtual ~CoreAssistPosInterface() = default;

    // The user placed themself at `location` by hand, or through the camera view.
    virtual void onSelectedCurrentLocation(std::shared_ptr<VLMercatorZone> location) = 0;
    virtual void onSelectedCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) = 0;
    // The user's answer to the engine's question whether they moved into `zone` (`expired`: unanswered).
    virtual void setZoneChangeConfirmation(std::shared_ptr<VLZone> zone, bool expired) = 0;
    // The user picked a floor.
    virtual void setSelectedFloor(int64_t floorId) = 0;
    // The user picked an entity, by its identifiers or by its zone.
    virtual void setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                         int64_t entityId) = 0;
    virtual void setSelectedNearbyEntity(std::shared_ptr<VLEntityZone> nearbyEntity) = 0;
    // Returns at once; `completion` gets the entities near the user in the building.
    virtual void getSelectNearbyEntityList(int64_t buildingId, NearbyEntityListCompletion completion) = 0;
};

}  // namespace Velnora
