#include "engine/geofences/models/PropertyGeofences.h"

#include <utility>

#include "engine/geofences/models/GeofenceTrigger.h"

namespace VelnoraCpp {

PropertyGeofences::PropertyGeofences(int32_t propertyId) : propertyId_(propertyId) {}

bool PropertyGeofences::addGeofence(std::shared_ptr<GeofenceTrigger> trigger) {
    if (trigger == nullptr || trigger->getGeofenceId().empty()) return false;
    const std::string id = trigger->getGeofenceId();
    geofences_.set(id, std::move(trigger));
    return true;
}

bool PropertyGeofences::removeGeofence(const std::string& geofenceId) {
    return geofences_.remove(geofenceId);
}

}  // namespace VelnoraCpp
