/*
 * Estimates, for each floor of the building, how likely a height change was made by stairs,
 * escalator, elevator or ramp. Step and position callbacks fill two histories that are trimmed by
 * time, and determineDeltaHeightType() queries them for the time span of an event. It blends two
 * kinds of evidence: how near a fitting transition lies to the position at the start, and how well
 * step height, speed and height spread match each type. For changes of a metre or more the result
 * is empty unless setPropertyBuilding() has named a building whose data is cached.
 */
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightClassifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Design: the two histories are the only state shared between threads besides the building ids, which
// are atomics. `stepTimestamps_` and `positions_` are each guarded by their ThreadSafe holder's lock:
// appends and trims hold it exclusively (`sync`), queries share it (`read`). No query holds both locks
// at once, so there is no lock order. Map data is held only for the length of one query.

namespace VelnoraCpp {

namespace {

// The four transition types in the order the classification blends them.
constexpr std::array<DeltaHeightType, 4> kVerticalTypes = {
    DeltaHeightType::STAIRS, DeltaHeightType::ESCALATOR, DeltaHeightType::ELEVATOR, DeltaHeightType::RAMP};

// A change below this height (metres) is no floor change.
constexpr float kMinFloorChangeHeight = 1.0F;
// Step height (metres) that splits walking transitions (stairs, ramps) from riding ones (elevators).
constexpr float kMaxWalkingStepHeight = 0.5F;
// Blend of the proximity and motion weights.
constexpr float kProximityShare = 0.3F;
// The two shares add up to 1, so blending two weights from 0 to 1 stays within that range.
constexpr float kMotionShare = 0.7F;
// The three motion terms count equally, which keeps their sum between 0 and 1.
constexpr float kOneThird = 1.0F / 3.0F;
// The floor number of a floor missing from the building info.
constexpr int32_t kUnknownFloorNumber = -1000;

// The shape shared by the speed and height-spread curves: a rising line for elevators, a falling one for
// ramps, and triangles peaking at the type's value for stairs and escalators, clamped to [0, 1].
struct Curve {
    // The elevator line is 0 at low and 1 at high, and the ramp line runs the other way. The peaks
    // must lie strictly between the feet of the triangles, or a division by zero would follow.
    float low;
    float high;
    float peakStairs;
    float peakEscalator;

