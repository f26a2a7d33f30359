/*
 * Looks single map points up in data already held in memory, wraps them in views, and derives a
 * point's level, position and style from the held engine object. Both factories take the same
 * path: fetch the property or building, narrow the 64-bit ids to 32 bits, look the point up, then
 * either log and return null or move the shared pointer into a new view. Style lookup works from
 * the level and ids stored in the point itself, not from the arguments the view was created with.
 */
#include "bridge/data/VLMapPoint.h"

#include <optional>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/FloorPoints.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/property/PropertyPoints.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLMapPoint initWithPropertyId:pointId:]";
constexpr char kBuildingFunction[] = "-[VLMapPoint initWithBuildingId:floorId:pointId:]";
constexpr char kStyleFunction[] = "-[VLMapPoint pointStyle]";

}  // namespace

std::shared_ptr<VLMapPoint> VLMapPoint::initWithPropertyId_pointId(int64_t propertyId, int64_t pointId) {
    const auto property = VLCachedMapData::property(propertyId);
    if (!property) {
        VLBridgeServices::objcP(
            3, kPropertyFunction,
            "propertyId: %ld, do not have propertyData. Have you deserialize property data "
            "first?",
            static_cast<long>(propertyId));
        return nullptr;
    }
    // The lookup takes a 32-bit id. An id that does not narrow leaves this empty, skips the lookup
    // and ends in the same "point not found" line as an id the property does not hold.
    const std::optional<int32_t> id = VLIdentifierRange::narrow(pointId);
    const auto points = property->getPropertyPoints();
    auto point = id && points ? points->getPoint(*id) : nullptr;
    if (!point) {
        VLBridgeServices::objcP(3, kPropertyFunction, "propertyId: %ld, pointId: %ld, point not found",
                                static_cast<long>(propertyId), static_cast<long>(pointId));
        return nullptr;
    }
    return std::make_shared<VLMapPoint>(std::move(point));
}

std::shared_ptr<VLMapPoint> VLMapPoint::initWithBuildingId_floorId_pointId(int64_t buildingId,
                                                                           int64_t floorId, int64_t pointId) {
    const auto building = VLCachedMapData::buildingUi(buildingId);
    if (!building) {
        VLBridgeServices::objcP(
            3, kBuildingFunction,
            "buildingId: %ld, do not have buildingData. Have you deserialize building data "
            "first?",
            static_cast<long>(buildingId));
        return nullptr;
    }
    const auto points = building->getBuildingPoints();
    const std::optional<int32_t> floor = VLIdentifierRange::narrow(floorId);
    // A floor id that does not narrow counts as a floor without points. When the building has no
    // point container at all, this test is passed over and the failure is logged further down as a
    // missing point instead.
    if (points && (!floor || !points->getFloorPoints().containsKey(*floor))) {
        VLBridgeServices::objcP(3, kBuildingFunction,
                                "buildingId: %ld, floorId: %ld do not have floorPoints.",
                                static_cast<long>(buildingId), static_cast<long>(floorId));
        return nullptr;
    }
    const std::optional<int32_t> id = VLIdentifierRange::narrow(pointId);
    // Dereferencing floor here relies on the guard above: with points set, an empty floor has
    // already returned, and with points null the floor is not read.
    const auto floorPoints = points ? points->getFloorPoints().get(*floor) : nullptr;
    auto point = id && floorPoints ? floorPoints->getPoints().get(*id) : nullptr;
    if (!point) {
        VLBridgeServices::objcP(3, kBuildingFunction, "buildingId: %ld, pointId: %ld, point not found",
                                static_cast<long>(buildingId), static_cast<long>(pointId));
        return nullptr;
    }
    return std::make_shared<VLMapPoint>(std::move(point));
}

int64_t VLMapPoint::dataType() const {
    return static_cast<int64_t>(VLEnumConverter::convertFromMapDataType(point_->getMapDataType()));
}

std::shared_ptr<VLMercator> VLMapPoint::point() const {
    return VLMercator::initWithX_y_z(point_->getX(), point_->getY(), point_->getZ());
}

std::shared_ptr<VLPointStyle> VLMapPoint::pointStyle() const {
    // Switches on the engine's raw level, not on the converted value from dataType(). Level 0 is
    // logged, while any other unlisted level gives null silently. The building case passes the
    // floor id too, because building points are kept per floor.
    switch (point_->getMapDataType()) {
        case 0:
            VLBridgeServices::objcP(3, kStyleFunction, "Map pointId: %d data type is UNKNOWN.",
                                    point_->getPointId());
            return nullptr;
        case VelnoraCpp::MapDataLevel::kProperty:
            return VLPointStyle::initWithPropertyId_pointId(propertyId(), pointId());
        case VelnoraCpp::MapDataLevel::kBuilding:
            return VLPointStyle::initWithBuildingId_floorId_pointId(buildingId(), floorId(), pointId());
        default:
            return nullptr;
    }
}

}  // namespace Velnora
