/*
 * Copies a landmark link's fields out of its message, converting both end points to Mercator and
 * keeping the time interval in double precision.
 */
#include "engine/map-data/models/general/BarometerLandmarkLink.h"

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BarometerLandmarkLink::BarometerLandmarkLink() : linkedLandmarkId_(0), timeIntervalSeconds_(0.0) {}

BarometerLandmarkLink::BarometerLandmarkLink(const PositioningProto::BarometerLandmarkLink& message)
    : linkedLandmarkId_(message.linkedlandmarkid()),
      startedMercator_(message.startedmercator()),
      linkedMercator_(message.linkedmercator()),
      timeIntervalSeconds_(message.timeinterval_seconds()) {}

}  // namespace VelnoraCpp
