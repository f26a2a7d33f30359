/*
 * Turns a building's barometer landmark message into one floor collection per floor id, or starts
 * with no floors and both ids at -1.
 */
#include "engine/map-data/models/building/BuildingBarometerLandmarks.h"

#include <memory>

#include "engine/map-data/models/building/InitFloorBarometerLandmarks.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingBarometerLandmarks::BuildingBarometerLandmarks() : propertyId_(-1), buildingId_(-1) {}

BuildingBarometerLandmarks::BuildingBarometerLandmarks(
    const PositioningProto::BuildingBarometerLandmarks& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const auto& pair : message.floorbarometerlandmarksmap()) {
        // The object made is the Init type, which takes the floor's message; the map holds it as
        // its base type.
        floorBarometerLandmarksMap_.set(pair.key(),
                                        std::make_shared<InitFloorBarometerLandmarks>(pair.value()));
    }
}

}  // namespace VelnoraCpp
