#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/building/BuildingJointObjects.h"

namespace VelnoraCpp {

// The common base of a building's display, positioning and calibration parts: `Queries` (BuildingDataUtils
// or one of its query surfaces) served from the part's joint objects, which it holds as the building
// data's (see BuildingJointObjects). Read only and lock-free once built, as BuildingDataUtils.
template <typename Queries>
class BuildingDataPart : public Queries, protected BuildingJointObjects {
  public:
    ~BuildingDataPart() override = default;

    // The id of the property the building belongs to (-1 when unknown).
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The data version the store reported.
    int32_t getVersion() const { return version_; }

    std::shared_ptr<BuildingInfo> getBuildingInfo() const override { return buildingInfo_; }
    std::shared_ptr<BuildingEntrances> getBuildingEntrances() const override { return buildingEntrances_; }
    std::shared_ptr<BuildingEntities> getBuildingEntities() const override { return buildingEntities_; }
    std::shared_ptr<MixedHexGrid> getMixedHexGrid() const override { return mixedHexGrid_; }
    std::shared_ptr<BuildingPolygons> getBuildingPolygons() const override { return buildingPolygons_; }
    std::shared_ptr<BuildingSpatialGrid> getBuildingSpatialGrid() const override {
        return buildingSpatialGrid_;
    }
    std::shared_ptr<BuildingNodes> getBuildingNodes() const override { return buildingNodes_; }
    std::shared_ptr<BuildingTransitions> getBuildingTransitions() const override {
        return buildingTransitions_;
    }

  protected:
    // Identifiers -1 and no objects.
    BuildingDataPart() = default;
    // The identifiers and joint objects of `jointObjects` (none when it is null).
    explicit BuildingDataPart(const BuildingJointObjects* jointObjects)
        : BuildingJointObjects(jointObjects) {}
};

}  // namespace VelnoraCpp
