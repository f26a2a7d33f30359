/*
 * Copies an engine route's distance in meters and time in minutes into a new bridge object, with a
 * pointer variant that passes null through.
 */
#include "bridge/converter/VLRouteDistanceTimeConverter.h"

namespace Velnora {

std::shared_ptr<VLRouteDistanceTime> VLRouteDistanceTimeConverter::convertFromRouteDistanceTime(
    const VelnoraCpp::DistanceTime& distanceTime) {
    // Distance comes first, then time; only the distance is explicitly cast to double.
    return VLRouteDistanceTime::initWithDistance_time(static_cast<double>(distanceTime.getDistanceInMeters()),
                                                      distanceTime.getTimeInMinutes());
}

std::shared_ptr<VLRouteDistanceTime> VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(
    const std::shared_ptr<const VelnoraCpp::DistanceTime>& distanceTime) {
    return distanceTime ? convertFromRouteDistanceTime(*distanceTime) : nullptr;
}

}  // namespace Velnora
