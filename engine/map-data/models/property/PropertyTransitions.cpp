/*
 * Builds the transition map from its message and answers look-ups by linear scan, so each costs
 * time proportional to the number of transitions. Null entries are skipped throughout. Both
 * getTransition overloads stop at the first match, while the linked-node query visits the whole
 * map to collect its results.
 */
#include "engine/map-data/models/property/PropertyTransitions.h"

#include "engine/map-data/models/general/InitTransition.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

PropertyTransitions::PropertyTransitions(const PositioningProto::PropertyTransitions& message)
    : propertyId_(message.propertyid()) {
    for (const PositioningProto::KeyValuePair_Int32_Transition& pair : message.transitions()) {
        transitionMap_.set(pair.key(), std::make_shared<InitTransition>(pair.value(), pair.key()));
    }
}

std::shared_ptr<Transition> PropertyTransitions::getTransition(int32_t startNodeId, int32_t endNodeId) const {
    for (const auto& [id, transition] : transitionMap_) {
        // Without building ids from the caller, only transitions that stay on one level qualify: 5
        // to 5 or -1 to -1 passes, -1 to 5 is skipped.
        if (transition == nullptr || transition->getStartBuildingId() != transition->getEndBuildingId())
            continue;
        const int32_t start = transition->getStartNodeId();
        const int32_t end = transition->getEndNodeId();
        // A reversible transition from 7 to 9 also answers a query from 9 to 7, but the object
        // returned still has 7 as its start, so callers must check the direction themselves.
        if ((start == startNodeId && end == endNodeId) ||
            (transition->isReversible() && start == endNodeId && end == startNodeId)) {
            return transition;
        }
    }
    return nullptr;
}

std::shared_ptr<Transition> PropertyTransitions::getTransition(int32_t startNodeId, int32_t startBuildingId,
                                                               int32_t endNodeId,
                                                               int32_t endBuildingId) const {
    for (const auto& [id, transition] : transitionMap_) {
        if (transition == nullptr) continue;
        const int32_t startNode = transition->getStartNodeId();
        const int32_t startBuilding = transition->getStartBuildingId();
        const int32_t endNode = transition->getEndNodeId();
        const int32_t endBuilding = transition->getEndBuildingId();
        const bool forward = startNode == startNodeId && startBuilding == startBuildingId &&
                             endNode == endNodeId && endBuilding == endBuildingId;
        // Node and building are swapped as pairs, since a node has to stay with its own building.
        const bool backward = startNode == endNodeId && startBuilding == endBuildingId &&
                              endNode == startNodeId && endBuilding == startBuildingId;
        if (forward || (transition->isReversible() && backward)) return transition;
    }
    return nullptr;
}

HashSet<int32_t> PropertyTransitions::getPropertyNodesLinkedToBuildingNode(int32_t buildingNodeId,
                                                                           int32_t buildingId) const {
    HashSet<int32_t> nodes;
    for (const auto& [id, transition] : transitionMap_) {
        if (transition == nullptr) continue;
        // Reversibility is not consulted: a one-way transition links its outdoor node from either
        // end. The set keeps one id when separate transitions run each way.
        if (transition->getStartNodeId() == buildingNodeId &&
            transition->getStartBuildingId() == buildingId && transition->getEndBuildingId() == -1) {
            nodes.insert(transition->getEndNodeId());
        } else if (transition->getEndNodeId() == buildingNodeId &&
                   transition->getEndBuildingId() == buildingId && transition->getStartBuildingId() == -1) {
            nodes.insert(transition->getStartNodeId());
        }
    }
    return nodes;
}

}  // namespace VelnoraCpp
