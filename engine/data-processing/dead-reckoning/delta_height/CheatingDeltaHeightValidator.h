#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/delta_height/IDeltaHeightValidator.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// The accelerometer's validator. It starts from the floor the engine currently believes the user is on
// (Current::floor_id) and accepts the nearest floor in the change's direction whose height the change
// covers within the fit factor, walking on while the change is tall enough for further floors. It uses
// neither positions nor transition paths, and reads map data only from memory.
//
// Threads: `setPropertyBuilding` and `validateFloorChange` may run on different threads at once.
class CheatingDeltaHeightValidator : public IDeltaHeightValidator {
  public:
    static constexpr char kLogTag[] = "CheatingDeltaHeightValidator:";
    // Height between floors (metres) until the building parameters give one.
    static constexpr float kDefaultFloorHeight = 5.0F;
    // Share of a floor height a change must reach to count as that floor.
    static constexpr float kFitFactor = 0.7F;

    CheatingDeltaHeightValidator() = default;
    ~CheatingDeltaHeightValidator() override = default;

    CheatingDeltaHeightValidator(const CheatingDeltaHeightValidator&) = delete;
    CheatingDeltaHeightValidator& operator=(const CheatingDeltaHeightValidator&) = delete;

    // Stores the ids and rebuilds the floor tables from the cached building data (nothing changes while
    // the building is not cached).
    void setPropertyBuilding(int32_t propertyId, int32_t buildingId) override;
    // A floor change from the current floor with one detail, or a change without details when the
    // current floor is not in the tables; nothing when the current floor is unknown (id 0 or below), the
    // change is shorter than 0.7 floor heights, or the walk leaves the building.
    std::optional<FloorChange> validateFloorChange(PossibleFloorChangeParams& params) override;
    std::string getLogTag() const override { return kLogTag; }

  private:
    void setFloorHeight(int32_t buildingId) VL_REQUIRES(mutex_);

    // `mutex_` guards the members below it: the building and the floor tables, replaced by
    // `setPropertyBuilding` and read by validations.
    mutable Mutex mutex_;
    int32_t propertyId_ VL_GUARDED_BY(mutex_) = -1;
    int32_t buildingId_ VL_GUARDED_BY(mutex_) = -1;
    FloorHeights floorHeightUp_ VL_GUARDED_BY(mutex_);
    FloorHeights floorHeightDown_ VL_GUARDED_BY(mutex_);
    FloorNumbers floorIdToNumber_ VL_GUARDED_BY(mutex_);
    FloorNumbers floorNumberToId_ VL_GUARDED_BY(mutex_);
    float floor_height_going_up_ VL_GUARDED_BY(mutex_) = kDefaultFloorHeight;
    float floor_height_going_down_ VL_GUARDED_BY(mutex_) = kDefaultFloorHeight;
    float floor_height_building_params_ VL_GUARDED_BY(mutex_) = kDefaultFloorHeight;
};

}  // namespace VelnoraCpp
