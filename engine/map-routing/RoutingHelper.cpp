/*
 * Finds the routing node nearest to a map position and decides whether one link of the graph may
 * be used. A position is looked up in its building's data first, and in the property's data only
 * when there is no building data. The two link checks call each other: a link inside one building
 * that comes without a transition goes to the building check, which looks for a transition both
 * nodes list and passes it back to the general check, where direction and route options are
 * tested. That hand-back carries a non-null transition, so the calls cannot loop.
 */
#include "engine/map-routing/RoutingHelper.h"

#include <cmath>
#include <unordered_set>

#include "engine/core/TransitionType.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Levels of Node::getMapDataType.
constexpr int32_t kPropertyNodeLevel = 1;
constexpr int32_t kBuildingNodeLevel = 2;
// Radii (map metres) of the local node and polygon look-ups around a position.
constexpr float kPropertyLocalRadius = 30.0f;
constexpr float kBuildingLocalRadius = 10.0f;

// The nearest node looked at so far: id -1 and the largest float until one is found.
struct Candidate {
    // Candidates are compared with a strict less-than, so of two equally near nodes the one looked
    // at first stays, and a NaN distance can never win.
    int32_t id = -1;
    float distance = Constants::MAX_FLOAT;
};

// Logs a refused link (under the debug switch) and returns false.
bool refuse(const char* reason, const Node& from, const Node& to, const Transition* transition) {
    // Only the logging depends on the switch. The result is false either way, so callers can write
    // the refusal and the return as one statement.
    if (RoutingCommon::debug_logging) {
        if (transition) {
            debugLog.d(
                "%s Invalid Connection (%s : TransitionId: %d, StartNodeId: %d, StartBuildingId: %d, "
                "EndBuildingId: %d, EndNodeId: %d)",
                reason, RoutingHelper::kLogTag, transition->getTransitionId(), from.getNodeId(),
                from.getBuildingId(), to.getBuildingId(), to.getNodeId());
        } else {
            debugLog.d(
                "%s Invalid Connection (%s : StartNodeId: %d, StartBuildingId: %d, EndBuildingId: %d, "
                "EndNodeId: %d)",
                reason, RoutingHelper::kLogTag, from.getNodeId(), from.getBuildingId(), to.getBuildingId(),
                to.getNodeId());
        }
    }
    return false;
}

// The first transition id that both nodes list and that the map resolves, or null.
std::shared_ptr<Transition> sharedTransition(const Node& from, const Node& to,
                                             const HashMap<int32_t, Transition>& transitions) {
    const std::unordered_set<int32_t>& toIds = to.getLinkedTransitionIds();
    // Direction plays no part here: the transition found may run from either node to the other,
    // and validConnection sorts that out afterwards. An id the map cannot resolve is passed over,
    // so a later shared id can still match.
    for (const int32_t id : from.getLinkedTransitionIds()) {
        if (toIds.count(id) == 0) {
            continue;
        }
        if (std::shared_ptr<Transition> transition = transitions.get(id)) {
            return transition;
        }
    }
    return nullptr;
}

// The nearest property node to the point: the local ones first, else every node of the property.
std::shared_ptr<Node> nearestPropertyNode(const IMercatorZone& zone) {
    const std::shared_ptr<PropertyData> propertyData =
        MapDataManager::getInstance()->getOrDownloadPropertyData(zone.getPropertyId());
    if (!propertyData) {
        return nullptr;
    }
    Candidate best;
    const auto consider = [&zone, &best](int32_t id, const Node& node) {
        const float distance = MathCalc::distance(zone, node);
        if (distance < best.distance) {
            best = {id, distance};
        }
    };
    for (const int32_t id : propertyData->getLocalNodeIds(zone, kPropertyLocalRadius)) {
        if (const std::shared_ptr<Node> node = propertyData->getNode(id)) {
            consider(id, *node);
        }
    }
    const std::shared_ptr<PropertyNodes> nodes = propertyData->getPropertyNodes();
    // The whole property is scanned only when the local look-up gave no usable node. One local hit
    // is enough to skip it.
    if (best.id == -1 && nodes) {
        for (const auto& [id, node] : nodes->getNodeMap()) {
            if (node) {
                consider(id, *node);
            }
        }
    }
    return propertyData->getNode(best.id);
}

