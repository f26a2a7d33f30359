#include "bridge/data/VLPolygonStyle.h"

#include <optional>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/property/PropertyPolygons.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLPolygonStyle initWithPropertyId:polygonId:]";
constexpr char kBuildingFunction[] = "-[VLPolygonStyle initWithBuildingId:floorId:polygonId:]";

}  // namespace

std::shared_ptr<VLPolygonStyle> VLPolygonStyle::initWithPropertyId_polygonId(int64_t propertyId,
                                                                             int64_t polygonId) {
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kPropertyFunction);
    if (!property) return nullptr;
    const std::optional<int32_t> id = VLIdentifierRange::narrow(polygonId);
    const auto polygons = property->getPropertyPolygons();
    if (!id || !polygons || !polygons->getPolygon(*id)) {
        VLBridgeServices::objcP(3, kPropertyFunction, "propertyId: %ld, polygonId: %ld, entity not found.",
                                static_cast<long>(propertyId), static_cast<long>(polygonId));
        return nullptr;
    }
    return std::make_shared<VLPolygonStyle>();
}

std::shared_ptr<VLPolygonStyle> VLPolygonStyle::initWithBuildingId_floorId_polygonId(int64_t buildingId,
                                                                                     int64_t floorId,
                                                                                     int64_t polygonId) {
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kBuildingFunction);
    if (!building) return nullptr;
    const std::optional<int32_t> floor = VLIdentifierRange::narrow(floorId);
    const std::optional<int32_t> id = VLIdentifierRange::narrow(polygonId);
    if (!floor || !id || !building->getPolygon(*floor, *id)) {
        VLBridgeServices::objcP(3, kBuildingFunction, "buildingId: %ld, polygonId: %ld, entity not found.",
                                static_cast<long>(buildingId), static_cast<long>(polygonId));
        return nullptr;
    }
    return std::make_shared<VLPolygonStyle>();
}

}  // namespace Velnora
