#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Direction.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class FloorInfo;
class Node;
class Transition;

// A chain of transitions that takes a traveller from one floor to another (an escalator up one floor,
// then the nearest escalator that continues up), with its departure and arrival nodes. A value built on
// demand by the sequence search and owned by the caller; copies share the transitions and nodes they
// point at, which are never changed.
class TransitionSequence {
  public:
    static constexpr char kLogTag[] = "TransitionSequence:";

    // An empty chain without departure and arrival nodes.
    TransitionSequence() = default;
    TransitionSequence(const TransitionSequence&) = default;
    TransitionSequence& operator=(const TransitionSequence&) = default;
    virtual ~TransitionSequence() = default;

    // The transitions in travel order (a copy of the list; the transitions are shared).
    std::vector<std::shared_ptr<Transition>> getTransitions() const { return transitions_; }
    // The departure and arrival nodes; null when not set.
    std::shared_ptr<Node> getStartNode() const { return startNode_; }
    std::shared_ptr<Node> getEndNode() const { return endNode_; }

    // Store a new copy of `node` as the departure or arrival node.
    void setStartNode(const Node& node);
    void setEndNode(const Node& node);
    // Appends one transition.
    void addTransition(std::shared_ptr<Transition> transition);
    // Appends `transitions` after those already held.
    void setTransitions(const std::vector<std::shared_ptr<Transition>>& transitions);

    // The sequences (none or one) that start with `firstTransition` at `departureZone` and end at
    // `destinationZone` by moving in one vertical direction, chaining each transition to the nearest
    // suitable one on the next floor. The maps are those of one building. Never loads; thread-safe.
    static std::vector<TransitionSequence> getTransitionSequences(
        const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
        const HashMap<int32_t, FloorInfo>& floorInfoMap, const IZone& departureZone,
        const IZone& destinationZone, const std::shared_ptr<Transition>& firstTransition);

    // Up when the destination's floor number is higher than the departure's, down when lower; horizontal
    // when they are equal or either floor is not in `floorInfoMap`.
    static Direction getDirection(const IZone& departureZone, const IZone& destinationZone,
                                  const HashMap<int32_t, FloorInfo>& floorInfoMap);

    // Appends to `nodes` the departure and arrival node of `transition` as seen from `zone`: (start, end)
    // when the start zone is `zone`, (end, start) when the end zone is, two nulls otherwise. Appends
    // nothing when either node is missing from `nodeMap`.
    static void getStartEndNodes(const HashMap<int32_t, Node>& nodeMap, const IZone& zone,
                                 const Transition& transition, std::vector<std::shared_ptr<Node>>* nodes);

    // Depth-first chain search: whether `transition`, taken from `currentZone` in `direction`, reaches
    // `destinationZone` through the nearby transitions not in `visitedIds`. On success the chain (new
    // copies of the transitions) is appended to `chain`; on failure `chain` is unchanged.
    static bool updateTransitionSequence(const HashMap<int32_t, Transition>& transitionMap,
                                         const HashMap<int32_t, Node>& nodeMap,
                                         const HashMap<int32_t, FloorInfo>& floorInfoMap, Direction direction,
                                         const IZone& currentZone, const IZone& destinationZone,
                                         const std::shared_ptr<Transition>& transition,
                                         std::vector<std::shared_ptr<Transition>>* chain,
                                         const std::unordered_set<int32_t>& visitedIds);

    // True when the first (transition id, distance) pair is nearer than the second.
    static bool compareNearbyTransitions(const std::pair<int32_t, float>& a,
                                         const std::pair<int32_t, float>& b);

  private:
    std::vector<std::shared_ptr<Transition>> transitions_;
    std::shared_ptr<Node> startNode_;
    std::shared_ptr<Node> endNode_;
};

}  // namespace VelnoraCpp
