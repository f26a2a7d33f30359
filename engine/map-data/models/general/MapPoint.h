#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"

namespace PositioningProto {
class MapPoint;
}  // namespace PositioningProto

namespace VelnoraCpp {

class Entity;

// The point geometry of an entity (a marker of a point of interest) in map coordinates (metres). Ids and
// offsets come from the parent once, at construction. Only the coordinate setters change it afterwards;
// the entity look-ups read from the map-data manager's memory and never load.
class MapPoint : public IMercatorZone {
  public:
    // Ids from the parent (-1 each without one), map point = parent offset (0 without one) + local value,
    // z the height of the parent's floor (0 when the floor is unknown). The parent is used only here.
    MapPoint(const PositioningProto::MapPoint& message, const IParentMercatorOffset* parent, int32_t pointId);
    ~MapPoint() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    double getZ() const override { return z_; }
    void setZ(double z) override { z_ = z; }

    // 1 property, 2 building, 0 other.
    int32_t getMapDataType() const { return mapDataType_; }
    // The entity whose point this is.
    int32_t getEntityId() const { return entityId_; }
    // The key under which the collection holds the point.
    int32_t getPointId() const { return pointId_; }

    // The point's entity as held in memory by the map-data manager, or null. Never loads.
    std::shared_ptr<Entity> getEntity() const;
    // For a property-level point: the building id of its entity among the property's entities; -1 when the
    // property data is not held or the entity is not among them.
    int32_t getPropertyPointBuildingId() const;

  private:
    int32_t mapDataType_;
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t entityId_;
    int32_t pointId_;
    double x_;
    double y_;
    double z_;
};

}  // namespace VelnoraCpp
