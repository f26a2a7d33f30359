#pragma once

// A list view of the display polylines of one building, floor by floor, as the map-data manager holds
// them in memory. Creation takes the polyline table from the building's held display data once and keeps
// it alive for as long as the view lives. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/data/VLMapPolyline.h"
#include "engine/map-data/models/building/BuildingPolylines.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingPolylines : public PlatformObject {
  public:
    explicit VLBuildingPolylines(std::shared_ptr<VelnoraCpp::BuildingPolylines> buildingPolylines)
        : buildingPolylines_(std::move(buildingPolylines)) {}
    ~VLBuildingPolylines() override = default;

    // The held building's polyline table; null, after an error line, when the data or the table is
    // missing.
    static std::shared_ptr<VLBuildingPolylines> initWithBuildingId(int64_t buildingId);

    const std::shared_ptr<VelnoraCpp::BuildingPolylines>& buildingPolylines() const {
        return buildingPolylines_;
    }

    // The polyline as the manager holds it (VLMapPolyline::initWithBuildingId_floorId_polylineId), or null.
    std::shared_ptr<VLMapPolyline> polylineWithFloorId_polylineId(int64_t floorId, int64_t polylineId) const;
    // One view per polyline of the floor, in the floor's (unspecified) order; nothing, after an error
    // line, when the table has no entry for the floor.
    std::optional<std::vector<std::shared_ptr<VLMapPolyline>>> polylinesWithFloorId(int64_t floorId) const;

  private:
    const std::shared_ptr<VelnoraCpp::BuildingPolylines> buildingPolylines_;
};

}  // namespace Velnora
