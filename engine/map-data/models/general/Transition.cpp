/*
 * Builds a transition from its map-data message, answers how it can be entered or left, and
 * searches for chains of transitions between two zones. The constructor fills the fields once, and
 * the queries only read them. Directional queries share one rule: the stored direction is tested
 * first, and the reverse counts only when the transition is reversible. The two sequence searches
 * choose the first transitions and leave the chaining to TransitionSequence, which follows the
 * sorted nearby lists, while updateTransitionSequence here follows the links held by the nodes.
 */
#include "engine/map-data/models/general/Transition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Common.h"
#include "engine/core/TransitionType.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// Narrows a message double to float without undefined behaviour: values beyond the float range become
// infinities of their sign, NaN stays NaN.
float narrowToFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The nearby list of one floor in ascending distance. Entries whose distance is NaN go last, in no
// particular order: they compare with nothing, and a sort over them would not be well defined.
Transition::NearbyTransitionList readNearbyList(
    const PositioningProto::FloorNearestTransitionDistance& message) {
    Transition::NearbyTransitionList list;
    list.reserve(static_cast<size_t>(message.nearbytransitions_size()));
    for (const auto& pair : message.nearbytransitions()) list.emplace_back(pair.key(), pair.value());
    // Distances (5, NaN, 2) become (5, 2 | NaN) here, with `numbered` at the bar, and (2, 5, NaN)
    // after the sort, which stops at that point. Entries with equal distances may end up in either
    // order.
    const auto numbered =
        std::partition(list.begin(), list.end(),
                       [](const Transition::NearbyTransition& entry) { return !std::isnan(entry.second); });
    std::sort(list.begin(), numbered, Transition::compareNearbyTransitions);
    return list;
}

}  // namespace

// Zone parts are tested for presence because an absent protobuf field reads as its default, which
// could not be told from a stored id of that value. Node ids get no such test.
Transition::Transition(const PositioningProto::Transition& message, int32_t transitionId)
    : mapDataType_(Common::convertMapDataType(message.datatype())),
      transitionId_(transitionId),
      transitionType_(Common::convertTransition(message.transitiontype())),
      deltaHeight_(narrowToFloat(message.deltaheight())),
      startZone_(message.has_startpropertyid() ? message.startpropertyid() : -1,
                 message.has_startbuildingid() ? message.startbuildingid() : -1,
                 message.has_startfloorid() ? message.startfloorid() : -1),
      startNodeId_(message.startnodeid()),
      endZone_(message.has_endpropertyid() ? message.endpropertyid() : -1,
               message.has_endbuildingid() ? message.endbuildingid() : -1,
               message.has_endfloorid() ? message.endfloorid() : -1),
      endNodeId_(message.endnodeid()),
      reversible_(message.reversible()),
      accessible_(message.accessible()),
      restricted_(message.restricted()) {
    for (const auto& floorEntry : message.floornearbytransitions()) {
        auto list = std::make_shared<NearbyTransitionList>(readNearbyList(floorEntry.value()));
        // Leaving out empty lists means a stored list has at least one entry, so a lookup for a
        // floor without neighbours gives null rather than an empty list.
        if (!list->empty()) floorNearbyTransitions_.set(floorEntry.key(), std::move(list));
    }
}

std::optional<Transition::NearbyTransitionList> Transition::getNearbyTransitionsByFloorId(
    int32_t floorId) const {
    const std::shared_ptr<NearbyTransitionList> list = floorNearbyTransitions_.get(floorId);
    if (list == nullptr) return std::nullopt;
    // The list is copied because the stored one is shared with copies of this transition; the
    // caller may reorder its own freely.
    return *list;
}

// For a link from A to B, asking with A gives B, and asking with B gives A only when reversible.
// If both ends equal `zone`, the stored direction wins.
std::optional<Zone> Transition::getToZone(const IZone& zone) const {
    if (startZone_ == zone) return endZone_;
    if (reversible_ && endZone_ == zone) return startZone_;
    return std::nullopt;
}

std::optional<Zone> Transition::getFromZone(const IZone& zone) const {
    if (endZone_ == zone) return startZone_;
    if (reversible_ && startZone_ == zone) return endZone_;
    return std::nullopt;
}

