#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/building/BuildingDataUtils.h"

namespace VelnoraCpp {

// The display part of a building's map data: what the host's map shows and routing needs. Complete when
// built and only read afterwards; shared through shared pointers by the map-data manager and its callers.
//
// This form carries the building's identifiers, its description and its entities; the construction from
// the host store's messages, with the building's other collections, joins it with the map-data loading.
class BuildingDataUI : public BuildingDataUtils {
  public:
    ~BuildingDataUI() override = default;

    // The id of the property the building belongs to (-1 when unknown).
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The data version the store reported.
    int32_t getVersion() const { return version_; }

    std::shared_ptr<BuildingInfo> getBuildingInfo() const override { return buildingInfo_; }

  protected:
    // Identifiers and version -1, no description and no entities.
    BuildingDataUI() = default;

    std::shared_ptr<const HashMap<int32_t, Entity>> getBuildingEntityMap() const override {
        return entityMap_;
    }

    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    int32_t version_ = -1;
    std::shared_ptr<BuildingInfo> buildingInfo_;
    // The building's entities by entity id; null when the data has no entity list.
    std::shared_ptr<HashMap<int32_t, Entity>> entityMap_;
};

}  // namespace VelnoraCpp
