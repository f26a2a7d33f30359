#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class FloorPolylines;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The display polylines of one floor of a building. The collection is the parent of its elements but keeps no
// copy of the building's ids and offsets: it asks its parent on every call, so the parent must outlive
// it. Without a parent it returns ids -1 and offsets -1.0. Built once and read-only afterwards.
class FloorPolylines : public virtual IZone, public virtual IParentMercatorOffset {
  public:
    // Builds every element of the message with this collection as parent and the pair's key as id; a
    // repeated key replaces the earlier element. `parent` (the building's collection) may be null.
    FloorPolylines(const PositioningProto::FloorPolylines& message, const IParentMercatorOffset* parent,
                   int32_t floorId);
    ~FloorPolylines() override = default;

    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override { return floorId_; }
    double getXOffset() const override;
    double getYOffset() const override;

    // The floor's elements by id.
    const HashMap<int32_t, MapPolyline>& getPolylines() const { return polylines_; }

  private:
    const IParentMercatorOffset* parent_;
    int32_t floorId_;
    HashMap<int32_t, MapPolyline> polylines_;
};

}  // namespace VelnoraCpp
