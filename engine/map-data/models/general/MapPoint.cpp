#include "engine/map-data/models/general/MapPoint.h"

#include "engine/core/Common.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

MapPoint::MapPoint(const PositioningProto::MapPoint& message, const IParentMercatorOffset* parent,
                   int32_t pointId)
    : mapDataType_(Common::convertMapDataType(message.datatype())),
      propertyId_(parent == nullptr ? -1 : parent->getPropertyId()),
      buildingId_(parent == nullptr ? -1 : parent->getBuildingId()),
      floorId_(parent == nullptr ? -1 : parent->getFloorId()),
      entityId_(message.entityid()),
      pointId_(pointId),
      x_((parent == nullptr ? 0.0 : parent->getXOffset()) + static_cast<double>(message.xlocal())),
      y_((parent == nullptr ? 0.0 : parent->getYOffset()) + static_cast<double>(message.ylocal())),
      z_(0.0) {
    const std::shared_ptr<FloorInfo> floor = MapDataManager::getInstance()->getFloorInfo(floorId_);
    if (floor != nullptr) z_ = static_cast<double>(floor->getZ());
}

std::shared_ptr<Entity> MapPoint::getEntity() const {
    return MapDataLevel::findHeldEntity(mapDataType_, propertyId_, buildingId_, entityId_);
}

int32_t MapPoint::getPropertyPointBuildingId() const {
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(propertyId_);
    const std::shared_ptr<Entity> entity = property == nullptr ? nullptr : property->getEntity(entityId_);
    return entity == nullptr ? -1 : entity->getBuildingId();
}

}  // namespace VelnoraCpp