    // Example with the speed curve at 0.1 m/s: the range is 0.17 and the feet are at 0.0375 and
    // 0.2925. Stairs get 0.0625 / 0.1225 = 0.51, escalators 0.0625 / 0.1725 = 0.36, elevators 0.02
    // / 0.17 = 0.12 and ramps 0.15 / 0.17 = 0.88.
    float weight(DeltaHeightType type, float x) const {
        const float range = high - low;
        // The triangles reach a quarter of the range beyond low and high, so stairs and escalators
        // still keep some weight at those two points.
        const float margin = range / 4.0F;
        float w = 0.0F;
        switch (type) {
            case DeltaHeightType::ELEVATOR:
                w = (x - low) / range;
                break;
            case DeltaHeightType::RAMP:
                w = (high - x) / range;
                break;
            case DeltaHeightType::STAIRS:
            case DeltaHeightType::ESCALATOR: {
                const float peak = type == DeltaHeightType::STAIRS ? peakStairs : peakEscalator;
                const float lowFoot = low - margin;
                const float highFoot = high + margin;
                // Both sides give 1 at the peak, so the curve has no jump there.
                w = x <= peak ? (x - lowFoot) / (peak - lowFoot) : (highFoot - x) / (highFoot - peak);
                break;
            }
            default:
                return 0.0F;
        }
        // NaN compares false both ways and becomes 0.
        if (!(w > 0.0F)) return 0.0F;
        return std::min(w, 1.0F);
    }
};

// Vertical speed, metres per second.
constexpr Curve kSpeedCurve{0.08F, 0.25F, 0.16F, 0.21F};
// Height spread over the change, metres.
constexpr Curve kHeightStdCurve{0.145F, 0.339F, 0.25F, 0.3F};

// Averages the three motion terms. The step-height term is passed in because each type judges the
// step height differently, while speed and spread share one curve shape.
float motionWeight(float stepHeightTerm, DeltaHeightType type, float heightStd, float speed) {
    return kOneThird * (stepHeightTerm + DeltaHeightClassifier::getWeightBySpeed(type, speed) +
                        DeltaHeightClassifier::getWeightByHeightStd(type, heightStd));
}

// The weight of a transition node `distance` map metres from a position of accuracy radius `accuracy`
// (map metres): 1 within the accuracy, decaying exponentially beyond it. An accuracy of zero (or not a
// number) keeps only a node exactly at the position.
float proximityWeight(float distance, float accuracy) {
    if (!(accuracy > 0.0F) || !std::isfinite(accuracy)) {
        return distance <= 0.0F ? 1.0F : 0.0F;
    }
    if (distance <= accuracy) return 1.0F;
    // The decay starts from 1 at the edge of the accuracy radius, so there is no jump. With an
    // accuracy of 10, a distance of 20 gives exp(-1) = 0.37 and a distance of 30 gives 0.14.
    const float w = std::exp(-(distance - accuracy) / accuracy);
    // A distance that is NaN fails the comparison above and ends up here as 0.
    return std::isfinite(w) ? w : 0.0F;
}

// All four types are present from the start, so a floor without transitions still has a full set
// of entries.
DeltaHeightTypeWeights zeroWeights() {
    DeltaHeightTypeWeights weights;
    for (DeltaHeightType type : kVerticalTypes) weights[type] = 0.0F;
    return weights;
}

}  // namespace

DeltaHeightClassifier::DeltaHeightClassifier(IDataSourceListeners* dataSourceListeners,
                                             IDataProcessingListeners* dataProcessingListeners,
                                             IDataFusionListeners* dataFusionListeners)
    : dataSourceListeners_(dataSourceListeners),
      dataProcessingListeners_(dataProcessingListeners),
      dataFusionListeners_(dataFusionListeners),
      stepTimestamps_(CircularBuffer<double>(kStepHistoryCapacity)),
      positions_(CircularBuffer<Position>(kPositionHistoryCapacity)) {
    // Registration is the last step because callbacks may arrive from then on, and the histories
    // they write to are already built. Each listener bundle is optional; without it the matching
    // history stays empty.
    if (dataProcessingListeners_ != nullptr && !dataProcessingListeners_->isBeingDestroyed()) {
        dataProcessingListeners_->registerStepListener(this);
    }
    if (dataFusionListeners_ != nullptr && !dataFusionListeners_->isBeingDestroyed()) {
        dataFusionListeners_->registerPositioningListener(this);
    }
}

DeltaHeightClassifier::~DeltaHeightClassifier() {
    // The flag is set before unregistering, so that a caller who checks isBeingDestroyed() sees it
    // while the object is still registered.
    beingDestroyed_ = true;
    if (dataProcessingListeners_ != nullptr && !dataProcessingListeners_->isBeingDestroyed()) {
        dataProcessingListeners_->unRegisterStepListener(this);
    }
    if (dataFusionListeners_ != nullptr && !dataFusionListeners_->isBeingDestroyed()) {
        dataFusionListeners_->unRegisterPositioningListener(this);
    }
}

bool DeltaHeightClassifier::isBeingDestroyed() const { return beingDestroyed_; }

std::string DeltaHeightClassifier::getLogTag() const { return kLogTag; }

void DeltaHeightClassifier::onRealTimeStep(std::shared_ptr<const Step> step) {
    // A time that is NaN would make the trimming comparison false once it reached either end of
    // the ring, and old steps would no longer be removed by age.
    if (step == nullptr || !std::isfinite(step->unixTime_ms)) return;
    const double time = step->unixTime_ms;
    stepTimestamps_.sync([&] {
        CircularBuffer<double>& ring = stepTimestamps_.getMutable();
        // Age is measured against the newest step and not against the clock, so old steps stay
        // until another step arrives.
        ring.add(time);
        while (!ring.empty() && ring.back() - ring.front() > kHistoryDurationMs) ring.pop_front();
    });
}

void DeltaHeightClassifier::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr || !std::isfinite(position->getX()) || !std::isfinite(position->getY()) ||
        !std::isfinite(position->getTimestamp())) {
        return;
    }
    // The copy is made before the lock is taken, which keeps the exclusive section down to the
    // append and the trim.
    const Position copy = Position::clone(*position);
    positions_.sync([&] {
        CircularBuffer<Position>& ring = positions_.getMutable();
        ring.add(copy);
        ring.filterOutOldValuesByTime(kHistoryDurationMs, copy.getTimestamp());
    });
}

