/*
 * Finds a chain of transitions that carries a traveller from one floor to a higher or lower one.
 * getTransitionSequences derives the direction from the floor numbers, checks the first
 * transition, runs the recursive updateTransitionSequence and then finds the arrival node from the
 * last link. Each recursion steps from a transition's arrival node to the candidates in its nearby
 * list for that floor, nearest first, and stops at the first chain that succeeds. The maps are
 * only read, and the chain holds its own copies of the transitions.
 */
#include "engine/map-data/models/general/TransitionSequence.h"

#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"

namespace VelnoraCpp {

namespace {

// Zone equality of a node, whose point equality would otherwise hide it.
bool sameZone(const Node& node, const IZone& zone) { return static_cast<const IZone&>(node) == zone; }

}  // namespace

// Copying means the sequence does not depend on how long the caller's node lives.
void TransitionSequence::setStartNode(const Node& node) { startNode_ = std::make_shared<Node>(node); }

void TransitionSequence::setEndNode(const Node& node) { endNode_ = std::make_shared<Node>(node); }

void TransitionSequence::addTransition(std::shared_ptr<Transition> transition) {
    transitions_.push_back(std::move(transition));
}

void TransitionSequence::setTransitions(const std::vector<std::shared_ptr<Transition>>& transitions) {
    transitions_.insert(transitions_.end(), transitions.begin(), transitions.end());
}

std::vector<TransitionSequence> TransitionSequence::getTransitionSequences(
    const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
    const HashMap<int32_t, FloorInfo>& floorInfoMap, const IZone& departureZone, const IZone& destinationZone,
    const std::shared_ptr<Transition>& firstTransition) {
    const Direction direction = getDirection(departureZone, destinationZone, floorInfoMap);
    // Horizontal also stands for a floor missing from `floorInfoMap`, so unknown floors end here
    // before any search.
    if (direction == DIRECTION_HORIZONTAL || firstTransition == nullptr) return {};
    // The building test looks at both ends of the first link. When departure and destination are
    // both in building 7, a link from building 7 to an end without a building (-1) is refused.
    if (!firstTransition->isValidTransitionFromZone(departureZone) ||
        !firstTransition->isValidTransitionForBuildingIds(departureZone.getBuildingId(),
                                                          destinationZone.getBuildingId())) {
        return {};
    }
    std::vector<std::shared_ptr<Node>> nodes;
    getStartEndNodes(nodeMap, departureZone, *firstTransition, &nodes);
    // An empty list means a node is missing from the map; a null front means neither end of the
    // link is in the departure zone.
    if (nodes.empty() || nodes.front() == nullptr) return {};

    TransitionSequence sequence;
    sequence.startNode_ = nodes.front();
    // Seeding the set with the first id keeps later hops from returning to it.
    const std::unordered_set<int32_t> visited = {firstTransition->getTransitionId()};
    std::vector<std::shared_ptr<Transition>> chain;
    // The search starts from the start node's own zone rather than `departureZone`, so the first
    // transition must also be usable from where its node says it lies.
    if (!updateTransitionSequence(transitionMap, nodeMap, floorInfoMap, direction, *sequence.startNode_,
                                  destinationZone, firstTransition, &chain, visited) ||
        chain.empty()) {
        return {};
    }
    const Transition& last = *chain.back();
    int32_t endNodeId;
    // A destination on the start side means the last link was taken in reverse, so its start node
    // is the arrival node.
    if (last.getStartZone() == destinationZone) {
        endNodeId = last.getStartNodeId();
    } else if (last.getEndZone() == destinationZone) {
        endNodeId = last.getEndNodeId();
    } else {
        return {};
    }
    std::shared_ptr<Node> endNode = nodeMap.get(endNodeId);
    if (endNode == nullptr) return {};
    sequence.endNode_ = std::move(endNode);
    sequence.setTransitions(chain);
    // The link and the node each carry a zone; a node that disagrees with the destination discards
    // the whole sequence.
    if (!sameZone(*sequence.endNode_, destinationZone)) return {};
    return {sequence};
}

Direction TransitionSequence::getDirection(const IZone& departureZone, const IZone& destinationZone,
                                           const HashMap<int32_t, FloorInfo>& floorInfoMap) {
    // Floor ids serve only as keys; the comparison uses floor numbers, so going from number 1 to
    // number 3 is up whatever the ids are.
    const std::shared_ptr<FloorInfo> departure = floorInfoMap.get(departureZone.getFloorId());
    const std::shared_ptr<FloorInfo> destination = floorInfoMap.get(destinationZone.getFloorId());
    if (departure == nullptr || destination == nullptr) return DIRECTION_HORIZONTAL;
    if (destination->getFloorNumber() < departure->getFloorNumber()) return DIRECTION_DOWN;
    if (destination->getFloorNumber() > departure->getFloorNumber()) return DIRECTION_UP;
    return DIRECTION_HORIZONTAL;
}

// Does not test reversibility, so a caller must first make sure the transition may be taken from
// `zone`.
void TransitionSequence::getStartEndNodes(const HashMap<int32_t, Node>& nodeMap, const IZone& zone,
                                          const Transition& transition,
                                          std::vector<std::shared_ptr<Node>>* nodes) {
    if (nodes == nullptr) return;
    std::shared_ptr<Node> start = nodeMap.get(transition.getStartNodeId());
    std::shared_ptr<Node> end = nodeMap.get(transition.getEndNodeId());
    if (start == nullptr || end == nullptr) return;
    if (transition.getStartZone() == zone) {
        nodes->push_back(std::move(start));
        nodes->push_back(std::move(end));
    } else if (transition.getEndZone() == zone) {
        nodes->push_back(std::move(end));
        nodes->push_back(std::move(start));
    } else {
        nodes->push_back(nullptr);
        nodes->push_back(nullptr);
    }
}

bool TransitionSequence::updateTransitionSequence(
    const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
    const HashMap<int32_t, FloorInfo>& floorInfoMap, Direction direction, const IZone& currentZone,
    const IZone& destinationZone, const std::shared_ptr<Transition>& transition,
    std::vector<std::shared_ptr<Transition>>* chain, const std::unordered_set<int32_t>& visitedIds) {
    if (transition == nullptr || chain == nullptr || !transition->isValidTransitionFromZone(currentZone)) {
        return false;
    }
    if (transition->isValidTransitionToZone(destinationZone)) {
        // Stores a copy instead of the map's pointer; the copy still shares the nearby lists.
        chain->push_back(std::make_shared<Transition>(*transition));
        return true;
    }
    // Every hop must move further the same way, which bounds the depth by the number of floors.
    const std::optional<Zone> nextZone = transition->getToZone(currentZone);
    // When searching upwards from floor number 1, a link to 2 passes, while one to 0 gives down
    // and is refused. A link to a floor missing from `floorInfoMap` gives horizontal and is
    // refused too.
    if (!nextZone.has_value() || getDirection(currentZone, *nextZone, floorInfoMap) != direction)
        return false;

    std::vector<std::shared_ptr<Node>> nodes;
    getStartEndNodes(nodeMap, currentZone, *transition, &nodes);
    if (nodes.size() < 2 || nodes[0] == nullptr || nodes[1] == nullptr) return false;
    const Node& arrival = *nodes[1];

    const std::optional<Transition::NearbyTransitionList> candidates =
        transition->getNearbyTransitionsByFloorId(arrival.getFloorId());
    if (!candidates.has_value()) return false;
    // The list was sorted when the transition was built, so its order alone makes the nearest
    // candidate come first; `distance` is not read. Total chain lengths are not compared.
    for (const auto& [candidateId, distance] : *candidates) {
        if (visitedIds.count(candidateId) > 0) continue;
        const std::shared_ptr<Transition> candidate = transitionMap.get(candidateId);
        if (candidate == nullptr || !candidate->isValidTransitionFromZone(arrival)) continue;
        std::unordered_set<int32_t> visited = visitedIds;
        visited.insert(candidateId);
        // Filled separately so that a failed candidate adds nothing to `chain`; on success this
        // transition goes in ahead of the hops that follow it.
        std::vector<std::shared_ptr<Transition>> subChain;
        if (updateTransitionSequence(transitionMap, nodeMap, floorInfoMap, direction, arrival,
                                     destinationZone, candidate, &subChain, visited)) {
            chain->push_back(std::make_shared<Transition>(*transition));
            chain->insert(chain->end(), subChain.begin(), subChain.end());
            return true;
        }
    }
    return false;
}

bool TransitionSequence::compareNearbyTransitions(const std::pair<int32_t, float>& a,
                                                  const std::pair<int32_t, float>& b) {
    return a.second < b.second;
}

}  // namespace VelnoraCpp
