#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class PropertyInfo;

// The description of one building of a property, with its floors. Built by its property's description
// and read-only afterwards; it keeps a non-owning pointer to its property, which must outlive it.
//
// This form carries the building's identifiers and its floors; the reading of the description JSON,
// with the building's name, centroid and positioning modes, joins it with the map-data loading.
class BuildingInfo : public IZone {
  public:
    // A building of `parent` (may be null) with the identifier `buildingId` and no floors.
    BuildingInfo(const PropertyInfo* parent, int32_t buildingId);
    ~BuildingInfo() override = default;

    // The parent property's id, -1 without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override { return buildingId_; }
    // A building is not on one floor: always -1.
    int32_t getFloorId() const override { return -1; }

    // The building's floors by floor id; `get` of an unknown id gives null.
    const HashMap<int32_t, FloorInfo>& getFloorInfoMap() const { return floorInfoMap_; }

  protected:
    const PropertyInfo* parent_;
    int32_t buildingId_;
    HashMap<int32_t, FloorInfo> floorInfoMap_;
};

}  // namespace VelnoraCpp
