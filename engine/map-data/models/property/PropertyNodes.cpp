/*
 * Fills the node collection in one pass over its message; each node gets this collection's address
 * as parent, so the collection must outlive any use of that link.
 */
#include "engine/map-data/models/property/PropertyNodes.h"

#include "engine/map-data/models/general/InitNode.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

PropertyNodes::PropertyNodes(const PositioningProto::PropertyNodes& message)
    : propertyId_(message.propertyid()), xOffset_(message.xoffset()), yOffset_(message.yoffset()) {
    // The offsets are already set here, before `this` is handed out.
    for (const PositioningProto::KeyValuePair_Int32_Node& pair : message.nodemap()) {
        nodeMap_.set(pair.key(), std::make_shared<InitNode>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
