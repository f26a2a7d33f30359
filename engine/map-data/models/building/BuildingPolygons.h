#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingPolygons;
}  // namespace PositioningProto

namespace VelnoraCpp {

class BuildingEntities;
class BuildingNodes;

// The polygons of one building: one floor collection (entity polygons and floor boundary outlines) per
// floor id, and the building's outline. The collection is the parent of its floor collections and of the
// outline: their map coordinates are the collection's offsets (map metres) plus their local coordinates;
// it lies on no single floor (floor id -1). Built once from its message and read-only afterwards (apart
// from populateHoles right after it is built), so any thread may read it. Not copyable: the outline
// points at it.
class BuildingPolygons : public IParentMercatorOffset {
  public:
    static constexpr char kLogTag[] = "BuildingPolygons:";

    // Ids and offsets of the message, a floor collection for every `floorpolygonsmap` pair in message order
    // under the pair's key (the floor id; a repeated key replaces the earlier floor), built with the
    // entities and nodes (either may be null), and the building outline, never null: an absent outline is
    // the message's empty default polygon. The outline is in no floor collection. Logs one debug line.
    BuildingPolygons(const PositioningProto::BuildingPolygons& message,
                     const std::shared_ptr<BuildingEntities>& buildingEntities,
                     const std::shared_ptr<BuildingNodes>& buildingNodes);
    BuildingPolygons(const BuildingPolygons&) = delete;
    BuildingPolygons& operator=(const BuildingPolygons&) = delete;
    ~BuildingPolygons() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    // The floor collections by floor id.
    const HashMap<int32_t, FloorPolygons>& getFloorPolygonsMap() const { return floorPolygonsMap_; }
    // The building's outline; never null.
    const std::shared_ptr<MapPolygon>& getBuildingBoundary() const { return buildingBoundary_; }
    // The polygon of that id on the floor: the floor's entity polygons first, then its boundary outlines.
    // Null when the floor or the polygon is missing.
    std::shared_ptr<MapPolygon> getPolygon(int32_t floorId, int32_t polygonId) const;
    // The same search over every floor in the floor map's iteration order; the first hit, or null. The
    // building outline is never returned.
    std::shared_ptr<MapPolygon> getPolygon(int32_t polygonId) const;
    // Gives the pathway polygons of every floor the outlines of that floor's openings as holes (entities
    // decide which polygons are pathways and openings; null entities change nothing). Called once, right
    // after the collection is built and before it is shared.
    void populateHoles(const std::shared_ptr<BuildingEntities>& buildingEntities);

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, FloorPolygons> floorPolygonsMap_;
    std::shared_ptr<MapPolygon> buildingBoundary_;
};

}  // namespace VelnoraCpp
