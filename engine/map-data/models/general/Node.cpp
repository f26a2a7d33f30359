/*
 * Builds graph nodes from messages and resolves how a node connects the outdoor graph of a
 * property with the graphs of its buildings. The crossing runs over the property's transitions: a
 * property node follows its own transition ids to building nodes, a building node follows its
 * parent transition ids to property nodes. The entrance search builds on the first of these, and
 * the entrance predicates build on that search. Results are not cached, so each call reflects the
 * property and building data in memory at that time.
 */
#include "engine/map-data/models/general/Node.h"

#include "engine/core/Common.h"
#include "engine/core/EntranceExitType.h"
#include "engine/core/TransitionType.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The routing code owns these link checks, so its tag names the log lines.
const std::string kRoutingLogTag = "RoutingHelper:";

// Whether `transition` starts or ends at node `nodeId` of building `buildingId` (-1 for outdoors).
bool touches(const Transition& transition, int32_t nodeId, int32_t buildingId) {
    // The node id counts only together with its building id. A transition from node 12 outdoors
    // (-1) to node 7 of building 3 touches (7, 3) and (12, -1), but not (7, 4).
    return (transition.getStartNodeId() == nodeId && transition.getStartBuildingId() == buildingId) ||
           (transition.getEndNodeId() == nodeId && transition.getEndBuildingId() == buildingId);
}

// The raw pointer is only borrowed for the call; the caller's shared_ptr keeps the collection
// alive. A null collection gives the same null as an id without a transition, so callers need one
// test for both.
std::shared_ptr<Transition> propertyTransition(const PropertyTransitions* transitions, int32_t transitionId) {
    return transitions == nullptr ? nullptr : transitions->getTransitionMap().get(transitionId);
}

}  // namespace

// The parent's offsets are read once here and baked into x and y, while its ids are fetched later
// through the stored pointer. The floor id comes from the message, not from the parent. With
// offset 1000 and local value 2.5 the coordinate is 1002.5; without a parent it stays 2.5.
Node::Node(const PositioningProto::Node& message, IParentMercatorOffset* parent, int32_t nodeId)
    : mapDataType_(Common::convertMapDataType(message.datatype())),
      parent_(parent),
      floorId_(message.floorid()),
      nodeId_(nodeId),
      entityId_(message.entityid()),
      x_((parent != nullptr ? parent->getXOffset() : 0.0) + static_cast<double>(message.xlocal())),
      y_((parent != nullptr ? parent->getYOffset() : 0.0) + static_cast<double>(message.ylocal())) {
    // emplace keeps the first length of a neighbour that the message repeats.
    for (const auto& pair : message.linkednodes()) linkedNodes_.emplace(pair.key(), pair.value());
    // Being sets, these drop repeated ids, so a transition is followed once per node, and their
    // iteration order is unspecified.
    linkedTransitionIds_.insert(message.linkedtransitionids().begin(), message.linkedtransitionids().end());
    linkedParentTransitionIds_.insert(message.linkedparenttransitionids().begin(),
                                      message.linkedparenttransitionids().end());
}

int32_t Node::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t Node::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

std::shared_ptr<Entity> Node::getEntity() const {
    return MapDataLevel::findHeldEntity(mapDataType_, getPropertyId(), getBuildingId(), entityId_);
}

std::vector<std::pair<int32_t, int32_t>> Node::getBuildingNodeIds() const {
    // A building node answers for itself and needs no property data in memory.
    if (mapDataType_ == MapDataLevel::kBuilding) return {{getBuildingId(), nodeId_}};
    std::vector<std::pair<int32_t, int32_t>> result;
    if (mapDataType_ != MapDataLevel::kProperty) return result;
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(getPropertyId());
    if (property == nullptr) return result;
    const std::shared_ptr<PropertyTransitions> transitions = property->getPropertyTransitions();
    const int32_t buildingId = getBuildingId();
    for (const int32_t transitionId : linkedTransitionIds_) {
        const std::shared_ptr<Transition> transition = propertyTransition(transitions.get(), transitionId);
        // A link counts only if the transition names this node at one of its ends. A bad link is
        // logged and skipped, so the remaining links still give results.
        if (transition == nullptr || !touches(*transition, nodeId_, buildingId)) {
            debugLog.e("%s Property node %d erroneously linked to Transition: %d", kRoutingLogTag.c_str(),
                       nodeId_, transitionId);
            continue;
        }
        // Other transition types are valid links but lead into no building, so they are passed
        // over without a log line.
        if (transition->getTransitionType() != ENTRANCE_EXIT_TYPE) continue;
        // The far end is the one that is not this outdoor node. For node 12, a transition from
        // (-1, 12) to (3, 7) gives the pair (3, 7), and so does the same transition stored in the
        // opposite direction. Two transitions to the same building node give the pair twice.
        if (transition->getStartNodeId() == nodeId_ && transition->getStartBuildingId() == -1) {
            result.emplace_back(transition->getEndBuildingId(), transition->getEndNodeId());
        } else if (transition->getEndNodeId() == nodeId_ && transition->getEndBuildingId() == -1) {
            result.emplace_back(transition->getStartBuildingId(), transition->getStartNodeId());
        }
    }
    return result;
}

