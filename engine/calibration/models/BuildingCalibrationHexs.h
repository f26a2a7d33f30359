#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/calibration/models/FloorCalibrationHexs.h"
#include "engine/utils/data-structures/HashMap.h"

namespace CalibrationProto {
class BuildingCalibrationHexes;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// The calibration hexes of one building: one FloorCalibrationHexs per floor id, built from the stored
// calibration message (building data code 301) by the building data's calibration part. No lock: built on
// the map-data loading thread; later updates need the caller's exclusion from readers.
class BuildingCalibrationHexs {
  public:
    // The property id is `propertyId` (the message's own is not read); the building id is the message's.
    // One floor per `floorhexes` entry, in order; a repeated floor id replaces the earlier floor.
    BuildingCalibrationHexs(int32_t propertyId, const CalibrationProto::BuildingCalibrationHexes& message);
    BuildingCalibrationHexs(const BuildingCalibrationHexs&) = delete;
    BuildingCalibrationHexs& operator=(const BuildingCalibrationHexs&) = delete;
    virtual ~BuildingCalibrationHexs() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }

    // The floor's calibration hexes; null when the building has none for that floor.
    std::shared_ptr<FloorCalibrationHexs> getFloorCalibrationHexs(int32_t floorId) const {
        return floors_.get(floorId);
    }
    // Floor id to the floor's calibration hexes.
    const HashMap<int32_t, FloorCalibrationHexs>& getFloorCalibrationHexsMap() const { return floors_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, FloorCalibrationHexs> floors_;
};

}  // namespace VelnoraCpp
