/*
 * Resolves an entity zone against map data already held in memory and keeps its two optional
 * fields. Each field is an atomic pointer to an immutable value: a setter publishes a new object
 * and a getter copies out of the one it loaded, so a reader sees either the old value or the new
 * one, whole. Both look-ups narrow the 64-bit entity id first, then choose between building and
 * property data, each by its own test.
 */
#include "bridge/data/VLEntityZone.h"

#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"

namespace Velnora {

std::shared_ptr<VLEntityZone> VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(int64_t propertyId,
                                                                                           int64_t buildingId,
                                                                                           int64_t floorId,
                                                                                           int64_t entityId) {
    return std::make_shared<VLEntityZone>(propertyId, buildingId, floorId, entityId);
}

std::shared_ptr<VLEntityZone> VLEntityZone::initWithPropertyId_buildingId_floorId_entityId_mapDataType(
    int64_t propertyId, int64_t buildingId, int64_t floorId, int64_t entityId, int64_t mapDataType) {
    return std::make_shared<VLEntityZone>(propertyId, buildingId, floorId, entityId, mapDataType);
}

std::shared_ptr<VLEntityZone> VLEntityZone::initWithZone_entityId(const VLZone& zone, int64_t entityId) {
    return std::make_shared<VLEntityZone>(zone.propertyId(), zone.buildingId(), zone.floorId(), entityId);
}

std::optional<std::vector<int32_t>> VLEntityZone::landmarkEntityIds() const {
    // One load serves both the null test and the copy. The local pointer also keeps the list alive
    // if another thread replaces it meanwhile.
    const std::shared_ptr<const std::vector<int32_t>> ids = landmarkEntityIds_.load();
    if (!ids) return std::nullopt;
    return *ids;
}

void VLEntityZone::setLandmarkEntityIds(std::optional<std::vector<int32_t>> ids) {
    // An empty list is stored as a non-null pointer and so counts as present; only nullopt makes
    // the field absent again.
    landmarkEntityIds_.store(ids ? std::make_shared<const std::vector<int32_t>>(std::move(*ids)) : nullptr);
}

std::optional<std::string> VLEntityZone::nearbyLandmarkName() const {
    const std::shared_ptr<const std::string> name = nearbyLandmarkName_.load();
    if (!name) return std::nullopt;
    return *name;
}

void VLEntityZone::setNearbyLandmarkName(std::optional<std::string> name) {
    nearbyLandmarkName_.store(name ? std::make_shared<const std::string>(std::move(*name)) : nullptr);
}

std::shared_ptr<VLMercator> VLEntityZone::getLocation() const {
    const std::optional<int32_t> entityId = VLIdentifierRange::narrow(entityId_);
    if (!entityId) return nullptr;
    std::shared_ptr<VelnoraCpp::Entity> entity;
    // All three ids must be positive here, while getNearbyLandmarkIds looks at the building id
    // alone. With property 5, building 7 and floor 0, this method reads the property's data and
    // that one the building's.
    if (propertyId() > 0 && buildingId() > 0 && floorId() > 0) {
        if (const auto building = VLCachedMapData::buildingUi(buildingId()))
            entity = building->getEntity(*entityId);
    } else if (const auto property = VLCachedMapData::property(propertyId())) {
        entity = property->getEntity(*entityId);
    }
    if (!entity) return nullptr;
    if (const auto polygon = entity->getPolygon()) {
        const VelnoraCpp::Mercator& centroid = polygon->getCentroid();
        return VLMercator::initWithX_y_z(centroid.getX(), centroid.getY(), centroid.getZ());
    }
    if (const auto polyline = entity->getPolyline()) {
        // front() on an empty list is undefined, and the search ends here without trying the
        // entity's point.
        if (polyline->getPoints().empty()) return nullptr;
        const VelnoraCpp::Mercator& first = polyline->getPoints().front();
        return VLMercator::initWithX_y_z(first.getX(), first.getY(), first.getZ());
    }
    if (const auto point = entity->getPoint()) {
        return VLMercator::initWithX_y_z(point->getX(), point->getY(), point->getZ());
    }
    return nullptr;
}

void VLEntityZone::getNearbyLandmarkIds() {
    // A list that is present, even an empty one, stops the refill; setting the field to nullopt
    // allows another.
    if (propertyId() < 1 || landmarkEntityIds_.load() != nullptr) return;
    const std::optional<int32_t> entityId = VLIdentifierRange::narrow(entityId_);
    if (!entityId) return;
    if (buildingId() < 1) {
        if (const auto property = VLCachedMapData::property(propertyId())) {
            setLandmarkEntityIds(property->getNearbyLandmarkEntityIds(*entityId));
        }
    } else if (const auto building = VLCachedMapData::buildingUi(buildingId())) {
        setLandmarkEntityIds(building->getNearbyLandmarkEntityIds(*entityId));
    }
}

}  // namespace Velnora
