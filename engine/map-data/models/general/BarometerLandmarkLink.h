#pragma once

#include <cstdint>

#include "engine/geometry/models/positioning-models/Mercator.h"

namespace PositioningProto {
class BarometerLandmarkLink;
}  // namespace PositioningProto

namespace VelnoraCpp {

// A link from one barometer landmark to the landmark that usually follows it: where the link starts (the
// end point of the landmark that holds it), where it reaches the linked landmark (that landmark's start
// point), both in map coordinates with z 0, and the usual time between the two. A plain value.
class BarometerLandmarkLink {
  public:
    // Linked landmark id 0, points (0, 0, 0), time interval 0.
    BarometerLandmarkLink();
    // The link of `message`; points are map coordinates as stored (no offsets), z 0.
    explicit BarometerLandmarkLink(const PositioningProto::BarometerLandmarkLink& message);
    BarometerLandmarkLink(const BarometerLandmarkLink&) = default;
    BarometerLandmarkLink& operator=(const BarometerLandmarkLink&) = default;
    virtual ~BarometerLandmarkLink() = default;

    // The landmark this link leads to.
    int32_t getLinkedLandmarkId() const { return linkedLandmarkId_; }
    // Where the link begins, map metres.
    const Mercator& getStartedMercator() const { return startedMercator_; }
    // Where the link reaches the linked landmark, map metres.
    const Mercator& getLinkedMercator() const { return linkedMercator_; }
    // The usual time from the started point to the linked point, seconds.
    double getTimeInterval_Seconds() const { return timeIntervalSeconds_; }

  private:
    int32_t linkedLandmarkId_;
    Mercator startedMercator_;
    Mercator linkedMercator_;
    double timeIntervalSeconds_;
};

}  // namespace VelnoraCpp