// Queries look up the map data by id each time they run, so storing the ids is all that a change
// of building needs here.
void DeltaHeightClassifier::setPropertyBuilding(int32_t propertyId, int32_t buildingId) {
    propertyId_ = propertyId;
    buildingId_ = buildingId;
}

// Both ends count: for steps at 1000, 1500, 2000 and 2500 ms, the span from 1500 to 2000 gives 2.
int32_t DeltaHeightClassifier::getNumSteps(double start, double end) const {
    int32_t count = 0;
    stepTimestamps_.read([&](const CircularBuffer<double>& ring) {
        for (double t : ring) {
            // Stopping early relies on the steps being stored in ascending time.
            if (t > end) break;
            if (t >= start) ++count;
        }
    });
    return count;
}

// Returns a copy, so the caller can use it after the lock is released; null means that no position
// is stored. A time outside the history gets the first or last position, however far away that is.
std::shared_ptr<Position> DeltaHeightClassifier::getClosestPosition(double t) const {
    std::shared_ptr<Position> closest;
    positions_.read([&](const CircularBuffer<Position>& ring) {
        if (ring.empty()) return;
        // The search expects ascending times and finds the first position at or after t; only that
        // one and its predecessor can be the closest.
        const auto candidate = std::find_if(
            ring.begin(), ring.end(), [t](const Position& position) { return position.getTimestamp() >= t; });
        if (candidate == ring.end()) {
            closest = std::make_shared<Position>(ring.back());
        } else if (candidate == ring.begin()) {
            closest = std::make_shared<Position>(*candidate);
        } else {
            const Position& earlier = *(candidate - 1);
            // A tie goes to the earlier position. With positions at 1000 and 2000 ms, 1500 picks
            // the first and 1600 the second.
            const bool earlierIsCloser = t - earlier.getTimestamp() <= candidate->getTimestamp() - t;
            closest = std::make_shared<Position>(earlierIsCloser ? earlier : *candidate);
        }
    });
    return closest;
}

// Accepts an event only when the positions nearest to its start and its end both lie on indoor
// hexes. Missing positions, map data, grids or cubes count as invalid, so an event that cannot be
// checked is not classified.
bool DeltaHeightClassifier::isStartEndPositionValid(double start, double end) const {
    const std::shared_ptr<Position> startPosition = getClosestPosition(start);
    const std::shared_ptr<Position> endPosition = getClosestPosition(end);
    if (startPosition == nullptr || endPosition == nullptr) return false;
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId_);
    if (data == nullptr) return false;

    // The hex type of the position's point on its floor; nothing when a grid, collection or cube is missing.
    const auto hexTypeAt = [&data](const Position& position) -> std::optional<HexOccupancyType> {
        const std::shared_ptr<LevelMixedHexGrid> grid = data->getLevelMixedHexGrid(position.getFloorId());
        if (grid == nullptr || grid->getCollection() == nullptr) return std::nullopt;
        const std::shared_ptr<MixedHexCube> cube =
            grid->getCollection()->convertPointToMixedHexCube(position);
        if (cube == nullptr) return std::nullopt;
        return grid->getHexType(*cube);
    };
    // An unset hex is treated like an outdoor one, so a point without a known use does not pass as
    // indoors.
    const auto isOutside = [](HexOccupancyType type) {
        return type == HexOccupancyType::Unset || type == HexOccupancyType::Outdoor1000;
    };

    const std::optional<HexOccupancyType> startType = hexTypeAt(*startPosition);
    if (!startType.has_value()) return false;
    if (isOutside(*startType)) {
        debugLog.d("%s the start location is outside", kLogTag);
        return false;
    }
    const std::optional<HexOccupancyType> endType = hexTypeAt(*endPosition);
    if (!endType.has_value()) return false;
    if (isOutside(*endType)) {
        debugLog.d("%s the end location is outside", kLogTag);
        return false;
    }
    return true;
}

