#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/delta_height/IDeltaHeightValidator.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class BuildingDataPos;

// The barometric validator. Every floor of the building that the classification weighs is tried as the
// start floor: the measured height is walked floor by floor through the heights between the floors,
// each start floor gets the probability of how well the height fits the floor it reaches, and a
// candidate survives only when the map has a transition path between the two floors within 20 m of the
// user. The path searches run on the caller and the engine's shared pool (WorkerPool) and all
// finish before the answer.
//
// An elevator ride is judged only once the user has walked 5 steps after it or 15 s have passed since
// it ended. Both are measured on the sample clock: the step count comes with the event, and the time
// since the end is taken against the latest sample time from `setLatestSampleTimeSource` (the event's
// end when no source is set), never against the wall clock, so replayed data validates as live data.
//
// Threads: `setPropertyBuilding` (which may block while the building data loads) and
// `validateFloorChange` may run on different threads at once.
class DeltaHeightValidator : public IDeltaHeightValidator {
  public:
    static constexpr char kLogTag[] = "DeltaHeightValidator:";
    // Height between floors (metres) when neither the building parameters nor a transition give one.
    static constexpr float kDefaultFloorHeight = 5.0F;
    // Fit factor and acceptance threshold.
    static constexpr float kMinProbability = 0.7F;
    static constexpr int32_t kMinStepsAfterElevator = 5;
    // How long after an elevator ride it is judged without steps, milliseconds.
    static constexpr double kElevatorWaitMs = 15000.0;
    // Largest distance (real metres) between the user and the ends of a transition path.
    static constexpr float kMaxPathDistance = 20.0F;

    DeltaHeightValidator() = default;
    ~DeltaHeightValidator() override = default;

    DeltaHeightValidator(const DeltaHeightValidator&) = delete;
    DeltaHeightValidator& operator=(const DeltaHeightValidator&) = delete;

    // Loads the building's positioning data (MapDataManager::getOrDownloadBuildingDataPos, which blocks
    // until done), keeps it and rebuilds the floor tables from it.
    void setPropertyBuilding(int32_t propertyId, int32_t buildingId) override;
    // The floor change with one detail per start floor that fits the height with a probability above 0
    // and has a transition path; nothing when both positions are null, no candidate fits, the best fit
    // is below 0.7 or no candidate has a path.
    std::optional<FloorChange> validateFloorChange(PossibleFloorChangeParams& params) override;
    std::string getLogTag() const override { return kLogTag; }

    // The latest sample time (Unix milliseconds of the sample clock) the elevator rule measures against.
    // Called on the validating thread; it must stay callable while the validator lives.
    void setLatestSampleTimeSource(std::function<double()> latestSampleTime);

    // The height from the floor to the next floor up (direction > 0) or down; 0 when the floor has none.
    float getNextFloorTransitionHeight(int32_t direction, int32_t floorId) const;
    // The transition path from one floor to the other that starts nearest to the start position or ends
    // nearest to the end position, within 20 real metres; `out` is left unchanged when none qualifies or
    // the building has no transitions.
    void getMostProbableTransition(int32_t fromFloorId, int32_t toFloorId, const Position& startPosition,
                                   const Position& endPosition,
                                   const std::shared_ptr<BuildingDataPos>& buildingDataPos,
                                   TransitionSequence& out) const;

  private:
    // Rebuilds the floor tables from `buildingDataPos_`; the tables stay as they are when the data, its
    // parameters, info or transitions are missing.
    void setFloorHeight() VL_REQUIRES(mutex_);
    void setFloorNumberToIdRelations() VL_REQUIRES(mutex_);
    float nextFloorHeightLocked(int32_t direction, int32_t floorId) const VL_REQUIRES(mutex_);
    // Walks |dh| from the detail's start floor and returns the fit probability; moves the detail's
    // destination to the floor reached.
    float walkFloors(FloorChangeDetail& detail, int32_t direction, float absDeltaHeight) const
        VL_REQUIRES(mutex_);
    // Finds every candidate's transition path on the shared pool and returns copies of the candidates that
    // have one, in the candidates' order.
    std::vector<std::shared_ptr<FloorChangeDetail>> findTransitionPaths(
        const std::vector<std::shared_ptr<FloorChangeDetail>>& candidates, const Position& startPosition,
        const Position& endPosition, const std::shared_ptr<BuildingDataPos>& buildingDataPos) const;

    // `mutex_` guards the members below it: the building, its data and the floor tables, replaced by
    // `setPropertyBuilding` and read by validations.
    mutable Mutex mutex_;
    int32_t propertyId_ VL_GUARDED_BY(mutex_) = -1;
    int32_t buildingId_ VL_GUARDED_BY(mutex_) = -1;
    std::shared_ptr<BuildingDataPos> buildingDataPos_ VL_GUARDED_BY(mutex_);
    FloorHeights floorHeightUp_ VL_GUARDED_BY(mutex_);
    FloorHeights floorHeightDown_ VL_GUARDED_BY(mutex_);
    FloorNumbers floorIdToNumber_ VL_GUARDED_BY(mutex_);
    FloorNumbers floorNumberToId_ VL_GUARDED_BY(mutex_);
    float defaultFloorHeight_ VL_GUARDED_BY(mutex_) = kDefaultFloorHeight;
    std::function<double()> latestSampleTime_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