// The building search of getNearestNode: the nearest node looked at, and the nearest with line of sight.
std::shared_ptr<Node> nearestBuildingNode(const BuildingDataUI& building, const IMercatorZone& zone,
                                          bool requireLineOfSight) {
    // Each node looked at is measured against both candidates, so nearest is never farther away
    // than nearestInSight. With a hidden node at 4, a visible one at 6 and another at 8, nearest
    // ends at 4 and nearestInSight at 6, and the node at 8 gets no line-of-sight test if it comes
    // after the one at 6.
    Candidate nearest;
    Candidate nearestInSight;
    // The line-of-sight test is the expensive part: it runs only for nodes that would beat the best.
    const auto consider = [&](int32_t id, const Node& node) {
        const float distance = MathCalc::distance(zone, node);
        if (distance < nearest.distance) {
            nearest = {id, distance};
        }
        if (distance < nearestInSight.distance && building.hasLineOfSight(zone, id, true, true)) {
            nearestInSight = {id, distance};
        }
    };
    const auto considerId = [&](int32_t id) {
        if (const std::shared_ptr<Node> node = building.getNode(id)) {
            consider(id, *node);
        }
    };

    for (const int32_t id : building.getLocalNodeIds(zone, kBuildingLocalRadius)) {
        considerId(id);
    }
    bool insideRoutableEntity = false;
    // With no visible node nearby, the nodes of any routable entity whose polygon holds the point
    // are tried too. They come from the entity's own list, so they may lie beyond the local
    // radius. A node already looked at does no harm when it comes up again, since an equal
    // distance replaces nothing.
    if (nearestInSight.id == -1) {
        for (const int32_t polygonId : building.getLocalPolygonIds(zone, kBuildingLocalRadius)) {
            const std::shared_ptr<MapPolygon> polygon = building.getPolygon(zone.getFloorId(), polygonId);
            if (!polygon) {
                continue;
            }
            const std::shared_ptr<Entity> entity = building.getEntity(polygon->getEntityId());
            if (!entity || !entity->isRoutable() || !polygon->isPointInPolygon(zone)) {
                continue;
            }
            insideRoutableEntity = true;
            for (const int32_t id : entity->getNodeIds()) {
                considerId(id);
            }
        }
    }
    // This choice decides when the whole floor is scanned. If the only local node is hidden, a
    // caller that does not need line of sight keeps it and skips the scan, while one that does
    // need it goes on through the floor's nodes.
    const Candidate& candidate = requireLineOfSight ? nearestInSight : nearest;
    const std::shared_ptr<BuildingNodes> nodes = building.getBuildingNodes();
    if (candidate.id == -1 && nodes) {
        for (const auto& [id, node] : nodes->getNodeMap()) {
            if (node && node->getFloorId() == zone.getFloorId()) {
                consider(id, *node);
            }
        }
    }
    // A visible node wins even when line of sight was not required and a hidden node is nearer:
    // with hidden at 4 and visible at 6, the result is the one at 6.
    if (nearestInSight.id != -1) {
        if (std::shared_ptr<Node> node = building.getNode(nearestInSight.id)) {
            return node;
        }
    }
    // The nearest node here may be any node looked at, not necessarily one of the entity that
    // holds the point.
    if (!requireLineOfSight || insideRoutableEntity) {
        return nearest.id == -1 ? nullptr : building.getNode(nearest.id);
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Node> RoutingHelper::getNearestNode(const IMercatorZone& zone, bool requireLineOfSight) {
    // Tested before any data is requested, so a bad position triggers no load.
    if (!std::isfinite(zone.getX()) || !std::isfinite(zone.getY())) {
        return nullptr;
    }
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getOrDownloadBuildingDataUi(zone.getBuildingId());
    // The property search replaces the building search only when building data is absent. A loaded
    // building without a qualifying node gives null.
    if (!building) {
        return nearestPropertyNode(zone);
    }
    return nearestBuildingNode(*building, zone, requireLineOfSight);
}

namespace {

// True, after logging the refusal, when either end of the link is blacklisted.
bool refusedByBlacklist(const Node& from, const Node& to, const Transition* transition,
                        const RoutingCommon::NodeBlacklistPtr& blacklist) {
    // refuse returns false, so the negation turns a logged refusal into true. When both ends are
    // blacklisted, only the start is reported.
    if (RoutingCommon::isBlacklisted(from, blacklist)) {
        return !refuse("Blacklisted Start Node", from, to, transition);
    }
    if (RoutingCommon::isBlacklisted(to, blacklist)) {
        return !refuse("Blacklisted End Node", from, to, transition);
    }
    return false;
}

// A link between two building nodes of one building, without a given transition.
bool isBuildingLink(const Node& from, const Node& to) {
    // Both public checks branch on this same test, in opposite senses, which keeps them from
    // handing a link without a transition back and forth.
    return from.getBuildingId() == to.getBuildingId() && from.getMapDataType() == kBuildingNodeLevel;
}

}  // namespace

std::shared_ptr<BuildingTransitions> RoutingHelper::getCachedBuildingTransitions(int32_t buildingId) {
    // Memory only: a search must never wait for a load.
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getCachedBuildingDataUi(buildingId);
    return building ? building->getBuildingTransitions() : nullptr;
}

bool RoutingHelper::validBuildingConnection(const Node& from, const Node& to, const RouteOptions& options,
                                            const BuildingTransitions* buildingTransitions,
                                            const RoutingCommon::NodeBlacklistPtr& blacklist) {
    if (!isBuildingLink(from, to)) {
        return validConnection(from, to, options, std::shared_ptr<Transition>(), blacklist);
    }
    if (refusedByBlacklist(from, to, nullptr, blacklist)) {
        return false;
    }
    // Links are read in one direction: `from` must list `to`, and the reverse entry is not
    // consulted. This refusal is not logged.
    if (from.getLinkedNodes().count(to.getNodeId()) == 0) {
        return false;
    }
    if (buildingTransitions != nullptr) {
        if (const std::shared_ptr<Transition> shared =
                sharedTransition(from, to, buildingTransitions->getTransitions())) {
            // The blacklist has already been applied to both ends, so null is passed. The answer
            // is final: two nodes on one floor that share a restricted transition are refused when
            // restricted ones are excluded, despite the equal floors.
            return validConnection(from, to, options, shared, nullptr);
        }
    }
    // Without a resolved transition a link may not change floor: floor 1 to floor 1 passes, floor
    // 1 to floor 2 does not.
    return from.getFloorId() == to.getFloorId();
}

bool RoutingHelper::validConnection(const Node& from, const Node& to, const RouteOptions& options,
                                    const std::shared_ptr<Transition>& transition,
                                    const RoutingCommon::NodeBlacklistPtr& blacklist) {
    if (!transition && isBuildingLink(from, to)) {
        // The temporary shared pointer lives until the whole return expression has been evaluated,
        // so the raw pointer stays valid throughout the call.
        return validBuildingConnection(from, to, options,
                                       getCachedBuildingTransitions(from.getBuildingId()).get(), blacklist);
    }
    if (refusedByBlacklist(from, to, transition.get(), blacklist)) {
        return false;
    }

    if (!transition) {
        if (from.getLinkedNodes().count(to.getNodeId()) == 0) {
            return false;
        }
        // Property nodes need the property's transitions in memory, and without them the link is
        // refused. Once they are there, a link with no shared transition passes with no floor
        // comparison.
        if (from.getMapDataType() == kPropertyNodeLevel && to.getMapDataType() == kPropertyNodeLevel) {
            const std::shared_ptr<PropertyData> property =
                MapDataManager::getInstance()->getCachedPropertyData(from.getPropertyId());
            const std::shared_ptr<PropertyTransitions> transitions =
                property ? property->getPropertyTransitions() : nullptr;
            if (!transitions) {
                return false;
            }
            if (const std::shared_ptr<Transition> shared =
                    sharedTransition(from, to, transitions->getTransitionMap())) {
                return validConnection(from, to, options, shared, nullptr);
            }
            return true;
        }
        // Other links, such as between a property node and a building node, rest on the node's
        // link list alone. No route option is consulted for them.
        return true;
    }

    // Building id and node id must both match at each end. For a transition from node 5 to node 9,
    // going 5 to 9 runs along it, and going 9 to 5 passes only if it is reversible.
    const bool along = transition->getStartBuildingId() == from.getBuildingId() &&
                       transition->getStartNodeId() == from.getNodeId() &&
                       transition->getEndBuildingId() == to.getBuildingId() &&
                       transition->getEndNodeId() == to.getNodeId();
    const bool against = transition->isReversible() &&
                         transition->getStartBuildingId() == to.getBuildingId() &&
                         transition->getStartNodeId() == to.getNodeId() &&
                         transition->getEndBuildingId() == from.getBuildingId() &&
                         transition->getEndNodeId() == from.getNodeId();
    if (!along && !against) {
        return refuse("Invalid Nodes", from, to, transition.get());
    }
    // All the option tests must pass, so their order affects only the logged reason: restricted
    // stairs with both excluded are reported as a restricted entrance.
    if (transition->isRestricted() && !options.includeRestricted) {
        return refuse("Restricted Entrance", from, to, transition.get());
    }
    // Accessibility and type are judged separately, so an accessible elevator is still refused
    // when elevators are excluded.
    if (options.isAccessibleOnly && !transition->isAccessible()) {
        return refuse("Inaccessible", from, to, transition.get());
    }
    // Types without a case here have no option of their own and pass once the tests above have.
    switch (transition->getTransitionType()) {
        case TransitionType::STAIRS_TYPE:
            if (!options.includeStairs) return refuse("Stairs", from, to, transition.get());
            break;
        case TransitionType::ESCALATOR_TYPE:
            if (!options.includeEscalators) return refuse("Escalator", from, to, transition.get());
            break;
        case TransitionType::ELEVATOR_TYPE:
            if (!options.includeElevators) return refuse("Elevator", from, to, transition.get());
            break;
        default:
            break;
    }
    return true;
}

}  // namespace VelnoraCpp
