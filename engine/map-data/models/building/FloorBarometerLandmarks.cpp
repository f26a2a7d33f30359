#include "engine/map-data/models/building/FloorBarometerLandmarks.h"

#include <memory>

#include "engine/map-data/models/general/InitBarometerLandmark.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

FloorBarometerLandmarks::FloorBarometerLandmarks() : propertyId_(-1), buildingId_(-1), floorId_(-1) {}

FloorBarometerLandmarks::FloorBarometerLandmarks(const PositioningProto::FloorBarometerLandmarks& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()), floorId_(message.floorid()) {
    for (const auto& pair : message.barometerlandmarksmap()) {
        barometerLandmarksMap_.set(pair.key(), std::make_shared<InitBarometerLandmark>(pair.value()));
    }
}

}  // namespace VelnoraCpp
