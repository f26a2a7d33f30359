/*
 * Sums distance and time estimates in place, holding distance within the float range while time
 * adds up as a plain double.
 */
#include "engine/map-routing/models/DistanceTime.h"

#include <cmath>
#include <limits>

namespace VelnoraCpp {

DistanceTime::DistanceTime() : DistanceTime(0.0F, 0.0) {}

DistanceTime::DistanceTime(float distanceInMeters, double timeInMinutes)
    : distanceInMeters(distanceInMeters), timeInMinutes(timeInMinutes) {}

void DistanceTime::add(const DistanceTime& other) {
    // Added in double, since two finite floats can sum past the float range.
    const double sum = static_cast<double>(distanceInMeters) + other.distanceInMeters;
    constexpr double kLargest = std::numeric_limits<float>::max();
    const bool finite = std::isfinite(distanceInMeters) && std::isfinite(other.distanceInMeters);
    // Two largest floats sum to about 6.8e38 and are stored as about 3.4e38, with the sign kept;
    // an infinite or NaN input passes through unclamped.
    distanceInMeters = finite && std::fabs(sum) > kLargest ? static_cast<float>(std::copysign(kLargest, sum))
                                                           : static_cast<float>(sum);
    timeInMinutes += other.timeInMinutes;
}

}  // namespace VelnoraCpp
