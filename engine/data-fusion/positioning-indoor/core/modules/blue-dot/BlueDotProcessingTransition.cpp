/*
 * Keeps the dot on a transition's node while the user changes floor. The constructor looks for the
 * nearest node of a transition that leads in the given direction; processFloorChange then learns
 * from events where the transition comes out or when the change has ended. checkForStateChange
 * holds mode 2 until an estimate's floor or the time ends it, and places the dot before choosing
 * mode 1 or 0. A null position_ means that the search found no node, and makes the next state
 * check leave.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingTransition.h"

#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// The floor number of a floor id; empty when the building does not describe that floor, so that a
// transition to an undescribed floor leads in no direction.
std::optional<int32_t> floorNumber(const BuildingInfo& info, int32_t floorId) {
    const std::shared_ptr<FloorInfo> floor = info.getFloorInfoMap().get(floorId);
    if (!floor) return std::nullopt;
    return floor->getFloorNumber();
}

// Whether going from floor `from` to floor `to` is a move in `direction`.
bool leadsIn(FloorChange::Direction direction, const BuildingInfo& info, int32_t from, int32_t to) {
    const std::optional<int32_t> fromNumber = floorNumber(info, from);
    const std::optional<int32_t> toNumber = floorNumber(info, to);
    if (!fromNumber || !toNumber) return false;
    // Numbers give the order of floors, not ids: going from id 40 with number 1 to id 12 with
    // number 2 is a move up.
    if (direction == FloorChange::UP) return *toNumber > *fromNumber;
    if (direction == FloorChange::DOWN) return *toNumber < *fromNumber;
    return false;
}

// The building's snap-to-transition distance in map metres.
float snapDistance(const BuildingParams& params) {
    // Scaled because it is compared with distances between map points: 4 real metres at a factor
    // of 1.5 are 6 map metres.
    return params.getFloorDetectParams().getSnapToTransitionDistanceMeters() *
           Current::real_to_map_scf.load();
}

}  // namespace

// Leaves the dot on the chosen node, null, or as a copy of `position` when map data for the search
// is missing. Until an end is reported, end_time_ms_ is the start plus the longest duration, 60 s,
// so with the 10 s exit timeout the mode can last 70 s.
BlueDotProcessingTransition::BlueDotProcessingTransition(const IPosition& position,
                                                         std::shared_ptr<const PathUpdateEvent> event,
                                                         FloorChange::Direction direction)
    : BlueDotProcessing(position, std::move(event)),
      direction_(direction),
      start_time_ms_(TimeHelper::unixTime_ms()),
      end_time_ms_(start_time_ms_ + static_cast<double>(transition_max_duration_ms_)) {
    debugLog.v("%s constructor", kLogTag);
    debugLog.v("BlueDotManager: processing state change -> %s", kLogTag);

    const std::shared_ptr<BuildingDataPos> building =
        MapDataManager::getInstance()->getCachedBuildingDataPos(position_ ? position_->getBuildingId() : -1);
    const std::shared_ptr<BuildingInfo> info = building ? building->getBuildingInfo() : nullptr;
    const std::shared_ptr<BuildingTransitions> transitions =
        building ? building->getBuildingTransitions() : nullptr;
    const std::shared_ptr<BuildingParams> params = building ? building->getBuildingParams() : nullptr;
    if (!position_ || !info || !transitions || !params) return;

    const int32_t floorId = position_->getFloorId();
    const float snap = snapDistance(*params);
    float bestDistance = Constants::MAX_FLOAT;
    int32_t bestNodeId = -1;
    // Shared by both searches below, so a property transition wins only when it is nearer than the
    // best building node. On equal distances the first node stays.
    auto consider = [&](int32_t nodeId) {
        const std::shared_ptr<Node> node = building->getNode(nodeId);
        if (!node) return;
        const float distance = MathCalc::distance(*position_, *node);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestNodeId = nodeId;
        }
    };

    for (const auto& [id, transition] : transitions->getTransitions()) {
        if (!transition) continue;
        // A transition can be entered at its start, or at its end if it is reversible. Going up
        // from floor number 2, a reversible transition from 3 to 2 offers its end node, since its
        // far side is higher.
        if (transition->getStartFloorId() == floorId) {
            if (leadsIn(direction_, *info, floorId, transition->getEndFloorId()))
                consider(transition->getStartNodeId());
        } else if (transition->isReversible() && transition->getEndFloorId() == floorId) {
            if (leadsIn(direction_, *info, floorId, transition->getStartFloorId()))
                consider(transition->getEndNodeId());
        }
    }

    if (bestNodeId < 0 || bestDistance > snap) {
        const std::shared_ptr<PropertyData> property =
            MapDataManager::getInstance()->getCachedPropertyData(position_->getPropertyId());
        const std::shared_ptr<PropertyTransitions> propertyTransitions =
            property ? property->getPropertyTransitions() : nullptr;
        if (!propertyTransitions) return;
        // Property transitions count in either direction: their floors are not the building's.
        for (const auto& [id, transition] : propertyTransitions->getTransitionMap()) {
            if (!transition || transition->getDeltaHeight() == 0.0F ||
                !transition->isValidTransitionFromFloorId(floorId)) {
                continue;
            }
            consider(transition->getStartFloorId() == floorId ? transition->getStartNodeId()
                                                              : transition->getEndNodeId());
        }
    }

    if (bestNodeId > 0 && bestDistance < snap) {
        const std::shared_ptr<Node> node = building->getNode(bestNodeId);
        if (node)
            position_ = std::make_shared<Position>(*node, transition_node_accuracy_, position.getTimestamp());
        return;
    }
    // Makes checkForStateChange leave the mode on its next call.
    position_ = nullptr;
}

void BlueDotProcessingTransition::processStep(std::shared_ptr<const Step> /*step*/) {}

