#include "engine/map-data/models/building/FloorPolygons.h"

#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

FloorPolygons::FloorPolygons(const PositioningProto::FloorPolygons& message,
                             const IParentMercatorOffset& parent, int32_t floorId,
                             const std::shared_ptr<BuildingEntities>& buildingEntities,
                             const std::shared_ptr<BuildingNodes>& buildingNodes)
    : propertyId_(parent.getPropertyId()),
      buildingId_(parent.getBuildingId()),
      floorId_(floorId),
      xOffset_(parent.getXOffset()),
      yOffset_(parent.getYOffset()) {
    for (const PositioningProto::KeyValuePair_Int32_MapPolygon& pair : message.boundarymap()) {
        boundaryMap_.set(pair.key(), std::make_shared<InitMapPolygon>(pair.value(), *this, pair.key()));
    }
    for (const PositioningProto::KeyValuePair_Int32_MapPolygon& pair : message.polygonmap()) {
        polygonMap_.set(pair.key(), std::make_shared<InitMapPolygon>(pair.value(), *this, pair.key(),
                                                                     buildingEntities, buildingNodes));
        // A repeated key replaces the earlier polygon, so its id must not stay in a set the new one does not
        // belong to.
        pathwayPolygonIds_.erase(pair.key());
        transitionPolygonIds_.erase(pair.key());
        const std::shared_ptr<Entity> entity =
            buildingEntities == nullptr ? nullptr : buildingEntities->getEntity(pair.value().entityid());
        if (entity == nullptr) continue;
        if (entity->isPathway()) {
            pathwayPolygonIds_.insert(pair.key());
        } else if (entity->isTransition()) {
            transitionPolygonIds_.insert(pair.key());
        }
    }
}

void FloorPolygons::populateHoles(const std::shared_ptr<BuildingEntities>& buildingEntities) {
    for (const auto& [polygonId, polygon] : polygonMap_) {
        if (polygon != nullptr) polygon->populateHoles(buildingEntities, polygonMap_);
    }
}

}  // namespace VelnoraCpp
