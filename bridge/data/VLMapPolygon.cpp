/*
 * Looks polygons and outlines up in property or building data already in memory, wraps them in
 * views, and converts their geometry into bridge points. Each factory logs and returns null at the
 * first stage that fails: the property or building first, then the polygon. Once a view exists,
 * its style and entity are found by a second lookup, keyed by the level and ids stored in the
 * polygon, so either can be null although the view itself is valid.
 */
#include "bridge/data/VLMapPolygon.h"

#include <optional>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLMercatorList.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/property/PropertyPolygons.h"

namespace Velnora {

namespace {

constexpr char kPropertyFunction[] = "-[VLMapPolygon initWithPropertyId:polygonId:]";
constexpr char kBoundingPropertyFunction[] = "-[VLMapPolygon initWithBoundingPropertyId:]";
constexpr char kBuildingFunction[] = "-[VLMapPolygon initWithBuildingId:floorId:polygonId:]";
constexpr char kBoundingBuildingFunction[] = "-[VLMapPolygon initWithBoundingBuildingId:]";
constexpr char kStyleFunction[] = "-[VLMapPolygon style]";

// Lets a failed lookup pass through as null, which keeps the constructor's rule that a view never
// holds a null polygon. The factories can therefore wrap first and test the view once, whether the
// id, the container or the polygon was absent.
std::shared_ptr<VLMapPolygon> wrap(std::shared_ptr<VelnoraCpp::MapPolygon> polygon) {
    return polygon ? std::make_shared<VLMapPolygon>(std::move(polygon)) : nullptr;
}

}  // namespace

std::shared_ptr<VLMapPolygon> VLMapPolygon::initWithPropertyId_polygonId(int64_t propertyId,
                                                                         int64_t polygonId) {
    // The helper gets the function name so that it can log missing data under it; a null result is
    // returned here without a second line.
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kPropertyFunction);
    if (!property) return nullptr;
    const std::optional<int32_t> id = VLIdentifierRange::narrow(polygonId);
    const auto polygons = property->getPropertyPolygons();
    auto view = wrap(id && polygons ? polygons->getPolygon(*id) : nullptr);
    if (!view) {
        VLBridgeServices::objcP(3, kPropertyFunction, "propertyId: %ld, polygonId: %ld, entity not found.",
                                static_cast<long>(propertyId), static_cast<long>(polygonId));
    }
    return view;
}

std::shared_ptr<VLMapPolygon> VLMapPolygon::initWithBoundingPropertyId(int64_t propertyId) {
    const auto property = VLCachedMapData::propertyOrLog(propertyId, kBoundingPropertyFunction);
    if (!property) return nullptr;
    const auto polygons = property->getPropertyPolygons();
    // No id is narrowed on this path, since the outline is asked for directly and not by polygon
    // id. A missing container and a missing outline end in the same log line.
    auto view = wrap(polygons ? polygons->getPropertyBoundary() : nullptr);
    if (!view) {
        VLBridgeServices::objcP(3, kBoundingPropertyFunction, "propertyId: %ld, entity not found.",
                                static_cast<long>(propertyId));
    }
    return view;
}

std::shared_ptr<VLMapPolygon> VLMapPolygon::initWithBuildingId_floorId_polygonId(int64_t buildingId,
                                                                                 int64_t floorId,
                                                                                 int64_t polygonId) {
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kBuildingFunction);
    if (!building) return nullptr;
    const std::optional<int32_t> floor = VLIdentifierRange::narrow(floorId);
    const std::optional<int32_t> id = VLIdentifierRange::narrow(polygonId);
    // Both ids must narrow before either is dereferenced. A rejected floor, a rejected polygon id
    // and a polygon that is not held all give the same line below, which names the building and
    // polygon but not the floor.
    auto view = wrap(floor && id ? building->getPolygon(*floor, *id) : nullptr);
    if (!view) {
        VLBridgeServices::objcP(3, kBuildingFunction, "buildingId: %ld, polygonId: %ld, entity not found.",
                                static_cast<long>(buildingId), static_cast<long>(polygonId));
    }
    return view;
}

std::shared_ptr<VLMapPolygon> VLMapPolygon::initWithBoundingBuildingId(int64_t buildingId) {
    const auto building = VLCachedMapData::buildingUiOrLog(buildingId, kBoundingBuildingFunction);
    if (!building) return nullptr;
    auto view = wrap(building->getBuildingBoundary());
    if (!view) {
        VLBridgeServices::objcP(3, kBoundingBuildingFunction, "buildingId: %ld, entity not found.",
                                static_cast<long>(buildingId));
    }
    return view;
}

int64_t VLMapPolygon::dataType() const {
    return static_cast<int64_t>(VLEnumConverter::convertFromMapDataType(polygon_->getMapDataType()));
}

std::vector<std::shared_ptr<VLMercator>> VLMapPolygon::boundries() const {
    return VLMercatorList::convertFrom(polygon_->getBoundary());
}

std::vector<std::vector<std::shared_ptr<VLMercator>>> VLMapPolygon::holes() const {
    std::vector<std::vector<std::shared_ptr<VLMercator>>> holes;
    // Reserves one slot per hole, so the outer list does not reallocate while it is filled. A
    // polygon with two holes gives two inner lists in the engine's order, and one without holes
    // gives an empty outer list.
    holes.reserve(polygon_->getHoles().size());
    for (const auto& hole : polygon_->getHoles()) holes.push_back(VLMercatorList::convertFrom(hole));
    return holes;
}

std::shared_ptr<VLMercator> VLMapPolygon::centroid() const {
    return VLPositionTypeConverter::convertFromMercator(polygon_->getCentroid());
}

std::shared_ptr<VLPolygonStyle> VLMapPolygon::style() const {
    // Chooses the lookup by the engine's raw level: property styles need two ids, building styles
    // also the floor. Level 0 is logged here; any other unlisted level returns null without a
    // line.
    switch (polygon_->getMapDataType()) {
        case 0:
            VLBridgeServices::objcP(3, kStyleFunction, "Map polygonId: %d data type is UNKNOWN.",
                                    polygon_->getPolygonId());
            return nullptr;
        case VelnoraCpp::MapDataLevel::kProperty:
            return VLPolygonStyle::initWithPropertyId_polygonId(propertyId(), polygonId());
        case VelnoraCpp::MapDataLevel::kBuilding:
            return VLPolygonStyle::initWithBuildingId_floorId_polygonId(buildingId(), floorId(), polygonId());
        default:
            return nullptr;
    }
}

std::shared_ptr<VLMapEntity> VLMapPolygon::entity() const {
    // Unlike style(), this switches on the converted level, so the enum cases are cast to match
    // the int64_t that dataType() returns. An unknown level gives null with no log line from here.
    // The building lookup needs no floor id, because entities are found by building and entity id
    // alone.
    switch (dataType()) {
        case static_cast<int64_t>(VLDataType::property):
            return VLMapEntity::initWithPropertyId_entityId(propertyId(), entityId());
        case static_cast<int64_t>(VLDataType::building):
            return VLMapEntity::initWithBuildingId_entityId(buildingId(), entityId());
        default:
            return nullptr;
    }
}

}  // namespace Velnora