// Gives an empty result when map data is missing, but zero weights for each described floor when
// only the position is missing. The caller ends up with no floors in both cases.
FloorDeltaHeightTypeWeights DeltaHeightClassifier::getWeightByTransitionTypeProximity(
    double t, Direction direction) const {
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId_);
    if (data == nullptr) return {};
    const std::shared_ptr<BuildingTransitions> transitions = data->getBuildingTransitions();
    const std::shared_ptr<BuildingNodes> nodes = data->getBuildingNodes();
    // The cached building's own description, so that nothing is loaded here.
    const std::shared_ptr<BuildingInfo> buildingInfo = data->getBuildingInfo();
    if (transitions == nullptr || nodes == nullptr || buildingInfo == nullptr) return {};

    FloorDeltaHeightTypeWeights result;
    for (const auto& [floorId, floorInfo] : buildingInfo->getFloorInfoMap()) {
        if (floorInfo != nullptr) result[floorId] = zeroWeights();
    }
    const std::shared_ptr<Position> position = getClosestPosition(t);
    if (position == nullptr) return result;
    const float accuracy = position->getMercatorAccuracy();

    // Each described floor is compared with the same position, not only the floor that the
    // position is on.
    for (auto& [floorId, weights] : result) {
        const std::vector<TransitionTypeNode> floorNodes =
            getFloorTransitions(buildingInfo, transitions, nodes, direction, floorId);
        // The floor keeps its zero weights, and determineDeltaHeightType() later leaves it out.
        if (floorNodes.empty()) continue;
        DeltaHeightTypeWeights nearest = zeroWeights();
        for (const TransitionTypeNode& node : floorNodes) {
            const float w = proximityWeight(MathCalc::distance(node.node, *position), accuracy);
            float& best = nearest[node.type];
            // The best node of a type counts instead of the sum, so several staircases do not
            // outweigh one elevator by number alone. Stairs at 1.0 and 0.37 give 1.0.
            best = std::max(best, w);
        }
        weights = std::move(nearest);
    }
    return result;
}

// Collects the transitions that can be entered on the given floor and lead in the given direction,
// each with the node on that floor.
std::vector<TransitionTypeNode> DeltaHeightClassifier::getFloorTransitions(
    const std::shared_ptr<BuildingInfo>& buildingInfo,
    const std::shared_ptr<BuildingTransitions>& transitions, const std::shared_ptr<BuildingNodes>& nodes,
    Direction direction, int32_t floorId) const {
    std::vector<TransitionTypeNode> result;
    if (buildingInfo == nullptr || transitions == nullptr || nodes == nullptr) return result;
    const HashMap<int32_t, FloorInfo>& floors = buildingInfo->getFloorInfoMap();
    const std::shared_ptr<FloorInfo> floor = floors.get(floorId);
    const int32_t floorNumber = floor != nullptr ? floor->getFloorNumber() : kUnknownFloorNumber;

    for (const auto& [transitionId, transition] : transitions->getTransitions()) {
        if (transition == nullptr) continue;
        int32_t otherFloorId = 0;
        int32_t nodeId = 0;
        if (transition->getStartFloorId() == floorId) {
            otherFloorId = transition->getEndFloorId();
            // The node is the one on this floor, where the user would enter. A reversible
            // transition is also entered at its end node, so the two branches swap which end is
            // near and which is far.
            nodeId = transition->getStartNodeId();
        } else if (transition->isReversible() && transition->getEndFloorId() == floorId) {
            otherFloorId = transition->getStartFloorId();
            nodeId = transition->getEndNodeId();
        } else {
            continue;
        }
        const std::shared_ptr<FloorInfo> otherFloor = floors.get(otherFloorId);
        // If the other floor is not described, its direction cannot be told, and the transition is
        // kept for both directions.
        if (otherFloor != nullptr) {
            // A transition between floors of equal number counts as leading up.
            const Direction transitionDirection =
                otherFloor->getFloorNumber() < floorNumber ? DIRECTION_DOWN : DIRECTION_UP;
            if (transitionDirection != direction) continue;
        }
        const std::shared_ptr<Node> node = nodes->getNode(nodeId);
        if (node == nullptr) continue;
        const DeltaHeightType type =
            transitionTypeToDeltaHeightType(static_cast<TransitionType>(transition->getTransitionType()));
        // Types that are not vertical must be dropped, as they would otherwise add entries beyond
        // the four blended types.
        if (type == kNotVertical) continue;
        result.emplace_back(type, *node);
    }
    return result;
}

