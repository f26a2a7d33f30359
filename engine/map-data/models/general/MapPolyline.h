#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"

namespace PositioningProto {
class MapPolyline;
}  // namespace PositioningProto

namespace VelnoraCpp {

class Entity;

// The line geometry of an entity (a path feature) in map coordinates (metres), its points in message
// order. Built once with its collection and read-only afterwards, so any thread may read it; the entity
// look-ups read from the map-data manager's memory and never load.
class MapPolyline : public IZone {
  public:
    // Ids from the parent (-1 each without one), each map point = parent offset (0 without one) + local
    // value at the height of the parent's floor (0 when unknown). The parent is used only here.
    MapPolyline(const PositioningProto::MapPolyline& message, const IParentMercatorOffset* parent,
                int32_t polylineId);
    ~MapPolyline() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }

    // 1 property, 2 building, 0 other.
    int32_t getMapDataType() const { return mapDataType_; }
    // The key under which the collection holds the polyline.
    int32_t getPolylineId() const { return polylineId_; }
    // The entity whose line this is.
    int32_t getEntityId() const { return entityId_; }
    // The points in message order (possibly none).
    const std::vector<Mercator>& getPoints() const { return points_; }

    // The polyline's entity as held in memory by the map-data manager, or null. Never loads.
    std::shared_ptr<Entity> getEntity() const;
    // For a property-level polyline: the building id of its entity among the property's entities; -1 when
    // the property data is not held or the entity is not among them.
    int32_t getPropertyPolylineBuildingId() const;

  private:
    int32_t mapDataType_;
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t polylineId_;
    int32_t entityId_;
    std::vector<Mercator> points_;
};

}  // namespace VelnoraCpp
