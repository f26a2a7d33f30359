#pragma once

#include <cstdint>

#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingMagneticMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

// A building's magnetic map: one floor map per floor id, and whether the standard deviations stored with
// the reference values are valid. It is the parent of its floor maps and must not move.
//
// Built once when the building's positioning data is loaded and read-only afterwards; any thread may read it.
class BuildingMagneticMap {
  public:
    // Reads the ids, the flag and one floor map per entry (a repeated floor id keeps the later map).
    explicit BuildingMagneticMap(const PositioningProto::BuildingMagneticMap& message);
    BuildingMagneticMap(const BuildingMagneticMap&) = delete;
    BuildingMagneticMap& operator=(const BuildingMagneticMap&) = delete;
    virtual ~BuildingMagneticMap() = default;

    // The building's zone, as the message gives it.
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // Whether the per-hexagon standard deviations may be used by the matching.
    bool getIsSDValidInRawData() const { return isSDValidInRawData_; }
    // The floor maps by floor id.
    const HashMap<int32_t, LevelMagneticMap>& getLevelMagneticMap() const { return levelMagneticMap_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    bool isSDValidInRawData_;
    HashMap<int32_t, LevelMagneticMap> levelMagneticMap_;
};

}  // namespace VelnoraCpp
