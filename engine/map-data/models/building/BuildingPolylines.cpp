/*
 * Builds one floor collection per message pair and hands each a raw pointer to this object as its
 * parent.
 */
#include "engine/map-data/models/building/BuildingPolylines.h"

#include "engine/map-data/models/building/InitFloorPolylines.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingPolylines::BuildingPolylines(const PositioningProto::BuildingPolylines& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      xOffset_(message.xoffset()),
      yOffset_(message.yoffset()) {
    // The ids and offsets are already set here, so a floor can read them through `this` during its
    // own construction.
    for (const PositioningProto::KeyValuePair_Int32_FloorPolylines& pair : message.floorlines()) {
        floorLines_.set(pair.key(), std::make_shared<InitFloorPolylines>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
