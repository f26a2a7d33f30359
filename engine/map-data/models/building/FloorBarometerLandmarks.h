#pragma once

#include <cstdint>

#include "engine/map-data/models/general/BarometerLandmark.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class FloorBarometerLandmarks;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The barometer landmarks of one floor, by landmark id (the message's entry key). Copies share the
// landmark objects. Read-only once built; any thread may read it.
class FloorBarometerLandmarks {
  public:
    // Ids -1 and no landmarks.
    FloorBarometerLandmarks();
    // The ids and landmarks of `message`, each landmark stored under its entry's key (a repeated key keeps
    // the later landmark), whatever the landmark's own id says.
    explicit FloorBarometerLandmarks(const PositioningProto::FloorBarometerLandmarks& message);
    FloorBarometerLandmarks(const FloorBarometerLandmarks&) = default;
    FloorBarometerLandmarks& operator=(const FloorBarometerLandmarks&) = default;
    virtual ~FloorBarometerLandmarks() = default;

    // The floor's zone, as the message gives it.
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getFloorId() const { return floorId_; }
    // The landmarks by landmark id.
    const HashMap<int32_t, BarometerLandmark>& getBarometerLandmarksMap() const {
        return barometerLandmarksMap_;
    }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    HashMap<int32_t, BarometerLandmark> barometerLandmarksMap_;
};

}  // namespace VelnoraCpp
