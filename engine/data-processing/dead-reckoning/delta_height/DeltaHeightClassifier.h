#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Direction.h"
#include "engine/core/TransitionType.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/DeltaHeightType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/PossibleFloorChangeParams.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/TransitionTypeNode.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class BuildingInfo;
class BuildingNodes;
class BuildingTransitions;
class IDataFusionListeners;
class IDataProcessingListeners;
class IDataSourceListeners;

// Weighs, for a settled height change, how likely each kind of vertical transition (stairs, escalator,
// elevator, ramp) is on each floor of the current building. Three motion cues measured over the change
// (the height spread, the height per step and the vertical speed) are blended with the proximity of the
// user's position at the start of the change to the map transitions that lead the change's way.
//
// The classifier keeps its own history of step times and fused positions over the last two minutes of
// their own timestamps, fed by the step and positioning registries it joins in its constructor. It reads
// map data only from memory: a building that is not cached counts as missing.
//
// Threads: steps and positions are stored on the threads that deliver them, each history under its own
// reader-writer lock; the queries take the shared locks and may run on any thread (the delta-height
// controller calls them on its tracker's queue). `setPropertyBuilding` may come from any thread.
class DeltaHeightClassifier : public RealTimeStepListener, public PositioningListener {
  public:
    static constexpr char kLogTag[] = "DeltaHeightClassifier:";
    // How far back steps and positions are kept, Unix milliseconds.
    static constexpr int32_t kHistoryDurationMs = 120000;
    // Ring capacities, sized by the highest expected rates over the history (with a tenth to spare):
    // at most 5 steps and 10 fused positions a second.
    static constexpr int32_t kStepHistoryCapacity = 660;
    static constexpr int32_t kPositionHistoryCapacity = 1320;
    // The value of `transitionTypeToDeltaHeightType` for a map transition that is not vertical.
    static constexpr DeltaHeightType kNotVertical = static_cast<DeltaHeightType>(-1);

    // Registers for steps with the data-processing listeners and for fused positions with the
    // data-fusion listeners, each when given and not being destroyed. None of the three is owned; the
    // data-source listeners are only stored.
    DeltaHeightClassifier(IDataSourceListeners* dataSourceListeners,
                          IDataProcessingListeners* dataProcessingListeners,
                          IDataFusionListeners* dataFusionListeners);
    // Sets the being-destroyed flag first, then unregisters from both registries the same way.
    ~DeltaHeightClassifier() override;

    DeltaHeightClassifier(const DeltaHeightClassifier&) = delete;
    DeltaHeightClassifier& operator=(const DeltaHeightClassifier&) = delete;

    bool isBeingDestroyed() const override;
    // Appends the step's time and drops times more than the history older than it. A null step or one
    // with a non-finite time is ignored.
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    virtual std::string getLogTag() const;
    // Appends a copy of the position and drops positions more than the history older than it. A null
    // position or one with a non-finite point or time is ignored.
    void onPositionChange(std::shared_ptr<const IPosition> position) override;

    // The building used by every later map lookup; the histories are kept.
    void setPropertyBuilding(int32_t propertyId, int32_t buildingId);

    // The number of stored step times t with start <= t <= end, walking from the oldest and stopping at
    // the first later one.
    int32_t getNumSteps(double start, double end) const;
    // A copy of the stored position closest in time to `t`, or null when none is stored: the first
    // position at or after `t`, or the one before it when that is at least as close (ties go to the
    // earlier one); the newest when none is at or after `t`.
    std::shared_ptr<Position> getClosestPosition(double t) const;
    // Whether the positions closest to the start and to the end lie inside the hex grids of their floors
    // (hex type neither 0 nor 1000). False when a position, the building data, a grid, its collection or
    // a hex cube is missing.
    bool isStartEndPositionValid(double start, double end) const;
    // Per floor of the building, the proximity weight of each transition type: for the floor's
    // transitions leading in `direction`, the largest of 1 within the accuracy of the position closest
    // to `t` and exp(−(d − a) / a) beyond it. Floors without such transitions hold zeros; empty when map
    // data is missing.
    FloorDeltaHeightTypeWeights getWeightByTransitionTypeProximity(double t, Direction direction) const;
    // The vertical transitions of the building that leave `floorId` in `direction` (reversible ones
    // also from their end floor), each with its node on that floor. A transition to a floor unknown to
    // the building info is kept whatever its direction.
    std::vector<TransitionTypeNode> getFloorTransitions(
        const std::shared_ptr<BuildingInfo>& buildingInfo,
        const std::shared_ptr<BuildingTransitions>& transitions, const std::shared_ptr<BuildingNodes>& nodes,
        Direction direction, int32_t floorId) const;
    // The per-floor transition-type weights of a settled change, each floor's weights summing to 1:
    // {−1: {UNDEFINED: 1}} for a change below 1 m; empty when the change cannot be classified (positions
    // outside the grid or missing, map data missing, no duration, a non-finite height).
    FloorDeltaHeightTypeWeights determineDeltaHeightType(const StableHeightChangeEvent& event) const;

    // Motion weights in [0, 1]: the mean of a step-height term, a speed term and a height-spread term.
    // heightStd and avgStepHeight in metres, speed in vertical metres per second.
    static float getStairsWeight(float heightStd, float avgStepHeight, float speed);
    static float getEscalatorWeight(float heightStd, float avgStepHeight, float speed);
    static float getElevatorWeight(float heightStd, float avgStepHeight, float speed);
    static float getRampWeight(float heightStd, float avgStepHeight, float speed);
    // The speed and height-spread curves of a type, in [0, 1]; 0 for UNDEFINED, unknown types and NaN.
    static float getWeightBySpeed(DeltaHeightType type, float speed);
    static float getWeightByHeightStd(DeltaHeightType type, float heightStd);
    // Map transition type to delta-height type: 20 stairs, 30 escalator, 40 elevator, 100 ramp; any
    // other value kNotVertical (−1).
    static DeltaHeightType transitionTypeToDeltaHeightType(TransitionType type);
    // "UNDEFINED", "STAIRS", "ESCALATOR", "ELEVATOR", "RAMP"; "UNDEFINED" for any other value.
    static std::string deltaHeightTypeToString(DeltaHeightType type);
    // {STAIRS: 1, ESCALATOR: 1, ELEVATOR: 1, RAMP: 1}.
    static DeltaHeightTypeWeights uniformDeltaHeightTypeWeights();

  private:
    // Stored only.
    [[maybe_unused]] IDataSourceListeners* dataSourceListeners_;
    IDataProcessingListeners* dataProcessingListeners_;
    IDataFusionListeners* dataFusionListeners_;
    [[maybe_unused]] std::atomic<int32_t> propertyId_{-1};
    std::atomic<int32_t> buildingId_{-1};
    // Each holder's lock guards its ring; oldest first, trimmed to the history on every append.
    ThreadSafe<CircularBuffer<double>> stepTimestamps_;
    ThreadSafe<CircularBuffer<Position>> positions_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
