/*
 * Builds a trigger, moving the by-value id string into the immutable member.
 */
#include "engine/triggers/models/GeofenceTrigger.h"

#include <utility>

namespace VelnoraCpp {

GeofenceTrigger::GeofenceTrigger(int32_t propertyId, std::string geofenceId)
    : propertyId_(propertyId), geofenceId_(std::move(geofenceId)) {}

}  // namespace VelnoraCpp