// Estimates do not move the dot here; they act through checkForStateChange, which tests their
// floor and time.
void BlueDotProcessingTransition::processPositionUpdate(const std::shared_ptr<IPosition>& /*position*/) {}

void BlueDotProcessingTransition::processFloorChange(const FloorChange& floorChange) {
    const std::shared_ptr<FloorChangeDetail> first =
        floorChange.details.empty() ? nullptr : floorChange.details[0];
    const FloorChangeType maxType = first ? first->getMaximalTransitionType() : FloorChangeType::STABILIZED;
    // An event without details counts as stabilised. Its endTime replaces the provisional end, so
    // the exit timeout runs from there: a start at 1000000 and an end at 1025000 log 25 seconds,
    // and the mode gives up from 1035000 on.
    if (floorChange.direction == FloorChange::NO_CHANGE && maxType == FloorChangeType::STABILIZED) {
        end_time_ms_ = floorChange.endTime;
        debugLog.v("%s Transition Ended after %d seconds", kLogTag,
                   truncateToInt32((end_time_ms_ - start_time_ms_) * 0.001));
        return;
    }
    if (!position_ || position_->getFloorId() <= 0) return;
    const std::shared_ptr<BuildingDataPos> building =
        MapDataManager::getInstance()->getCachedBuildingDataPos(position_->getBuildingId());
    const std::shared_ptr<BuildingTransitions> transitions =
        building ? building->getBuildingTransitions() : nullptr;
    const std::shared_ptr<BuildingParams> params = building ? building->getBuildingParams() : nullptr;
    if (!transitions || !params) return;

    const int32_t floorId = position_->getFloorId();
    Prob bestProb(0.0);
    int32_t targetFloor = -1;
    int32_t bestTransitionId = -1;
    float bestDistance = Constants::MAX_FLOAT;
    for (const std::shared_ptr<FloorChangeDetail>& detail : floorChange.details) {
        // A detail must begin on the dot's floor and be strictly more probable than the last one
        // accepted, so the target floor ends as that of the most probable such detail, the first
        // among equals.
        if (!detail || detail->fromFloorId != floorId || !(detail->prob > bestProb)) continue;
        bestProb = detail->prob;
        targetFloor = detail->toFloorId;
        const int32_t type = FloorChangeDetail::getTransitionType(detail->getMaximalTransitionType());
        // The best distance carries over between details: a closer transition of a less probable
        // detail stays best.
        for (const auto& [id, transition] : transitions->getTransitions()) {
            if (!transition || transition->getTransitionType() != type) continue;
            int32_t candidate = -1;
            // Both floors must match here, while the constructor has just a direction to go by.
            // The candidate is the node on the dot's floor; -1 means the transition does not join
            // the two floors.
            if (transition->getStartFloorId() == floorId && transition->getEndFloorId() == targetFloor) {
                candidate = transition->getStartNodeId();
            } else if (transition->isReversible() && transition->getEndFloorId() == floorId &&
                       transition->getStartFloorId() == targetFloor) {
                candidate = transition->getEndNodeId();
            }
            const std::shared_ptr<Node> node = candidate < 0 ? nullptr : building->getNode(candidate);
            if (!node) continue;
            const float distance = MathCalc::distance(*position_, *node);
            if (distance < bestDistance) {
                bestTransitionId = id;
                bestDistance = distance;
            }
        }
    }
    if (targetFloor <= 0 || bestTransitionId <= 0 || !(bestDistance < snapDistance(*params))) return;
    const std::shared_ptr<Transition> transition = transitions->getTransitions().get(bestTransitionId);
    if (!transition) return;
    // The exit is the end away from the dot's floor: a reversible transition from floor 5 to 6,
    // taken from 6, comes out at its start node.
    const int32_t exitNodeId =
        transition->getStartFloorId() == floorId ? transition->getEndNodeId() : transition->getStartNodeId();
    const std::shared_ptr<Node> exitNode = building->getNode(exitNodeId);
    // An event that returns before this line leaves an exit found earlier in place.
    if (exitNode) next_floor_zone_ = std::make_shared<MercatorZone>(*exitNode);
}

