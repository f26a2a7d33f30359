#include "engine/map-routing/models/DistanceTime.h"

namespace VelnoraCpp {

DistanceTime::DistanceTime() : DistanceTime(0.0F, 0.0) {}

DistanceTime::DistanceTime(float distanceInMeters, double timeInMinutes)
    : distanceInMeters(distanceInMeters), timeInMinutes(timeInMinutes) {}

}  // namespace VelnoraCpp
