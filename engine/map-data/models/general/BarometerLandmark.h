#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/BarometerLandmarkLink.h"

namespace PositioningProto {
class BarometerLandmark;
}  // namespace PositioningProto

namespace VelnoraCpp {

// A sloped stretch of a floor along which walking changes the height by a known amount: start and end
// points (map coordinates as stored, z 0), the height change in metres from start to end (negative when
// going down), the slope, and the links to the landmarks that usually follow it. Nothing is validated:
// the values are kept as the map data gives them. A plain value, read-only once built.
class BarometerLandmark {
  public:
    // Ids -1, points (0, 0, 0), slope and height change 0, no links.
    BarometerLandmark();
    // The landmark of `message`; slope and height change narrowed to single precision (values beyond its
    // range become infinities of their sign), links in message order.
    explicit BarometerLandmark(const PositioningProto::BarometerLandmark& message);
    BarometerLandmark(const BarometerLandmark&) = default;
    BarometerLandmark& operator=(const BarometerLandmark&) = default;
    virtual ~BarometerLandmark() = default;

    // The landmark's zone, as the message gives it.
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getFloorId() const { return floorId_; }
    // The landmark's own identifier within its floor, as the message gives it.
    int32_t getLandmarkId() const { return landmarkId_; }
    // Where the height change begins, map metres.
    const Mercator& getStartMercator() const { return startMercator_; }
    // Where it ends, map metres.
    const Mercator& getEndMercator() const { return endMercator_; }
    // The slope along the stretch, single precision.
    float getSlope() const { return slope_; }
    // The height change from start to end, metres.
    float getDeltaHeight() const { return deltaHeight_; }
    // The links to the landmarks that usually follow, in message order.
    const std::vector<BarometerLandmarkLink>& getLinkedLandmarks() const { return linkedLandmarks_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t landmarkId_;
    Mercator startMercator_;
    Mercator endMercator_;
    float slope_;
    float deltaHeight_;
    std::vector<BarometerLandmarkLink> linkedLandmarks_;
};

}  // namespace VelnoraCpp