int32_t BlueDotProcessingTransition::checkForStateChange(const IPosition& position, bool checkAccuracy,
                                                         bool floorChangeValid) {
    const double t = position.getTimestamp();
    // While the end lies in the future the difference is negative, so time does not force an exit.
    // An estimate 9 s after the end can still stay; one 10 s after it leaves.
    const bool stay =
        t - end_time_ms_ < static_cast<double>(transition_exit_timeout_ms_) && position_ && floorChangeValid;
    if (stay) {
        if (isStateValid(*position_, position, next_floor_zone_)) {
            debugLog.v("%s Remaining in State: %d seconds", kLogTag,
                       truncateToInt32((t - start_time_ms_) * 0.001));
            return 2;
        }
        // The test above failed, so with an exit known the estimate is on the exit's floor. The
        // dot goes to the exit itself, not to the estimate.
        if (next_floor_zone_) {
            position_ = std::make_shared<Position>(*next_floor_zone_, next_floor_accuracy_, t);
            debugLog.v("%s Exiting State: Reached Next Floor", kLogTag);
            // The exit's accuracy is a fixed value, not a measured one, so the distance to the
            // path alone decides between modes 1 and 0.
            checkAccuracy = false;
        } else {
            position_ = Position::clonePtr(position);
        }
    } else {
        // Logged before position_ is replaced, since the label depends on whether it was null.
        debugLog.v("%s Exiting State: %s", kLogTag, position_ ? "Timed Out" : "Invalid Start");
        position_ = Position::clonePtr(position);
    }
    // Each branch that gets here has set the dot, so it is not null. The last argument is false
    // because leaving mode 2 must meet the conditions for entering mode 1, where a coarse fix does
    // not pass.
    return BlueDotProcessingPredictive::isStateValid(path_, *position_, checkAccuracy, path_idx_,
                                                     predictive_motion_th_, false)
               ? 1
               : 0;
}

// Once the exit is known, a floor passed on the way does not end the mode: with the dot on floor
// 11 and the exit on 13, estimates on 11 and 12 stay and one on 13 leaves. Without an exit, 12
// leaves too.
bool BlueDotProcessingTransition::isStateValid(const IPosition& dot, const IPosition& position,
                                               const std::shared_ptr<MercatorZone>& nextFloorZone) {
    if (dot.getFloorId() == position.getFloorId()) return true;
    if (!nextFloorZone) return false;
    return position.getFloorId() != nextFloorZone->getFloorId();
}

}  // namespace VelnoraCpp
