#pragma once

// A view of one polygon of the map data that the map-data manager holds in memory: a room or other
// entity outline, a floor boundary, or the outline of a property or building. Creation looks the polygon
// up once, never loading, and keeps it alive for as long as the view lives; accessors read it on demand.
// The style and entity it hands out are made anew on every call and look their own data up. Immutable;
// any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPolygonStyle.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMapEntity;

class VLMapPolygon : public PlatformObject {
  public:
    // Wraps a polygon already at hand (never null).
    explicit VLMapPolygon(std::shared_ptr<VelnoraCpp::MapPolygon> polygon) : polygon_(std::move(polygon)) {}
    ~VLMapPolygon() override = default;

    // Each gives the polygon as the manager holds it, or null after an error line when the property's
    // (building's display) data or the polygon is not held.
    // A polygon of the property's polygon map.
    static std::shared_ptr<VLMapPolygon> initWithPropertyId_polygonId(int64_t propertyId, int64_t polygonId);
    // The property's outline.
    static std::shared_ptr<VLMapPolygon> initWithBoundingPropertyId(int64_t propertyId);
    // A polygon of a building floor: its entity polygons first, then its boundary outlines.
    static std::shared_ptr<VLMapPolygon> initWithBuildingId_floorId_polygonId(int64_t buildingId,
                                                                              int64_t floorId,
                                                                              int64_t polygonId);
    // The building's outline.
    static std::shared_ptr<VLMapPolygon> initWithBoundingBuildingId(int64_t buildingId);

    const std::shared_ptr<VelnoraCpp::MapPolygon>& polygon() const { return polygon_; }

    int64_t propertyId() const { return polygon_->getPropertyId(); }
    int64_t buildingId() const { return polygon_->getBuildingId(); }
    int64_t floorId() const { return polygon_->getFloorId(); }
    int64_t polygonId() const { return polygon_->getPolygonId(); }
    int64_t entityId() const { return polygon_->getEntityId(); }
    // The display height of the polygon's entity, 0 when the entity is not held.
    float height() const { return polygon_->getHeight(); }
    // Square map metres.
    float area() const { return polygon_->getArea(); }
    // 1 property level, 2 building level, 0 anything else.
    int64_t dataType() const;
    // The outer ring's vertices in order, without the holes' vertices.
    std::vector<std::shared_ptr<VLMercator>> boundries() const;
    // One list per hole, in order, each with the hole's vertices in order; empty without holes.
    std::vector<std::vector<std::shared_ptr<VLMercator>>> holes() const;
    std::shared_ptr<VLMercator> centroid() const;
    // The polygon's style by its level's ids; null when the level is unknown (with an error line) or the
    // style cannot be made.
    std::shared_ptr<VLPolygonStyle> style() const;
    // The polygon's entity by its level's ids; null when the level is unknown or the entity is not held.
    std::shared_ptr<VLMapEntity> entity() const;

  private:
    const std::shared_ptr<VelnoraCpp::MapPolygon> polygon_;
};

}  // namespace Velnora
