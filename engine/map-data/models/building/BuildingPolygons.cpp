/*
 * Builds a building's polygons floor by floor, plus one boundary for the whole building, and finds
 * polygons by id. Both lookups go through findOnFloor, so they search a floor's ordinary polygons
 * and its boundaries alike; the building's own boundary is not part of the search. Filling the
 * holes is a separate pass that the constructor here does not start.
 */
#include "engine/map-data/models/building/BuildingPolygons.h"

#include "engine/map-data/models/building/InitFloorPolygons.h"
#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Ordinary polygons come first: if an id is in both maps, the boundary of that id is not returned.
std::shared_ptr<MapPolygon> findOnFloor(const FloorPolygons& floor, int32_t polygonId) {
    if (std::shared_ptr<MapPolygon> polygon = floor.getPolygonMap().get(polygonId)) return polygon;
    return floor.getBoundaryMap().get(polygonId);
}

}  // namespace

BuildingPolygons::BuildingPolygons(const PositioningProto::BuildingPolygons& message,
                                   const std::shared_ptr<BuildingEntities>& buildingEntities,
                                   const std::shared_ptr<BuildingNodes>& buildingNodes)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      xOffset_(message.xoffset()),
      yOffset_(message.yoffset()) {
    debugLog.d("CreatePolygons -> (Building) ->    pId: %d, bId: %d, NumFloors: %d, ", getPropertyId(),
               getBuildingId(), message.floorpolygonsmap_size());
    for (const PositioningProto::KeyValuePair_Int32_FloorPolygons& pair : message.floorpolygonsmap()) {
        floorPolygonsMap_.set(
            pair.key(), std::make_shared<InitFloorPolygons>(pair.value(), *this, pair.key(), buildingEntities,
                                                            buildingNodes));
    }
    // Built even when the message has no boundary, since protobuf then returns a default message;
    // the pointer is therefore not null after this constructor.
    buildingBoundary_ = std::make_shared<InitMapPolygon>(message.buildingboundary(), *this,
                                                         message.buildingboundarypolygonid());
}

std::shared_ptr<MapPolygon> BuildingPolygons::getPolygon(int32_t floorId, int32_t polygonId) const {
    const std::shared_ptr<FloorPolygons> floor = floorPolygonsMap_.get(floorId);
    return floor == nullptr ? nullptr : findOnFloor(*floor, polygonId);
}

// Returns the first match in the map's iteration order, so for an id used on several floors the
// overload with a floor id is the precise one.
std::shared_ptr<MapPolygon> BuildingPolygons::getPolygon(int32_t polygonId) const {
    for (const auto& [floorId, floor] : floorPolygonsMap_) {
        if (floor == nullptr) continue;
        if (std::shared_ptr<MapPolygon> polygon = findOnFloor(*floor, polygonId)) return polygon;
    }
    return nullptr;
}

void BuildingPolygons::populateHoles(const std::shared_ptr<BuildingEntities>& buildingEntities) {
    for (const auto& [floorId, floor] : floorPolygonsMap_) {
        if (floor != nullptr) floor->populateHoles(buildingEntities);
    }
}

}  // namespace VelnoraCpp
