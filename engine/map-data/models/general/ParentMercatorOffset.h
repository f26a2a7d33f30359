#pragma once

#include <cstdint>

#include "engine/map-data/models/general/IParentMercatorOffset.h"

namespace VelnoraCpp {

// A plain parent record: ids and offsets fixed at construction. Builders that fill polygons point by
// point (the floor heat maps) use it as the parent of those polygons. Immutable, so any thread may read it.
class ParentMercatorOffset : public IParentMercatorOffset {
  public:
    // The ids of the zone and the offsets in map metres.
    ParentMercatorOffset(int32_t propertyId, int32_t buildingId, int32_t floorId, double xOffset,
                         double yOffset);
    ParentMercatorOffset(const ParentMercatorOffset&) = default;
    ParentMercatorOffset& operator=(const ParentMercatorOffset&) = default;
    ~ParentMercatorOffset() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    double xOffset_;
    double yOffset_;
};

}  // namespace VelnoraCpp
