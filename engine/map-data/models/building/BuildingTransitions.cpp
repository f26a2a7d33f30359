/*
 * Keeps a building's transitions by id and answers look-ups by node pair through a hash index,
 * with a scan of all transitions behind it. The index holds one id per directed pair, so the scan
 * is what finds a transition whose entry was taken over by another one and later dropped.
 */
#include "engine/map-data/models/building/BuildingTransitions.h"

#include <utility>

#include "engine/map-data/models/general/InitTransition.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

namespace {

// Applies the index's direction rule to a single transition: the reverse pair counts only when it
// is reversible.
bool links(const Transition& transition, int32_t startNodeId, int32_t endNodeId) {
    if (transition.getStartNodeId() == startNodeId && transition.getEndNodeId() == endNodeId) return true;
    return transition.isReversible() && transition.getStartNodeId() == endNodeId &&
           transition.getEndNodeId() == startNodeId;
}

}  // namespace

BuildingTransitions::BuildingTransitions(const PositioningProto::BuildingTransitions& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const PositioningProto::KeyValuePair_Int32_Transition& pair : message.transitions()) {
        put(pair.key(), std::make_shared<InitTransition>(pair.value(), pair.key()));
    }
}

void BuildingTransitions::put(int32_t transitionId, std::shared_ptr<Transition> transition) {
    // A replaced transition must not stay indexed: its node pair would lead to a transition between other
    // nodes. Another transition of that pair is still found by the scan.
    if (const std::shared_ptr<Transition> replaced = transitionMap_.get(transitionId); replaced != nullptr) {
        unindex(*replaced, transitionId);
    }
    // A null transition gets no index entry, which is why the look-ups test what they read from
    // the map.
    if (transition != nullptr) {
        linkIndex_.insert_or_assign(IdLink(transition->getStartNodeId(), transition->getEndNodeId()),
                                    transitionId);
        if (transition->isReversible()) {
            linkIndex_.insert_or_assign(IdLink(transition->getEndNodeId(), transition->getStartNodeId()),
                                        transitionId);
        }
    }
    // The move comes last because the indexing above still reads `transition`.
    transitionMap_.set(transitionId, std::move(transition));
}

// Tries both directions without asking whether the transition is reversible, since the id check
// protects entries of others. Say 5 is reversible between nodes 1 and 2, and 6 runs one way from 1
// to 2: the index holds (1,2) -> 6 and (2,1) -> 5. Replacing 6 erases only (1,2), and a look-up
// from 1 to 2 then finds 5 by the scan.
void BuildingTransitions::unindex(const Transition& transition, int32_t transitionId) {
    for (const IdLink& link : {IdLink(transition.getStartNodeId(), transition.getEndNodeId()),
                               IdLink(transition.getEndNodeId(), transition.getStartNodeId())}) {
        const auto indexed = linkIndex_.find(link);
        if (indexed != linkIndex_.end() && indexed->second == transitionId) linkIndex_.erase(indexed);
    }
}

std::shared_ptr<Transition> BuildingTransitions::getTransition(int32_t startNodeId, int32_t endNodeId) const {
    if (const auto indexed = linkIndex_.find(IdLink(startNodeId, endNodeId)); indexed != linkIndex_.end()) {
        if (std::shared_ptr<Transition> transition = transitionMap_.get(indexed->second)) return transition;
    }
    // Reached for every pair without a usable entry, so a look-up that finds nothing costs a pass
    // over all transitions.
    for (const auto& [transitionId, transition] : transitionMap_) {
        if (transition != nullptr && links(*transition, startNodeId, endNodeId)) return transition;
    }
    return nullptr;
}

}  // namespace VelnoraCpp
