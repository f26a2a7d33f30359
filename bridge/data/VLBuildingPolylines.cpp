/*
 * Serves a building's display polylines from the table taken out of its held display data. Listing
 * a floor finds its entry in that table and wraps the entry's polylines; asking for one polyline
 * bypasses the table's contents and uses only its building id.
 */
#include "bridge/data/VLBuildingPolylines.h"

#include "bridge/data/VLMapDataParts.h"
#include "engine/map-data/models/building/FloorPolylines.h"

namespace Velnora {

std::shared_ptr<VLBuildingPolylines> VLBuildingPolylines::initWithBuildingId(int64_t buildingId) {
    auto part = VLMapDataParts::ofBuilding(
        buildingId, "-[VLBuildingPolylines initWithBuildingId:]", "building polylines",
        [](const VelnoraCpp::BuildingDataUI& d) { return d.getBuildingPolylines(); });
    return part ? std::make_shared<VLBuildingPolylines>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapPolyline> VLBuildingPolylines::polylineWithFloorId_polylineId(int64_t floorId,
                                                                                   int64_t polylineId) const {
    // The id is read straight from the table, as this view has no buildingId() accessor of its
    // own.
    return VLMapPolyline::initWithBuildingId_floorId_polylineId(buildingPolylines_->getBuildingId(), floorId,
                                                                polylineId);
}

std::optional<std::vector<std::shared_ptr<VLMapPolyline>>> VLBuildingPolylines::polylinesWithFloorId(
    int64_t floorId) const {
    const auto floor =
        VLMapDataParts::floorEntry(buildingPolylines_->getFloorLines(), floorId,
                                   "-[VLBuildingPolylines polylinesWithFloorId:]", "floor polylines");
    // floor must be tested before getPolylines() is called on it; floorEntry has been given the
    // function name and label for the error line.
    if (!floor) return std::nullopt;
    return VLMapDataParts::wrapAll<VLMapPolyline>(floor->getPolylines());
}

}  // namespace Velnora
