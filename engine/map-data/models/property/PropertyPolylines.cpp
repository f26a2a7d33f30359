/*
 * Fills the polyline collection in one pass over its message; each polyline gets this collection's
 * address as parent, so the collection must outlive any use of that link.
 */
#include "engine/map-data/models/property/PropertyPolylines.h"

#include "engine/map-data/models/general/InitMapPolyline.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

PropertyPolylines::PropertyPolylines(const PositioningProto::PropertyPolylines& message)
    : propertyId_(message.propertyid()), xOffset_(message.xoffset()), yOffset_(message.yoffset()) {
    // The offsets are initialised before this loop passes `this` to the polylines.
    for (const PositioningProto::KeyValuePair_Int32_MapPolyline& pair : message.polylinemap()) {
        polylineMap_.set(pair.key(), std::make_shared<InitMapPolyline>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
