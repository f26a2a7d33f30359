/*
 * Builds a building's routing nodes with this collection as their parent. Ids and offsets are
 * initialised before the loop, so they are already valid when a node receives the pointer.
 */
#include "engine/map-data/models/building/BuildingNodes.h"

#include "engine/map-data/models/general/InitNode.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingNodes::BuildingNodes(const PositioningProto::BuildingNodes& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      xOffset_(message.xoffset()),
      yOffset_(message.yoffset()) {
    for (const PositioningProto::KeyValuePair_Int32_Node& pair : message.nodemap()) {
        nodeMap_.set(pair.key(), std::make_shared<InitNode>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
