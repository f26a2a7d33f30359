/*
 * Turns an entrance message into a fixed position and type, and works out on request what lies on
 * the other side of the door. The zone search starts at the nodes of the entrance's entity,
 * crosses their parent transitions into the property's node network, and widens its reach while
 * nothing has been found. It resolves stored ids through the map-data manager on each call, so its
 * answer depends on what is cached at that moment. The heading helper is independent of this and
 * works on the building data it is given.
 */
#include "engine/map-data/models/general/BuildingEntrance.h"

#include <vector>

#include "engine/core/Common.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

BuildingEntrance::BuildingEntrance(const PositioningProto::BuildingEntrance& message, int32_t propertyId,
                                   int32_t buildingId, int32_t entranceId)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(message.floorid()),
      entityId_(message.entityid()),
      entranceId_(entranceId),
      polygonId_(message.polygonid()),
      name_(message.name()),
      x_(message.x()),
      y_(message.y()),
      z_(0.0),
      entranceExitType_(Common::convertEntranceExit(message.entranceexittype())) {
    // The floor is looked up once, here. If the manager learns of it later, z_ stays 0 until setZ
    // is called.
    if (const std::shared_ptr<FloorInfo> floor = MapDataManager::getInstance()->getFloorInfo(floorId_);
        floor != nullptr) {
        z_ = static_cast<double>(floor->getZ());
    }
}

std::unordered_set<Zone, Zone::Hash, Zone::Compare> BuildingEntrance::getTransitionZones() const {
    std::unordered_set<Zone, Zone::Hash, Zone::Compare> zones;
    MapDataManager* manager = MapDataManager::getInstance();
    // Each early return below gives an empty set, meaning the question could not be answered. A
    // finished search gives at least one zone, so callers can tell the two apart.
    const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId_);
    if (property == nullptr) return zones;
    const std::shared_ptr<PropertyTransitions> transitions = property->getPropertyTransitions();
    if (transitions == nullptr) return zones;
    const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId_);
    if (building == nullptr) return zones;
    const std::shared_ptr<Entity> entity = building->getEntity(entityId_);
    if (entity == nullptr) return zones;

    // This reference points into the object held by `transitions`, so that shared pointer must
    // stay in scope for the whole search.
    const HashMap<int32_t, Transition>& transitionMap = transitions->getTransitionMap();
    const std::shared_ptr<PropertyNodes> propertyNodes = property->getPropertyNodes();
    // Missing property nodes do not end the search early: each look-up then gives null, each
    // parent transition is skipped, and the outdoor zone is returned at the end.
    const auto propertyNode = [&propertyNodes](int32_t nodeId) {
        return propertyNodes == nullptr ? nullptr : propertyNodes->getNode(nodeId);
    };
    const Zone ownZone(propertyId_, buildingId_, floorId_);
    const auto addLinkedZone = [&zones, &ownZone](const Transition& transition, const IZone& from) {
        const std::optional<Zone> linked = findLinkedZone(transition, from);
        // Dropping the entrance's own zone matters because the wider search can meet transitions
        // that lead straight back through this door.
        if (linked.has_value() && !(*linked == ownZone)) zones.insert(*linked);
    };
    // Adds the linked zones of the transitions of a property node, seen from that node.
    const auto addZonesOfNode = [&transitionMap, &addLinkedZone](const Node& node) {
        for (const int32_t transitionId : node.getLinkedTransitionIds()) {
            if (const std::shared_ptr<Transition> transition = transitionMap.get(transitionId);
                transition != nullptr) {
                addLinkedZone(*transition, node);
            }
        }
    };

    for (const std::shared_ptr<Node>& entranceNode : entity->getNodes()) {
        if (entranceNode == nullptr) continue;
        const IZone& entranceZone = *entranceNode;
        for (const int32_t parentId : entranceNode->getLinkedParentTransitionIds()) {
            const std::shared_ptr<Transition> parent = transitionMap.get(parentId);
            // Parent ids are resolved in the property's transitions, and one that cannot be used
            // from the entrance's side is skipped.
            if (parent == nullptr || !parent->isValidTransitionFromZone(entranceZone)) continue;
            int32_t farNodeId;
            // The far end is chosen by comparing zones, not node ids. If the parent runs from node
            // 7 in the entrance's zone to node 9, the far node is 9; if it runs from 9 to 7, the
            // end zone matches and the far node is again 9.
            if (parent->getStartZone() == entranceZone) {
                farNodeId = parent->getEndNodeId();
            } else if (parent->getEndZone() == entranceZone) {
                farNodeId = parent->getStartNodeId();
            } else {
                continue;
            }
            const std::shared_ptr<Node> farNode = propertyNode(farNodeId);
            if (farNode == nullptr) continue;

            // The far node goes on into the property's network: the entrance leads there.
            const auto& farTransitionIds = farNode->getLinkedTransitionIds();
            // One transition must be left besides the parent. With ids {40, 41} and parent 40, the
            // parent's linked zone is added if 41 is in the map; with {40} alone nothing is added.
            // One match is enough, hence the break.
            if (farTransitionIds.size() >= 2) {
                for (const int32_t id : farTransitionIds) {
                    if (id != parentId && transitionMap.get(id) != nullptr) {
                        addLinkedZone(*parent, entranceZone);
                        break;
                    }
                }
            }
            // The set is shared by all entrance nodes and parents, so after the first find later
            // parents get just the direct check above, not the wider search.
            if (!zones.empty()) continue;
            // Otherwise look one and then two links further for transitions into other zones.
            for (const auto& [neighbourId, length] : farNode->getLinkedNodes()) {
                const std::shared_ptr<Node> neighbour = propertyNode(neighbourId);
                if (neighbour == nullptr) continue;
                addZonesOfNode(*neighbour);
                // The second link is tried only while the set is still empty. Once it holds a
                // zone, the remaining neighbours still add the zones of their own transitions but
                // are not followed further.
                if (!zones.empty()) continue;
                for (const auto& [secondId, secondLength] : neighbour->getLinkedNodes()) {
                    if (const std::shared_ptr<Node> second = propertyNode(secondId); second != nullptr) {
                        addZonesOfNode(*second);
                    }
                }
            }
        }
    }
    if (zones.empty()) zones.insert(Zone(propertyId_, -1, -1));
    return zones;
}

std::optional<Zone> BuildingEntrance::findLinkedZone(const Transition& transition, const IZone& zone) {
    return transition.getToZone(zone);
}

std::optional<float> BuildingEntrance::findAvgHeadingFromEntranceNode(const BuildingDataUI& building,
                                                                      int32_t nodeId) {
    const std::shared_ptr<Node> node = building.getNode(nodeId);
    if (node == nullptr) return std::nullopt;
    // Neighbours absent from the building are left out, so they do not distort the mean. The
    // average must be circular: headings of 0.1 and 6.18 radians both point close to 0, whereas
    // their plain mean, 3.14, points the opposite way.
    std::vector<float> headings;
    for (const auto& [neighbourId, length] : node->getLinkedNodes()) {
        const std::shared_ptr<Node> neighbour = building.getNode(neighbourId);
        if (neighbour != nullptr) headings.push_back(MathCalc::heading(*node, *neighbour));
    }
    return AngleCalc::getAverageHeading(headings);
}

}  // namespace VelnoraCpp