FloorDeltaHeightTypeWeights DeltaHeightClassifier::determineDeltaHeightType(
    const StableHeightChangeEvent& event) const {
    const float deltaHeight = event.deltaHeight;
    const float heightStd = event.heightStd;
    const double t0 = event.startTime;
    const double t1 = event.endTime;
    // The height spread is not checked here, because the curves turn a NaN into a weight of 0.
    if (!std::isfinite(deltaHeight) || !std::isfinite(t0) || !std::isfinite(t1)) return {};
    const float absDeltaHeight = std::fabs(deltaHeight);
    if (absDeltaHeight < kMinFloorChangeHeight) {
        // The pseudo floor -1 with full UNDEFINED weight says that this was no floor change,
        // whereas an empty result says that nothing could be determined.
        return {{-1, {{DeltaHeightType::UNDEFINED, 1.0F}}}};
    }
    // A change that takes no time has no speed; nothing is derived from it.
    const float duration = static_cast<float>(t1 - t0) * 0.001F;
    // Event times are in milliseconds and speeds in metres per second: 3 m in 15000 ms is 0.2 m/s.
    // An end before the start is rejected here too.
    if (!(duration > 0.0F)) return {};
    if (!isStartEndPositionValid(t0, t1)) return {};

    const Direction direction = deltaHeight > 0.0F ? DIRECTION_UP : DIRECTION_DOWN;
    // The position at the start is used because the nodes being compared are the ones where a
    // transition is entered.
    const FloorDeltaHeightTypeWeights proximity = getWeightByTransitionTypeProximity(t0, direction);
    const int32_t steps = getNumSteps(t0, t1);
    // Without steps the whole change counts as one step, which avoids a division by zero and
    // favours riding: 3 m is above the 0.5 m limit, while 3 m over 18 steps is 0.17 m and favours
    // walking.
    const float avgStepHeight = steps >= 1 ? absDeltaHeight / static_cast<float>(steps) : absDeltaHeight;
    const float speed = absDeltaHeight / duration;
    debugLog.v("%s determineDeltaHeightType delta_height_std = %.3f, avg_step_height = %.3f, speed = %.3f",
               kLogTag, heightStd, avgStepHeight, speed);

    // Motion does not depend on the floor, so these weights are computed once and reused for each
    // floor below.
    DeltaHeightTypeWeights motion;
    motion[DeltaHeightType::STAIRS] = getStairsWeight(heightStd, avgStepHeight, speed);
    motion[DeltaHeightType::ELEVATOR] = getElevatorWeight(heightStd, avgStepHeight, speed);
    motion[DeltaHeightType::ESCALATOR] = getEscalatorWeight(heightStd, avgStepHeight, speed);
    motion[DeltaHeightType::RAMP] = getRampWeight(heightStd, avgStepHeight, speed);
    debugLog.v(
        "%s determineDeltaHeightType w_stairs: %.3f, w_escalator: %.3f, w_elevator: %.3f, w_ramp: %.3f",
        kLogTag, motion[DeltaHeightType::STAIRS], motion[DeltaHeightType::ESCALATOR],
        motion[DeltaHeightType::ELEVATOR], motion[DeltaHeightType::RAMP]);

    FloorDeltaHeightTypeWeights result;
    for (const auto& [floorId, floorProximity] : proximity) {
        DeltaHeightTypeWeights blended;
        float sum = 0.0F;
        for (DeltaHeightType type : kVerticalTypes) {
            const auto found = floorProximity.find(type);
            float p = found != floorProximity.end() ? found->second : 0.0F;
            // Proximity acts as a gate: a type with no weight on this floor stays at 0 however
            // well the motion fits. Otherwise a proximity of 0.5 and a motion weight of 0.8 blend
            // to 0.15 + 0.56 = 0.71.
            if (p > 0.0F) {
                p = kProximityShare * p + kMotionShare * motion[type];
                sum += p;
            }
            blended[type] = p;
        }
        // Skipping the floor avoids dividing by zero, and it also keeps floors without any nearby
        // transition out of the result.
        if (sum == 0.0F) continue;
        // Scales the weights of a floor to add up to 1: 0.6 and 0.2 become 0.75 and 0.25. Weights
        // are therefore comparable within a floor, not between floors.
        for (auto& [type, weight] : blended) weight /= sum;
        result[floorId] = std::move(blended);
    }
    return result;
}

