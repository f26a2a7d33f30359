#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/map-data/models/general/Transition.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/IdLink.h"

namespace PositioningProto {
class BuildingTransitions;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The transitions of one building (stairs, escalators, elevators, ...) by transition id, with an index
// from (start node id, end node id) to the transition, both ways for a reversible one. Built once from
// the building's transition message and read-only afterwards, so any thread may read it.
class BuildingTransitions {
  public:
    // Builds a transition for every `transitions` pair in message order under the pair's key; a repeated
    // key replaces the earlier transition, and a later transition of one node pair takes over its index.
    explicit BuildingTransitions(const PositioningProto::BuildingTransitions& message);
    virtual ~BuildingTransitions() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The transitions by transition id.
    const HashMap<int32_t, Transition>& getTransitions() const { return transitionMap_; }
    // The transition from `startNodeId` to `endNodeId`, or a reversible one from `endNodeId` to
    // `startNodeId`; null when none. A transition that is not reversible is never found backwards.
    std::shared_ptr<Transition> getTransition(int32_t startNodeId, int32_t endNodeId) const;

  protected:
    // An empty collection of the building, for subclasses that fill it with `put`.
    BuildingTransitions(int32_t propertyId, int32_t buildingId)
        : propertyId_(propertyId), buildingId_(buildingId) {}

    // Holds `transition` under `transitionId` (replacing an earlier one) and indexes its node pair.
    void put(int32_t transitionId, std::shared_ptr<Transition> transition);

    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, Transition> transitionMap_;
    // (start node id, end node id) -> transition id; also (end, start) for a reversible transition.
    std::unordered_map<IdLink, int32_t> linkIndex_;

  private:
    // Drops the index entries of `transition` that name `transitionId`.
    void unindex(const Transition& transition, int32_t transitionId);
};

}  // namespace VelnoraCpp
