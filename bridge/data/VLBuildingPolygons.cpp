#include "bridge/data/VLBuildingPolygons.h"

#include "bridge/data/VLMapDataParts.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/utils/helpers/MathCalc.h"

namespace Velnora {

namespace {

constexpr char kFloorPolygonsFunction[] = "-[VLBuildingPolygons floorPolygonsWithFloorId:]";
constexpr char kFloorBoundaryFunction[] = "-[VLBuildingPolygons floorBoundary:]";

// The engine point of the bridge point's x and y (z 0): containment looks only at x and y.
VelnoraCpp::Mercator planePoint(const VLMercator& point) {
    return VelnoraCpp::Mercator(point.x(), point.y(), 0.0);
}

}  // namespace

std::shared_ptr<VLBuildingPolygons> VLBuildingPolygons::initWithBuildingId(int64_t buildingId) {
    auto part = VLMapDataParts::ofBuilding(
        buildingId, "-[VLBuildingPolygons initWithBuildingId:]", "building polygons",
        [](const VelnoraCpp::BuildingDataUI& d) { return d.getBuildingPolygons(); });
    return part ? std::make_shared<VLBuildingPolygons>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapPolygon> VLBuildingPolygons::polygonWithFloorId_polygonId(int64_t floorId,
                                                                               int64_t polygonId) const {
    return VLMapPolygon::initWithBuildingId_floorId_polygonId(buildingId(), floorId, polygonId);
}

// The floor's polygons are wrapped as this table holds them. Looking each one up again by building,
// floor and polygon id would search the floor's entity polygons before its outlines, so an outline that
// shares its id with an entity polygon would come back as that entity polygon.
std::optional<std::vector<std::shared_ptr<VLMapPolygon>>> VLBuildingPolygons::floorPolygonsWithFloorId(
    int64_t floorId) const {
    const auto floor = VLMapDataParts::floorEntry(buildingPolygons_->getFloorPolygonsMap(), floorId,
                                                  kFloorPolygonsFunction, "floor polygons");
    if (!floor) return std::nullopt;
    return VLMapDataParts::wrapAll<VLMapPolygon>(floor->getPolygonMap());
}

std::optional<std::vector<std::shared_ptr<VLMapPolygon>>> VLBuildingPolygons::floorBoundary(
    int64_t floorId) const {
    const auto floor = VLMapDataParts::floorEntry(buildingPolygons_->getFloorPolygonsMap(), floorId,
                                                  kFloorBoundaryFunction, "floor polygons");
    if (!floor) return std::nullopt;
    return VLMapDataParts::wrapAll<VLMapPolygon>(floor->getBoundaryMap());
}

// The outline lies on no floor and is in no floor's table, so it cannot be found again by floor and id:
// it is wrapped as held.
std::shared_ptr<VLMapPolygon> VLBuildingPolygons::buildingBoundary() const {
    const auto& boundary = buildingPolygons_->getBuildingBoundary();
    return boundary ? std::make_shared<VLMapPolygon>(boundary) : nullptr;
}

std::shared_ptr<VLMapPolygon> VLBuildingPolygons::boundingPolygon() const {
    return VLMapPolygon::initWithBoundingBuildingId(buildingId());
}

bool VLBuildingPolygons::isPointInBuildingBoundary(const VLMercator& point) const {
    const auto& boundary = buildingPolygons_->getBuildingBoundary();
    return boundary && boundary->isPointInPolygon(VelnoraCpp::Mercator(point.x(), point.y(), point.z()));
}

bool VLBuildingPolygons::isPointInsideBuilding(const VLMercator& point) const {
    const auto& boundary = buildingPolygons_->getBuildingBoundary();
    return boundary && VelnoraCpp::MathCalc::pointInPolygon(planePoint(point), boundary->getBoundary());
}

bool VLBuildingPolygons::isPoint_insideFloor(const VLMercator& point, int64_t floorId) const {
    const std::optional<int32_t> id = VLIdentifierRange::narrow(floorId);
    const auto floor = id ? buildingPolygons_->getFloorPolygonsMap().get(*id) : nullptr;
    if (!floor) return false;
    const VelnoraCpp::Mercator at = planePoint(point);
    for (const auto& [polygonId, boundary] : floor->getBoundaryMap()) {
        if (boundary && VelnoraCpp::MathCalc::pointInPolygon(at, boundary->getBoundary())) return true;
    }
    return false;
}

}  // namespace Velnora