// Example: 3 m in 20 s over 18 steps with a spread of 0.25 m. The step term is 1, the speed of
// 0.15 m/s gives 0.92 and the spread gives 1, so the weight is about 0.97.
float DeltaHeightClassifier::getStairsWeight(float heightStd, float avgStepHeight, float speed) {
    return motionWeight(avgStepHeight <= kMaxWalkingStepHeight ? 1.0F : 0.0F, DeltaHeightType::STAIRS,
                        heightStd, speed);
}

// People may stand or walk on an escalator, so the step height says nothing and its term is fixed
// at 1. The weight therefore does not fall below a third.
float DeltaHeightClassifier::getEscalatorWeight(float heightStd, float /*avgStepHeight*/, float speed) {
    return motionWeight(1.0F, DeltaHeightType::ESCALATOR, heightStd, speed);
}

// The step test is the reverse of the one for stairs. For the same 3 m example the step term is 0,
// the speed gives 0.41 and the spread 0.54, about 0.32 in all.
float DeltaHeightClassifier::getElevatorWeight(float heightStd, float avgStepHeight, float speed) {
    return motionWeight(avgStepHeight > kMaxWalkingStepHeight ? 1.0F : 0.0F, DeltaHeightType::ELEVATOR,
                        heightStd, speed);
}

// Ramps share the step test with stairs, so only speed and spread separate the two; slow changes
// with a small spread favour the ramp.
float DeltaHeightClassifier::getRampWeight(float heightStd, float avgStepHeight, float speed) {
    return motionWeight(avgStepHeight <= kMaxWalkingStepHeight ? 1.0F : 0.0F, DeltaHeightType::RAMP,
                        heightStd, speed);
}

float DeltaHeightClassifier::getWeightBySpeed(DeltaHeightType type, float speed) {
    return kSpeedCurve.weight(type, speed);
}

float DeltaHeightClassifier::getWeightByHeightStd(DeltaHeightType type, float heightStd) {
    return kHeightStdCurve.weight(type, heightStd);
}

DeltaHeightType DeltaHeightClassifier::transitionTypeToDeltaHeightType(TransitionType type) {
    // The floor-change types carry the same values as the four vertical delta-height types.
    const FloorChangeType floorChangeType = FloorChangeDetail::getFloorChangeType(type);
    if (floorChangeType == FloorChangeType::STABILIZED) return kNotVertical;
    // The cast works only as long as both enums keep equal values for these types, so a change to
    // one has to be made in the other.
    return static_cast<DeltaHeightType>(floorChangeType);
}

std::string DeltaHeightClassifier::deltaHeightTypeToString(DeltaHeightType type) {
    switch (type) {
        case DeltaHeightType::STAIRS:
            return "STAIRS";
        case DeltaHeightType::ESCALATOR:
            return "ESCALATOR";
        case DeltaHeightType::ELEVATOR:
            return "ELEVATOR";
        case DeltaHeightType::RAMP:
            return "RAMP";
        default:
            return "UNDEFINED";
    }
}

// Each type gets 1, so the weights add up to 4 and are not scaled to 1 like those of
// determineDeltaHeightType().
DeltaHeightTypeWeights DeltaHeightClassifier::uniformDeltaHeightTypeWeights() {
    DeltaHeightTypeWeights weights;
    for (DeltaHeightType type : kVerticalTypes) weights[type] = 1.0F;
    return weights;
}

}  // namespace VelnoraCpp
