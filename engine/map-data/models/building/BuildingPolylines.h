#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/building/FloorPolylines.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingPolylines;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The display polylines of one building, one floor collection per floor id. The collection is the parent of
// its floor collections, which ask it for the building's ids and offsets (map metres) on every call; it
// lies on no single floor (floor id -1). Built once from its message and read-only afterwards, so any
// thread may read it. Not copyable: the floor collections point at it, so it must outlive them.
class BuildingPolylines : public IParentMercatorOffset {
  public:
    // Ids and offsets of the message, and a floor collection for every `floorlines` pair in message
    // order under the pair's key (the floor id); a repeated key replaces the earlier floor.
    explicit BuildingPolylines(const PositioningProto::BuildingPolylines& message);
    BuildingPolylines(const BuildingPolylines&) = delete;
    BuildingPolylines& operator=(const BuildingPolylines&) = delete;
    ~BuildingPolylines() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    // The floor collections by floor id.
    const HashMap<int32_t, FloorPolylines>& getFloorLines() const { return floorLines_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, FloorPolylines> floorLines_;
};

}  // namespace VelnoraCpp
