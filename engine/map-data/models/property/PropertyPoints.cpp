/*
 * Fills the point collection in one pass over its message; each point gets this collection's
 * address as parent, so the collection must outlive any use of that link.
 */
#include "engine/map-data/models/property/PropertyPoints.h"

#include "engine/map-data/models/general/InitMapPoint.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

PropertyPoints::PropertyPoints(const PositioningProto::PropertyPoints& message)
    : propertyId_(message.propertyid()), xOffset_(message.xoffset()), yOffset_(message.yoffset()) {
    // Member initialisers have run by now, so `this` already carries its offsets.
    for (const PositioningProto::KeyValuePair_Int32_MapPoint& pair : message.pointmap()) {
        pointMap_.set(pair.key(), std::make_shared<InitMapPoint>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
