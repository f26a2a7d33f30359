/*
 * Keeps the geofence triggers of one property by id and ties their wiring to membership: a trigger
 * gets the shared listener as it enters, and is detached when it is replaced or removed, or when
 * the set is destroyed.
 */
#include "engine/geofences/models/PropertyGeofences.h"

#include <utility>

#include "engine/geofences/models/GeofenceTrigger.h"

namespace VelnoraCpp {

PropertyGeofences::PropertyGeofences(int32_t propertyId, ITriggerStateChange* listener)
    : propertyId_(propertyId), listener_(listener) {}

PropertyGeofences::~PropertyGeofences() { detachAll(); }

bool PropertyGeofences::addGeofence(std::shared_ptr<GeofenceTrigger> trigger) {
    if (trigger == nullptr || trigger->getGeofenceId().empty()) return false;
    trigger->setTriggerStateChangeListener(listener_);
    const std::string id = trigger->getGeofenceId();
    const std::shared_ptr<GeofenceTrigger> replaced = geofences_.get(id);
    // Adding the same trigger again must not detach it, as that would undo the listener set just
    // above.
    if (replaced != nullptr && replaced != trigger) replaced->detach();
    geofences_.set(id, std::move(trigger));
    return true;
}

bool PropertyGeofences::removeGeofence(const std::string& geofenceId) {
    // Fetched before the removal, since afterwards the id no longer leads to the trigger that must
    // be detached.
    const std::shared_ptr<GeofenceTrigger> removed = geofences_.get(geofenceId);
    if (!geofences_.remove(geofenceId)) return false;
    if (removed != nullptr) removed->detach();
    return true;
}

void PropertyGeofences::detachAll() {
    for (const auto& [id, trigger] : geofences_) {
        if (trigger != nullptr) trigger->detach();
    }
}

}  // namespace VelnoraCpp
