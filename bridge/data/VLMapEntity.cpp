/*
 * Wraps one engine entity found in the held property or building data and answers questions about
 * it from that object. Creation ends in null after a log line when the entity is missing. Plain
 * values and the centroid are read straight from the wrapped entity, whereas the polygon, polyline
 * and point views are created anew by id through their own factories, with the entity's kind
 * choosing the building or the property route.
 */
#include "bridge/data/VLMapEntity.h"

#include <optional>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLMapPoint.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/data/VLMapPolyline.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLMapEntity initWithPropertyId:entityId:]";
constexpr char kBuildingFunction[] = "-[VLMapEntity initWithBuildingId:entityId:]";

// Copies the ids in the set's own iteration order, so callers should not rely on any sorting.
std::vector<int32_t> idList(const VelnoraCpp::HashSet<int32_t>& ids) { return {ids.begin(), ids.end()}; }

}  // namespace

std::shared_ptr<VLMapEntity> VLMapEntity::initWithPropertyId_entityId(int64_t propertyId, int64_t entityId) {
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kPropertyFunction);
    if (!property) return nullptr;
    const std::optional<int32_t> id = VLIdentifierRange::narrow(entityId);
    // An entity id outside the 32-bit range skips the look-up and is reported as not found, with
    // its full value in the log.
    auto entity = id ? property->getEntity(*id) : nullptr;
    if (!entity) {
        VLBridgeServices::objcP(3, kPropertyFunction, "propertyId: %d, entityId: %ld, entity not found.",
                                property->getPropertyId(), static_cast<long>(entityId));
        return nullptr;
    }
    return std::make_shared<VLMapEntity>(std::move(entity));
}

std::shared_ptr<VLMapEntity> VLMapEntity::initWithBuildingId_entityId(int64_t buildingId, int64_t entityId) {
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kBuildingFunction);
    if (!building) return nullptr;
    const std::optional<int32_t> id = VLIdentifierRange::narrow(entityId);
    const auto entities = building->getBuildingEntities();
    // The condition groups as (id && entities), so neither the id nor the entity collection is
    // dereferenced unless both are there. Either one missing leads to the same log line as an
    // unknown entity.
    auto entity = id && entities ? entities->getEntity(*id) : nullptr;
    if (!entity) {
        VLBridgeServices::objcP(3, kBuildingFunction, "buildingId: %ld, entityId: %ld, entity not found.",
                                static_cast<long>(buildingId), static_cast<long>(entityId));
        return nullptr;
    }
    return std::make_shared<VLMapEntity>(std::move(entity));
}

std::string VLMapEntity::description() const {
    // Entity 12 on floor 3 of building 7 reads "[eId:12 - fId:3 - bId:7]". The property id is left
    // out.
    return "[eId:" + std::to_string(entityId()) + " - fId:" + std::to_string(floorId()) +
           " - bId:" + std::to_string(buildingId()) + "]";
}

int64_t VLMapEntity::dataType() const {
    return static_cast<int64_t>(VLEnumConverter::convertFromMapDataType(entity_->getMapDataType()));
}

std::vector<int32_t> VLMapEntity::childrenEntityIds() const {
    return idList(entity_->getChildrenEntityIds());
}

std::vector<int32_t> VLMapEntity::nodeIds() const { return idList(entity_->getNodeIds()); }

// Only a polygon gives a true centroid. A polyline answers with its first point, so one running
// from (0, 0) to (10, 0) gives (0, 0) and not (5, 0). The result is a new point on each call.
std::shared_ptr<VLMercator> VLMapEntity::centroid() const {
    if (const auto polygon = entity_->getPolygon()) {
        const auto& c = polygon->getCentroid();
        return VLMercator::initWithX_y_z(c.getX(), c.getY(), c.getZ());
    }
    if (const auto polyline = entity_->getPolyline()) {
        const auto& points = polyline->getPoints();
        // A polyline without points gives null at once; the entity's point is not tried.
        if (points.empty()) return nullptr;
        return VLMercator::initWithX_y_z(points.front().getX(), points.front().getY(), points.front().getZ());
    }
    if (const auto point = entity_->getPoint()) {
        return VLMercator::initWithX_y_z(point->getX(), point->getY(), point->getZ());
    }
    return nullptr;
}

double VLMapEntity::area() const {
    const auto polygon = entity_->getPolygon();
    // Zero stands for "no polygon" as well as for a polygon whose area is zero; getPolygon tells
    // whether the entity has one.
    return polygon ? polygon->getArea() : 0.0;
}

double VLMapEntity::elevation() const {
    const auto polygon = entity_->getPolygon();
    // Taken from the polygon's height, so polylines and points report 0.
    return polygon ? polygon->getHeight() : 0.0;
}

std::shared_ptr<VLMapPolygon> VLMapEntity::getPolygon() const {
    // Testing the wrapped entity first avoids a look-up by id for geometry it does not have. The
    // view itself comes from the factory, so its result decides what the caller gets.
    if (!entity_->getPolygon()) return nullptr;
    if (isBuilding())
        return VLMapPolygon::initWithBuildingId_floorId_polygonId(buildingId(), floorId(), polygonId());
    if (isProperty()) return VLMapPolygon::initWithPropertyId_polygonId(propertyId(), polygonId());
    return nullptr;
}

std::shared_ptr<VLMapPolyline> VLMapEntity::getPolyline() const {
    if (!entity_->getPolyline()) return nullptr;
    // The building test comes first and its route also needs the floor id; an entity that is
    // neither kind gives null even though it has a polyline.
    if (isBuilding()) {
        return VLMapPolyline::initWithBuildingId_floorId_polylineId(buildingId(), floorId(), polylineId());
    }
    if (isProperty()) return VLMapPolyline::initWithPropertyId_polylineId(propertyId(), polylineId());
    return nullptr;
}

std::shared_ptr<VLMapPoint> VLMapEntity::getPoint() const {
    // Same order as the other two views: geometry present, then building, then property.
    if (!entity_->getPoint()) return nullptr;
    if (isBuilding())
        return VLMapPoint::initWithBuildingId_floorId_pointId(buildingId(), floorId(), pointId());
    if (isProperty()) return VLMapPoint::initWithPropertyId_pointId(propertyId(), pointId());
    return nullptr;
}

std::string VLMapEntity::cartoCSSLayerName() const {
    return VLBasicTypeConverter::convertFromString(entity_->getCartoCssLayerName());
}

std::string VLMapEntity::cartoCSSClassName() const {
    return VLBasicTypeConverter::convertFromString(entity_->getCartoCssClassName());
}

std::string VLMapEntity::cartoCSSTextLayerName() const {
    return VLBasicTypeConverter::convertFromString(entity_->getCartoCssTextLayerName());
}

std::string VLMapEntity::cartoCSSTextClassName() const {
    return VLBasicTypeConverter::convertFromString(entity_->getCartoCssTextClassName());
}

}  // namespace Velnora
