#include "bridge/data/VLPointStyle.h"

#include <optional>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/FloorPoints.h"
#include "engine/map-data/models/property/PropertyPoints.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLPointStyle initWithPropertyId:pointId:]";
constexpr char kBuildingFunction[] = "-[VLPointStyle initWithBuildingId:floorId:pointId:]";

}  // namespace

std::shared_ptr<VLPointStyle> VLPointStyle::initWithPropertyId_pointId(int64_t propertyId, int64_t pointId) {
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kPropertyFunction);
    if (!property) return nullptr;
    const std::optional<int32_t> id = VLIdentifierRange::narrow(pointId);
    const auto points = property->getPropertyPoints();
    if (!id || !points || !points->getPoint(*id)) {
        VLBridgeServices::objcP(3, kPropertyFunction, "propertyId: %ld, pointId: %ld, point not found.",
                                static_cast<long>(propertyId), static_cast<long>(pointId));
        return nullptr;
    }
    return std::make_shared<VLPointStyle>();
}

std::shared_ptr<VLPointStyle> VLPointStyle::initWithBuildingId_floorId_pointId(int64_t buildingId,
                                                                               int64_t floorId,
                                                                               int64_t pointId) {
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kBuildingFunction);
    if (!building) return nullptr;
    const auto points = building->getBuildingPoints();
    const std::optional<int32_t> floor = VLIdentifierRange::narrow(floorId);
    const auto floorPoints = points && floor ? points->getFloorPoints().get(*floor) : nullptr;
    // Without the building's point table there is no point to find; only a missing floor of that table has
    // its own line.
    if (points && !floorPoints) {
        VLBridgeServices::objcP(3, kBuildingFunction,
                                "buildingId: %ld, floorId: %ld do not have floorPoints.",
                                static_cast<long>(buildingId), static_cast<long>(floorId));
        return nullptr;
    }
    const std::optional<int32_t> id = VLIdentifierRange::narrow(pointId);
    if (!floorPoints || !id || !floorPoints->getPoints().containsKey(*id)) {
        VLBridgeServices::objcP(
            3, kBuildingFunction, "buildingId: %ld, floorId: %ld, pointId: %ld, point not found.",
            static_cast<long>(buildingId), static_cast<long>(floorId), static_cast<long>(pointId));
        return nullptr;
    }
    return std::make_shared<VLPointStyle>();
}

}  // namespace Velnora