// Uses the same tests in the same order as getToZone, so the node and the zone they return belong
// to the same end.
int32_t Transition::getToNodeId(const IZone& zone) const {
    if (startZone_ == zone) return endNodeId_;
    if (reversible_ && endZone_ == zone) return startNodeId_;
    return -1;
}

int32_t Transition::getFromNodeId(const IZone& zone) const {
    if (endZone_ == zone) return startNodeId_;
    if (reversible_ && startZone_ == zone) return endNodeId_;
    return -1;
}

// Ignores reversibility, so it also gives a node for a zone the transition cannot be taken from. A
// caller that cares about direction must check isValidTransitionFromZone first, as
// getTransitionSequencesNearLocation does.
int32_t Transition::getNodeIdByZone(const IZone& zone) const {
    if (endZone_ == zone) return endNodeId_;
    if (startZone_ == zone) return startNodeId_;
    return -1;
}

// True exactly when getToZone has a value for `zone`.
bool Transition::isValidTransitionFromZone(const IZone& zone) const {
    return startZone_ == zone || (reversible_ && endZone_ == zone);
}

bool Transition::isValidTransitionToZone(const IZone& zone) const {
    return endZone_ == zone || (reversible_ && startZone_ == zone);
}

bool Transition::isValidTransitionFromFloorId(int32_t floorId) const {
    return getStartFloorId() == floorId || (reversible_ && getEndFloorId() == floorId);
}

bool Transition::isValidTransitionToFloorId(int32_t floorId) const {
    return getEndFloorId() == floorId || (reversible_ && getStartFloorId() == floorId);
}

// Both ids must match in the same direction: a reversible link from floor 3 to floor 4 accepts (3,
// 4) and (4, 3), but not (3, 3).
bool Transition::isValidTransitionForFloorIds(int32_t departureFloorId, int32_t destinationFloorId) const {
    return (getStartFloorId() == departureFloorId && getEndFloorId() == destinationFloorId) ||
           (reversible_ && getEndFloorId() == departureFloorId && getStartFloorId() == destinationFloorId);
}

bool Transition::isValidTransitionForBuildingIds(int32_t departureBuildingId,
                                                 int32_t destinationBuildingId) const {
    return (getStartBuildingId() == departureBuildingId && getEndBuildingId() == destinationBuildingId) ||
           (reversible_ && getEndBuildingId() == departureBuildingId &&
            getStartBuildingId() == destinationBuildingId);
}

std::shared_ptr<BuildingEntrance> Transition::getBuildingEntrance() const {
    if (transitionType_ != ENTRANCE_EXIT_TYPE) return nullptr;
    // One end may carry no building id, which reads as -1. Start -1 and end 42 give 42; if neither
    // end has a positive id, the next test returns null.
    const int32_t buildingId = getStartBuildingId() >= 1 ? getStartBuildingId() : getEndBuildingId();
    if (buildingId <= 0) return nullptr;
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getCachedBuildingDataUi(buildingId);
    if (building == nullptr) return nullptr;
    // The start node may be absent from this building's data or have no entrance; either case
    // falls through to the end node.
    if (const std::shared_ptr<Node> start = building->getNode(startNodeId_); start != nullptr) {
        if (std::shared_ptr<BuildingEntrance> entrance = start->getEntrance(); entrance != nullptr) {
            return entrance;
        }
    }
    const std::shared_ptr<Node> end = building->getNode(endNodeId_);
    return end == nullptr ? nullptr : end->getEntrance();
}

std::vector<TransitionSequence> Transition::getTransitionSequences(
    const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
    const HashMap<int32_t, FloorInfo>& floorInfoMap, const IZone& departureZone,
    const IZone& destinationZone) {
    std::vector<TransitionSequence> sequences;
    // Each first transition adds at most one sequence, so the result never has more entries than
    // the map.
    for (const auto& [id, transition] : transitionMap) {
        if (transition == nullptr) continue;
        std::vector<TransitionSequence> found = TransitionSequence::getTransitionSequences(
            transitionMap, nodeMap, floorInfoMap, departureZone, destinationZone, transition);
        sequences.insert(sequences.end(), found.begin(), found.end());
    }
    return sequences;
}

