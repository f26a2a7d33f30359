#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingEntrance;
class FloorInfo;
class Node;

// A link between two routing nodes in different zones: the vertical links of a building (stairs,
// escalators, elevators, ...) and the entrance/exit links between a building's graph and its property's
// graph. Built once by a transition collection from the map data and immutable afterwards, so any number
// of threads may read it. Each transition also lists, per floor, the transitions near it, nearest first.
class Transition {
  public:
    static constexpr char kLogTag[] = "Transition:";

    // One nearby transition: (transition id, distance in map metres).
    using NearbyTransition = std::pair<int32_t, float>;
    using NearbyTransitionList = std::vector<NearbyTransition>;

    // Reads the message; `transitionId` is the key under which the collection holds it. Absent zone parts
    // read as -1, other absent fields as 0; message enumeration values outside the engine's tables as 0.
    Transition(const PositioningProto::Transition& message, int32_t transitionId);
    // Copies are member-wise: a copy shares the per-floor nearby lists.
    Transition(const Transition&) = default;
    Transition& operator=(const Transition&) = default;
    virtual ~Transition() = default;

    // 1 property transition, 2 building transition, 0 other.
    int32_t getMapDataType() const { return mapDataType_; }
    int32_t getTransitionId() const { return transitionId_; }
    // A TransitionType code (10 entrance/exit, 20 stairs, ... 130 inaccessible; 0 unknown).
    int32_t getTransitionType() const { return transitionType_; }
    // Height difference between the ends as the map data gives it (metres; 0 when unknown).
    float getDeltaHeight() const { return deltaHeight_; }

    const Zone& getStartZone() const { return startZone_; }
    int32_t getStartPropertyId() const { return startZone_.getPropertyId(); }
    int32_t getStartBuildingId() const { return startZone_.getBuildingId(); }
    int32_t getStartFloorId() const { return startZone_.getFloorId(); }
    int32_t getStartNodeId() const { return startNodeId_; }
    const Zone& getEndZone() const { return endZone_; }
    int32_t getEndPropertyId() const { return endZone_.getPropertyId(); }
    int32_t getEndBuildingId() const { return endZone_.getBuildingId(); }
    int32_t getEndFloorId() const { return endZone_.getFloorId(); }
    int32_t getEndNodeId() const { return endNodeId_; }

    // The transition may also be taken from its end to its start.
    bool isReversible() const { return reversible_; }
    // Routing's edge flags, stored as the map data gives them.
    bool isAccessible() const { return accessible_; }
    bool isRestricted() const { return restricted_; }

    // Per floor id, the nearby transitions in ascending distance; floors without entries are absent.
    const HashMap<int32_t, NearbyTransitionList>& getFloorNearbyTransitions() const {
        return floorNearbyTransitions_;
    }
    // A copy of the floor's nearby list, or empty when the floor has none.
    std::optional<NearbyTransitionList> getNearbyTransitionsByFloorId(int32_t floorId) const;

    // The zone this transition leads to from `zone`: the end zone from the start zone, the start zone
    // from the end zone when reversible; empty otherwise.
    std::optional<Zone> getToZone(const IZone& zone) const;
    // The zone this transition comes from when it arrives in `zone` (the mirror of getToZone).
    std::optional<Zone> getFromZone(const IZone& zone) const;
    // The node reached from `zone` (end node from the start zone; start node from the end zone when
    // reversible); -1 for none.
    int32_t getToNodeId(const IZone& zone) const;
    // The node left when arriving in `zone` (the mirror of getToNodeId); -1 for none.
    int32_t getFromNodeId(const IZone& zone) const;
    // The node of this transition in `zone`: the end node when the end zone is `zone` (tested first),
    // else the start node when the start zone is; -1 for none.
    int32_t getNodeIdByZone(const IZone& zone) const;

    // Whether the transition may be taken from, or into, the zone or floor (its own direction, and the
    // reverse one when reversible).
    bool isValidTransitionFromZone(const IZone& zone) const;
    bool isValidTransitionToZone(const IZone& zone) const;
    bool isValidTransitionFromFloorId(int32_t floorId) const;
    bool isValidTransitionToFloorId(int32_t floorId) const;
    // Whether it leads from `departureFloorId` to `destinationFloorId` (either way when reversible).
    bool isValidTransitionForFloorIds(int32_t departureFloorId, int32_t destinationFloorId) const;
    // The same rule with building ids.
    bool isValidTransitionForBuildingIds(int32_t departureBuildingId, int32_t destinationBuildingId) const;

    // The building entrance that an entrance/exit transition passes through: that of its start node,
    // else of its end node, in the building's display data held in memory. Null for other types and when
    // the data is not held. Never loads.
    std::shared_ptr<BuildingEntrance> getBuildingEntrance() const;

    // Every transition sequence of one building's maps from `departureZone` to `destinationZone`, trying
    // each transition of `transitionMap` as the first one, in map order. Never loads; thread-safe.
    static std::vector<TransitionSequence> getTransitionSequences(
        const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
        const HashMap<int32_t, FloorInfo>& floorInfoMap, const IZone& departureZone,
        const IZone& destinationZone);
    // The same, trying as first transitions only those whose node in the departure zone lies within
    // `maxDistance` map metres of `location` (the distance is floored to whole metres first).
    static std::vector<TransitionSequence> getTransitionSequencesNearLocation(
        const HashMap<int32_t, Transition>& transitionMap, const HashMap<int32_t, Node>& nodeMap,
        const HashMap<int32_t, FloorInfo>& floorInfoMap, const IZone& departureZone,
        const IZone& destinationZone, const IMercator& location, float maxDistance);

    // Chain search over the graph's own links: whether `transition`, taken from `currentZone`, reaches
    // `destinationZone` through the linked transitions of its arrival node that are not in `visitedIds`.
    // On success the transitions (the map's own pointers) are appended to `chain`.
    static bool updateTransitionSequence(const HashMap<int32_t, Transition>& transitionMap,
                                         const HashMap<int32_t, Node>& nodeMap, const IZone& currentZone,
                                         const IZone& destinationZone,
                                         const std::shared_ptr<Transition>& transition,
                                         const std::unordered_set<int32_t>& visitedIds,
                                         std::vector<std::shared_ptr<Transition>>* chain);

    // True when the first pair's distance is smaller.
    static bool compareNearbyTransitions(const NearbyTransition& a, const NearbyTransition& b);

  private:
    int32_t mapDataType_;
    int32_t transitionId_;
    int32_t transitionType_;
    float deltaHeight_;
    Zone startZone_;
    int32_t startNodeId_;
    Zone endZone_;
    int32_t endNodeId_;
    bool reversible_;
    bool accessible_;
    bool restricted_;
    HashMap<int32_t, NearbyTransitionList> floorNearbyTransitions_;
};

}  // namespace VelnoraCpp
