#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class PropertyNodes;
}  // namespace PositioningProto

namespace VelnoraCpp {

class Node;

// The property's outdoor routing nodes by node id. The collection is the parent of its nodes: a node's map
// coordinates are the collection's offsets plus its local coordinates; building and floor ids are -1.
// Built once from its message and only read afterwards; any thread may read it. Not copyable, because
// the nodes point at it.
class PropertyNodes : public IParentMercatorOffset {
  public:
    // The offsets and property id of the message, and one node per `nodemap` pair under the pair's key.
    explicit PropertyNodes(const PositioningProto::PropertyNodes& message);
    PropertyNodes(const PropertyNodes&) = delete;
    PropertyNodes& operator=(const PropertyNodes&) = delete;
    ~PropertyNodes() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    const HashMap<int32_t, Node>& getNodeMap() const { return nodeMap_; }
    // The node under `id`, null when there is none.
    std::shared_ptr<Node> getNode(int32_t id) const { return nodeMap_.get(id); }

  private:
    int32_t propertyId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, Node> nodeMap_;
};

}  // namespace VelnoraCpp
