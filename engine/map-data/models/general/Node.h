#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class BuildingEntrance;
class Entity;
class IParentMercatorOffset;

// One vertex of the walking graph: a map point (map metres) with a zone, the entity it belongs to, its
// neighbours with the length of each link and the transitions that start or end at it. Property nodes
// form a property's outdoor graph, building nodes a building's graph. Built once by a node collection,
// its parent, and only read afterwards, so any number of threads may read it. The parent is not owned and
// must outlive the node and every copy of it; the property and building ids are asked of it on each call.
class Node : public virtual IMercatorZone {
  public:
    // Reads the message. `parent` (may be null) gives the ids and the offsets added to the local
    // coordinates; `nodeId` is the key under which the collection holds the node.
    Node(const PositioningProto::Node& message, IParentMercatorOffset* parent, int32_t nodeId);
    // Copies keep the same parent pointer.
    Node(const Node&) = default;
    Node& operator=(const Node&) = default;
    ~Node() override = default;

    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    // A node has no height: always 0, and setZ does nothing.
    double getZ() const override { return 0.0; }
    void setZ(double /*z*/) override {}

    // The parent's property and building ids; -1 without a parent (property nodes have building id -1).
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override { return floorId_; }

    // 1 property node, 2 building node, 0 other.
    int32_t getMapDataType() const { return mapDataType_; }
    int32_t getNodeId() const { return nodeId_; }
    // The entity the node belongs to, 0 when the map data names none.
    int32_t getEntityId() const { return entityId_; }
    // Neighbour node id to the link's length (map metres).
    const std::unordered_map<int32_t, float>& getLinkedNodes() const { return linkedNodes_; }
    // Transitions of the node's own level (building or property) that start or end here.
    const std::unordered_set<int32_t>& getLinkedTransitionIds() const { return linkedTransitionIds_; }
    // Property transitions that end at this building node (links to the property graph).
    const std::unordered_set<int32_t>& getLinkedParentTransitionIds() const {
        return linkedParentTransitionIds_;
    }

    // The node's entity from the data held in memory, or null. Never loads.
    std::shared_ptr<Entity> getEntity() const;
    // The building entrance this node gives access to, or null. Never loads.
    std::shared_ptr<BuildingEntrance> getEntrance() const;
    // (building id, node id) of the building nodes this node stands for or leads into: the node itself
    // for a building node, the far ends of its entrance/exit transitions for a property node.
    std::vector<std::pair<int32_t, int32_t>> getBuildingNodeIds() const;
    // The property nodes this node stands for or leads to: itself for a property node, the far ends of
    // its entrance/exit parent transitions for a building node.
    HashSet<int32_t> getPropertyNodeIds() const;

    // Whether getEntrance() is not null.
    bool isEntrance() const;
    // Whether the entrance exists and has that entrance/exit type.
    bool isPrimaryEntrance() const;
    bool isSecondaryEntrance() const;
    bool isEmergencyEntrance() const;
    bool isRestrictedEntrance() const;
    bool isBuildingToBuildingEntrance() const;
    // A primary or building-to-building entrance: the building-side waypoints routing accepts between
    // buildings.
    bool isValidWayPointBuildingEntranceNode() const;

  private:
    // The entrance/exit type of the entrance, 0 without one.
    int32_t entranceExitType() const;

    int32_t mapDataType_;
    IParentMercatorOffset* parent_;
    int32_t floorId_;
    int32_t nodeId_;
    int32_t entityId_;
    double x_;
    double y_;
    std::unordered_map<int32_t, float> linkedNodes_;
    std::unordered_set<int32_t> linkedTransitionIds_;
    std::unordered_set<int32_t> linkedParentTransitionIds_;
};

}  // namespace VelnoraCpp