// The distance test is a negated comparison, so a NaN distance or limit rejects the transition.
// With `maxDistance` 10, a node 10.9 m away passes and one 11 m away does not.
std::vector<TransitionSequence> Transition::getTransitionSequencesNearLocation(
    const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
    const HashMap<int32_t, FloorInfo>& floorInfoMap, const IZone& departureZone, const IZone& destinationZone,
    const IMercator& location, float maxDistance) {
    std::vector<TransitionSequence> sequences;
    for (const auto& [id, transition] : transitionMap) {
        if (transition == nullptr || !transition->isValidTransitionFromZone(departureZone)) continue;
        const int32_t nodeId = transition->getNodeIdByZone(departureZone);
        if (nodeId < 0) continue;
        const std::shared_ptr<Node> node = nodeMap.get(nodeId);
        if (node == nullptr) continue;
        // Whole metres: a node 10.9 m away counts as 10 m.
        if (!(std::floor(MathCalc::distance(location, *node)) <= maxDistance)) continue;
        std::vector<TransitionSequence> found = TransitionSequence::getTransitionSequences(
            transitionMap, nodeMap, floorInfoMap, departureZone, destinationZone, transition);
        sequences.insert(sequences.end(), found.begin(), found.end());
    }
    return sequences;
}

// Depth-first search that returns the first chain found, which need not be the shortest. The id of
// the transition passed in is not added to the visited set here, so a caller that wants it kept
// out of all later hops must put it into `visitedIds`.
bool Transition::updateTransitionSequence(const HashMap<int32_t, Transition>& transitionMap,
                                          const HashMap<int32_t, Node>& nodeMap, const IZone& currentZone,
                                          const IZone& destinationZone,
                                          const std::shared_ptr<Transition>& transition,
                                          const std::unordered_set<int32_t>& visitedIds,
                                          std::vector<std::shared_ptr<Transition>>* chain) {
    if (transition == nullptr || chain == nullptr || !transition->isValidTransitionFromZone(currentZone)) {
        return false;
    }
    if (transition->isValidTransitionToZone(destinationZone)) {
        chain->push_back(transition);
        return true;
    }
    const std::shared_ptr<Node> startNode = nodeMap.get(transition->getStartNodeId());
    const std::shared_ptr<Node> endNode = nodeMap.get(transition->getEndNodeId());
    if (startNode == nullptr || endNode == nullptr) return false;
    std::shared_ptr<Node> arrival;
    // Reversibility needs no test here: the check at the top lets a match on the end zone alone
    // through only when the transition is reversible.
    if (transition->getStartZone() == currentZone) {
        arrival = endNode;
    } else if (transition->getEndZone() == currentZone) {
        arrival = startNode;
    } else {
        return false;
    }
    for (const int32_t id : arrival->getLinkedTransitionIds()) {
        if (id == transition->getTransitionId() || visitedIds.count(id) > 0) continue;
        // Each branch gets its own copy, so ids tried inside a failed branch stay available to its
        // siblings, while no id added along one path can recur on it.
        std::unordered_set<int32_t> visited = visitedIds;
        visited.insert(id);
        const std::shared_ptr<Transition> next = transitionMap.get(id);
        if (next == nullptr) continue;
        // The deeper hops collect into a separate list, so a failed branch leaves `chain`
        // untouched. On success the lists join in travel order: C returns (C), B returns (B, C), A
        // returns (A, B, C).
        std::vector<std::shared_ptr<Transition>> subChain;
        if (updateTransitionSequence(transitionMap, nodeMap, *arrival, destinationZone, next, visited,
                                     &subChain)) {
            chain->push_back(transition);
            chain->insert(chain->end(), subChain.begin(), subChain.end());
            return true;
        }
    }
    return false;
}

bool Transition::compareNearbyTransitions(const NearbyTransition& a, const NearbyTransition& b) {
    // Strictly less, as std::sort requires; equal distances give false both ways round.
    return a.second < b.second;
}

}  // namespace VelnoraCpp
