/*
 * Looks polylines up in property or building data already in memory, wraps them in views, and
 * converts their vertices and level for the bridge. The factories return null when the data is
 * absent, when an id does not fit 32 bits or when the polyline is not held, so a view is built
 * only around a real polyline. The line style is the exception to reading from the held object: it
 * is made from constants.
 */
#include "bridge/data/VLMapPolyline.h"

#include <optional>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLColour.h"
#include "bridge/data/VLMercatorList.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/property/PropertyPolylines.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLMapPolyline initWithPropertyId:polylineId:]";
constexpr char kBuildingFunction[] = "-[VLMapPolyline initWithBuildingId:floorId:polylineId:]";

}  // namespace

std::shared_ptr<VLMapPolyline> VLMapPolyline::initWithPropertyId_polylineId(int64_t propertyId,
                                                                            int64_t polylineId) {
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kPropertyFunction);
    if (!property) return nullptr;
    const std::optional<int32_t> id = VLIdentifierRange::narrow(polylineId);
    const auto polylines = property->getPropertyPolylines();
    // The id and the container are both tested before use, so a rejected id, a missing container
    // and an unknown polyline share the one log line below.
    auto polyline = id && polylines ? polylines->getPolyline(*id) : nullptr;
    if (!polyline) {
        VLBridgeServices::objcP(3, kPropertyFunction, "propertyId: %ld, polylineId: %ld, entity not found.",
                                static_cast<long>(propertyId), static_cast<long>(polylineId));
        return nullptr;
    }
    return std::make_shared<VLMapPolyline>(std::move(polyline));
}

std::shared_ptr<VLMapPolyline> VLMapPolyline::initWithBuildingId_floorId_polylineId(int64_t buildingId,
                                                                                    int64_t floorId,
                                                                                    int64_t polylineId) {
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kBuildingFunction);
    if (!building) return nullptr;
    const std::optional<int32_t> floor = VLIdentifierRange::narrow(floorId);
    const std::optional<int32_t> id = VLIdentifierRange::narrow(polylineId);
    // Both ids must have narrowed before they are dereferenced. The line below reports building
    // and polyline only, so a wrong floor id reads there like a missing polyline.
    auto polyline = floor && id ? building->getPolyline(*floor, *id) : nullptr;
    if (!polyline) {
        VLBridgeServices::objcP(3, kBuildingFunction, "buildingId: %ld, polylineId: %ld, entity not found.",
                                static_cast<long>(buildingId), static_cast<long>(polylineId));
        return nullptr;
    }
    return std::make_shared<VLMapPolyline>(std::move(polyline));
}

std::vector<std::shared_ptr<VLMercator>> VLMapPolyline::points() const {
    return VLMercatorList::convertFrom(polyline_->getPoints());
}

std::shared_ptr<VLLineStyle> VLMapPolyline::lineStyle() const {
    // Nothing is read from polyline_ or looked up by level, unlike the styles of points and
    // polygons, so the result does not depend on which map data is still held.
    return VLLineStyle::initWithLineColour_layerIdx_lineWidth(VLColour::initWithR_G_B_A(0, 0, 0, 0), 0, 0.0F);
}

int64_t VLMapPolyline::dataType() const {
    return static_cast<int64_t>(VLEnumConverter::convertFromMapDataType(polyline_->getMapDataType()));
}

}  // namespace Velnora
