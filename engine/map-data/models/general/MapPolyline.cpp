/*
 * Turns a polyline message into map points once, in the constructor, and afterwards only answers
 * questions about its entity. The parent supplies ids and offsets during construction and is not
 * stored, so a polyline does not depend on the parent's lifetime. The entity look-ups start from
 * the stored ids on each call, so their answers follow what is in memory at that moment.
 */
#include "engine/map-data/models/general/MapPolyline.h"

#include "engine/core/Common.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

MapPolyline::MapPolyline(const PositioningProto::MapPolyline& message, const IParentMercatorOffset* parent,
                         int32_t polylineId)
    : mapDataType_(Common::convertMapDataType(message.datatype())),
      propertyId_(parent == nullptr ? -1 : parent->getPropertyId()),
      buildingId_(parent == nullptr ? -1 : parent->getBuildingId()),
      floorId_(parent == nullptr ? -1 : parent->getFloorId()),
      polylineId_(polylineId),
      entityId_(message.entityid()) {
    // floorId_ is already set, since the initializer list runs before this body; without a parent
    // the look-up is made with -1. The one height found serves every point.
    const std::shared_ptr<FloorInfo> floor = MapDataManager::getInstance()->getFloorInfo(floorId_);
    const double z = floor == nullptr ? 0.0 : static_cast<double>(floor->getZ());
    const double xOffset = parent == nullptr ? 0.0 : parent->getXOffset();
    const double yOffset = parent == nullptr ? 0.0 : parent->getYOffset();
    points_.reserve(static_cast<size_t>(message.pointslocal_size()));
    for (const PositioningProto::LocalPoint& local : message.pointslocal()) {
        // Local values are widened to double before the addition, which keeps their fraction
        // beside a large offset: offset 5000000 and local 2.25 give 5000002.25.
        points_.emplace_back(xOffset + static_cast<double>(local.x()),
                             yOffset + static_cast<double>(local.y()), z);
    }
}

std::shared_ptr<Entity> MapPolyline::getEntity() const {
    return MapDataLevel::findHeldEntity(mapDataType_, propertyId_, buildingId_, entityId_);
}

int32_t MapPolyline::getPropertyPolylineBuildingId() const {
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(propertyId_);
    // Goes straight to the property's entities, whatever mapDataType_ says, and does not use
    // buildingId_.
    const std::shared_ptr<Entity> entity = property == nullptr ? nullptr : property->getEntity(entityId_);
    return entity == nullptr ? -1 : entity->getBuildingId();
}

}  // namespace VelnoraCpp
