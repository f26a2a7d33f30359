#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class FloorPolygons;
}  // namespace PositioningProto

namespace VelnoraCpp {

class BuildingEntities;
class BuildingNodes;

// The polygons of one floor of a building: the floor's boundary outlines and its entity polygons, with
// the ids of its pathway and transition polygons. The collection is the parent of its polygons and keeps
// its own copy of the building's ids and offsets. Built once and read-only afterwards (apart from
// populateHoles right after the building's entities are built), so any thread may read it.
class FloorPolygons : public virtual IZone, public virtual IParentMercatorOffset {
  public:
    // Builds every polygon of the message with this collection as parent (the boundary outlines without
    // entities); a repeated key replaces the earlier polygon. `parent` is the building's polygon
    // collection; `buildingEntities` decides which polygons are pathways and transitions.
    FloorPolygons(const PositioningProto::FloorPolygons& message, const IParentMercatorOffset& parent,
                  int32_t floorId, const std::shared_ptr<BuildingEntities>& buildingEntities,
                  const std::shared_ptr<BuildingNodes>& buildingNodes);
    ~FloorPolygons() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    // The floor's boundary outlines by polygon id.
    const HashMap<int32_t, MapPolygon>& getBoundaryMap() const { return boundaryMap_; }
    // The floor's entity polygons by polygon id.
    const HashMap<int32_t, MapPolygon>& getPolygonMap() const { return polygonMap_; }
    // Keys of the polygon map whose entity is a pathway, respectively a transition.
    const std::unordered_set<int32_t>& getPathwayPolygonIds() const { return pathwayPolygonIds_; }
    const std::unordered_set<int32_t>& getTransitionPolygonIds() const { return transitionPolygonIds_; }

    // Gives every pathway polygon of the polygon map the floor openings of this floor as holes; the
    // boundary outlines get none.
    void populateHoles(const std::shared_ptr<BuildingEntities>& buildingEntities);

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, MapPolygon> boundaryMap_;
    HashMap<int32_t, MapPolygon> polygonMap_;
    std::unordered_set<int32_t> pathwayPolygonIds_;
    std::unordered_set<int32_t> transitionPolygonIds_;
};

}  // namespace VelnoraCpp