HashSet<int32_t> Node::getPropertyNodeIds() const {
    HashSet<int32_t> result;
    if (mapDataType_ == MapDataLevel::kProperty) {
        result.insert(nodeId_);
        return result;
    }
    if (mapDataType_ != MapDataLevel::kBuilding) return result;
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(getPropertyId());
    if (property == nullptr) return result;
    const std::shared_ptr<PropertyTransitions> transitions = property->getPropertyTransitions();
    const int32_t buildingId = getBuildingId();
    // Parent transition ids refer to the property's collection, so the node's own
    // linkedTransitionIds_ are not consulted here.
    for (const int32_t transitionId : linkedParentTransitionIds_) {
        const std::shared_ptr<Transition> transition = propertyTransition(transitions.get(), transitionId);
        if (transition == nullptr || !touches(*transition, nodeId_, buildingId)) {
            debugLog.e("%s Building node %d erroneously linked to Transition: %d", kRoutingLogTag.c_str(),
                       nodeId_, transitionId);
            continue;
        }
        if (transition->getTransitionType() != ENTRANCE_EXIT_TYPE) continue;
        // The check above has established that one end is this node, so if the start is not, the
        // end is, and the start is the property side. For node 7 of building 3, a transition from
        // (-1, 12) to (3, 7) takes the else branch and adds 12.
        if (transition->getStartNodeId() == nodeId_ && transition->getStartBuildingId() == buildingId) {
            result.insert(transition->getEndNodeId());
        } else {
            result.insert(transition->getStartNodeId());
        }
    }
    return result;
}

// Both kinds of node are reduced to candidate building nodes first, so one loop serves both; any
// other map-data type leaves the list empty and gives null.
std::shared_ptr<BuildingEntrance> Node::getEntrance() const {
    std::vector<std::pair<int32_t, int32_t>> candidates;
    if (mapDataType_ == MapDataLevel::kProperty) {
        candidates = getBuildingNodeIds();
    } else if (mapDataType_ == MapDataLevel::kBuilding) {
        candidates.emplace_back(getBuildingId(), nodeId_);
    }
    MapDataManager* manager = MapDataManager::getInstance();
    // For a property node the candidates come in no fixed order, and the first one whose entity is
    // an entrance or exit decides the result. A candidate whose node or entity is not found, or
    // whose entity is something else, is skipped and the search goes on.
    for (const auto& [buildingId, nodeId] : candidates) {
        const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId);
        // A building not in memory ends the search; later candidates are not tried.
        if (building == nullptr) return nullptr;
        const std::shared_ptr<Node> node = building->getNode(nodeId);
        const std::shared_ptr<Entity> entity = node == nullptr ? nullptr : node->getEntity();
        if (entity != nullptr && entity->isEntranceExit())
            return building->getBuildingEntrance(entity->getEntityId());
    }
    return nullptr;
}

// Runs the whole entrance search on each call, and so does every predicate below. An entrance of
// unknown type gives the same value as no entrance; isEntrance() tells the two apart.
int32_t Node::entranceExitType() const {
    const std::shared_ptr<BuildingEntrance> entrance = getEntrance();
    return entrance == nullptr ? UNKNOWN_ENTRANCE_TYPE : entrance->getEntranceExitType();
}

bool Node::isEntrance() const { return getEntrance() != nullptr; }

bool Node::isPrimaryEntrance() const { return entranceExitType() == PRIMARY_ENTRANCE; }

bool Node::isSecondaryEntrance() const { return entranceExitType() == SECONDARY_ENTRANCE; }

bool Node::isEmergencyEntrance() const { return entranceExitType() == EMERGENCY_EXIT; }

bool Node::isRestrictedEntrance() const { return entranceExitType() == RESTRICTED_ENTRANCE; }

bool Node::isBuildingToBuildingEntrance() const {
    return entranceExitType() == BUILDING_TO_BUILDING_ENTRANCE;
}

bool Node::isValidWayPointBuildingEntranceNode() const {
    // The type is fetched once and compared twice, which saves the second search that calling the
    // two matching predicates could cost.
    const int32_t type = entranceExitType();
    return type == PRIMARY_ENTRANCE || type == BUILDING_TO_BUILDING_ENTRANCE;
}

}  // namespace VelnoraCpp
