/*
 * Serves a building's display points from the point table taken out of its held display data. A
 * floor's list is read from that table, while a single point is requested again by building, floor
 * and point id, so only the list is tied to the table this view keeps.
 */
#include "bridge/data/VLBuildingPoints.h"

#include "bridge/data/VLMapDataParts.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/building/FloorPoints.h"

namespace Velnora {

namespace {

constexpr char kPointsFunction[] = "-[VLBuildingPoints pointsWithFloorId:]";

}  // namespace

std::shared_ptr<VLBuildingPoints> VLBuildingPoints::initWithBuildingId(int64_t buildingId) {
    auto part =
        VLMapDataParts::ofBuilding(buildingId, "-[VLBuildingPoints initWithBuildingId:]", "building points",
                                   [](const VelnoraCpp::BuildingDataUI& d) { return d.getBuildingPoints(); });
    return part ? std::make_shared<VLBuildingPoints>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapPoint> VLBuildingPoints::pointWithFloorId_pointId(int64_t floorId,
                                                                       int64_t pointId) const {
    // The building id comes from the table itself, so a view constructed directly from a table
    // works too.
    return VLMapPoint::initWithBuildingId_floorId_pointId(buildingId(), floorId, pointId);
}

std::optional<std::vector<std::shared_ptr<VLMapPoint>>> VLBuildingPoints::pointsWithFloorId(
    int64_t floorId) const {
    const auto floor = VLMapDataParts::floorEntry(buildingPoints_->getFloorPoints(), floorId, kPointsFunction,
                                                  "floor points");
    // A missing floor entry gives nullopt, which callers can tell from the empty list of a floor
    // that has an entry but no points.
    if (!floor) return std::nullopt;
    return VLMapDataParts::wrapAll<VLMapPoint>(floor->getPoints());
}

}  // namespace Velnora
