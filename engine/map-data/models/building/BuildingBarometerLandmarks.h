#pragma once

#include <cstdint>

#include "engine/map-data/models/building/FloorBarometerLandmarks.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingBarometerLandmarks;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The barometer landmarks of one building, one floor collection per floor id. Landmark points are map
// coordinates already, so the collection carries no offsets and is no parent of its floors.
//
// Built once (by whoever holds the landmarks' message; no building data part parses one) and read-only
// afterwards, apart from the ids that the creator of an empty collection sets; any number of threads may
// read it once built.
class BuildingBarometerLandmarks {
  public:
    // Ids -1 and no floors; the creator sets the ids.
    BuildingBarometerLandmarks();
    // Reads ids and one floor collection per pair (a repeated floor id keeps the later one).
    explicit BuildingBarometerLandmarks(const PositioningProto::BuildingBarometerLandmarks& message);
    virtual ~BuildingBarometerLandmarks() = default;

    // The building's zone.
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // Set the zone of a collection made empty; not for use once the collection is shared.
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }

    // The floor collections by floor id.
    const HashMap<int32_t, FloorBarometerLandmarks>& getFloorBarometerLandmarksMap() const {
        return floorBarometerLandmarksMap_;
    }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, FloorBarometerLandmarks> floorBarometerLandmarksMap_;
};

}  // namespace VelnoraCpp
