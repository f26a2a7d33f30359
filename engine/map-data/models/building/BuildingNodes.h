#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingNodes;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The routing nodes of one building by node id. The collection is the parent of its nodes: a node's map
// coordinates are the collection's offsets (map metres) plus its local coordinates, and its property and
// building ids are the collection's; the collection lies on no single floor (floor id -1). Built once
// from its message and read-only afterwards, so any thread may read it. Not copyable: the nodes point at
// it, so it must outlive them.
class BuildingNodes : public IParentMercatorOffset {
  public:
    // Ids and offsets of the message, and a node for every `nodemap` pair in message order under the
    // pair's key; a repeated key replaces the earlier node.
    explicit BuildingNodes(const PositioningProto::BuildingNodes& message);
    BuildingNodes(const BuildingNodes&) = delete;
    BuildingNodes& operator=(const BuildingNodes&) = delete;
    ~BuildingNodes() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    // The nodes by node id.
    const HashMap<int32_t, Node>& getNodeMap() const { return nodeMap_; }
    // The node with that id, or null.
    std::shared_ptr<Node> getNode(int32_t nodeId) const { return nodeMap_.get(nodeId); }

  protected:
    // An empty collection, for subclasses that fill the map themselves.
    BuildingNodes(int32_t propertyId, int32_t buildingId, double xOffset, double yOffset)
        : propertyId_(propertyId), buildingId_(buildingId), xOffset_(xOffset), yOffset_(yOffset) {}

    int32_t propertyId_;
    int32_t buildingId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, Node> nodeMap_;
};

}  // namespace VelnoraCpp
