#pragma once

#include <cstdint>
#include <memory>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace PositioningProto {
class PropertyTransitions;
}  // namespace PositioningProto

namespace VelnoraCpp {

class Transition;

// The transitions of the property's outdoor network: between outdoor nodes, and between outdoor nodes
// (building id -1) and the buildings' entrance nodes. Built once from its message and only read
// afterwards; any thread may read it. The look-ups scan the whole map (there is no index); where several
// transitions match, the map's iteration order picks the result.
class PropertyTransitions {
  public:
    // One transition per `transitions` pair, under the pair's key.
    explicit PropertyTransitions(const PositioningProto::PropertyTransitions& message);
    virtual ~PropertyTransitions() = default;

    int32_t getPropertyId() const { return propertyId_; }
    const HashMap<int32_t, Transition>& getTransitionMap() const { return transitionMap_; }

    // A transition whose two ends lie in the same building (or both outdoors) from `startNodeId` to
    // `endNodeId`, or a reversible one the other way round; null when none.
    std::shared_ptr<Transition> getTransition(int32_t startNodeId, int32_t endNodeId) const;
    // A transition from (startNodeId, startBuildingId) to (endNodeId, endBuildingId), or a reversible one
    // the other way round; null when none. Building id -1 stands for the outdoor level.
    std::shared_ptr<Transition> getTransition(int32_t startNodeId, int32_t startBuildingId, int32_t endNodeId,
                                              int32_t endBuildingId) const;
    // The outdoor nodes joined directly to that node of that building, whichever way the transitions run.
    HashSet<int32_t> getPropertyNodesLinkedToBuildingNode(int32_t buildingNodeId, int32_t buildingId) const;

  private:
    int32_t propertyId_;
    HashMap<int32_t, Transition> transitionMap_;
};

}  // namespace VelnoraCpp
