#pragma once

// A list view of the display points of one building, floor by floor, as the map-data manager holds them
// in memory. Creation takes the point table from the building's held display data once and keeps it alive
// for as long as the view lives. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/data/VLMapPoint.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingPoints : public PlatformObject {
  public:
    explicit VLBuildingPoints(std::shared_ptr<VelnoraCpp::BuildingPoints> buildingPoints)
        : buildingPoints_(std::move(buildingPoints)) {}
    ~VLBuildingPoints() override = default;

    // The held building's point table; null, after an error line, when the data or the table is missing.
    static std::shared_ptr<VLBuildingPoints> initWithBuildingId(int64_t buildingId);

    const std::shared_ptr<VelnoraCpp::BuildingPoints>& buildingPoints() const { return buildingPoints_; }

    int64_t propertyId() const { return buildingPoints_->getPropertyId(); }
    int64_t buildingId() const { return buildingPoints_->getBuildingId(); }
    // The point as the manager holds it (VLMapPoint::initWithBuildingId_floorId_pointId), or null.
    std::shared_ptr<VLMapPoint> pointWithFloorId_pointId(int64_t floorId, int64_t pointId) const;
    // One view per point of the floor, in the floor's (unspecified) order; nothing, after an error line,
    // when the table has no entry for the floor.
    std::optional<std::vector<std::shared_ptr<VLMapPoint>>> pointsWithFloorId(int64_t floorId) const;

  private:
    const std::shared_ptr<VelnoraCpp::BuildingPoints> buildingPoints_;
};

}  // namespace Velnora
