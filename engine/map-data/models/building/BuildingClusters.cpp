/*
 * Turns a building's cluster message into floor collections keyed by floor id, in one pass at
 * construction.
 */
#include "engine/map-data/models/building/BuildingClusters.h"

#include <memory>

#include "engine/map-data/models/building/InitFloorClusters.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingClusters::BuildingClusters(const PositioningProto::BuildingClusters& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      xOffset_(message.xoffset()),
      yOffset_(message.yoffset()) {
    for (const auto& pair : message.floorclustersmap()) {
        // The initialiser list has already set the ids and offsets, so a floor can read them
        // through this parent pointer.
        floorClustersMap_.set(pair.key(),
                              std::make_shared<InitFloorClusters>(pair.value(), this, pair.key()));
    }
}

}  // namespace VelnoraCpp
