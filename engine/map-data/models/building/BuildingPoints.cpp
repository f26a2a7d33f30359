/*
 * Builds one point collection per floor from the message, each with this object as parent. A
 * repeated floor id keeps the later collection, and the offsets are set before any floor is built.
 */
#include "engine/map-data/models/building/BuildingPoints.h"

#include "engine/map-data/models/building/InitFloorPoints.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingPoints::BuildingPoints(const PositioningProto::BuildingPoints& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      xOffset_(message.xoffset()),
      yOffset_(message.yoffset()) {
    for (const PositioningProto::KeyValuePair_Int32_FloorPoints& pair : message.floorpoints()) {
        floorPoints_.set(pair.key(), std::make_shared<InitFloorPoints>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
