/*
 * Turns location-status events and explicit re-checks into one stream of statuses for the concrete
 * criterion to judge. Both go through onLocationStatusChange, which hands the status over and then
 * stores a copy for the next comparison.
 */
#include "engine/geofences/modules/location-criteria/LocStateCriteria.h"

#include "engine/core/Current.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/geofences/modules/GeofenceManager.h"

namespace VelnoraCpp {

LocStateCriteria::~LocStateCriteria() { detachFromManager(); }

void LocStateCriteria::onGeofenceManagerSet() {
    GeofenceManager* const manager = getGeofenceManager();
    if (manager != nullptr && !manager->isBeingDestroyed()) {
        manager->registerListener(static_cast<ILocationStatusChangeListener*>(this));
    }
}

void LocStateCriteria::onGeofenceManagerUnset(GeofenceManager* previous) {
    if (previous != nullptr && !previous->isBeingDestroyed()) {
        previous->unRegisterListener(static_cast<ILocationStatusChangeListener*>(this));
    }
}

void LocStateCriteria::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (status == nullptr) return;
    // Judging comes before storing: with the order reversed, previousStatus() would equal the new
    // status and no transition could be seen.
    processLocationStatus(status);
    previous_ = std::make_shared<const LocationStatus>(*status);
}

std::shared_ptr<const LocationStatus> LocStateCriteria::currentStatus() {
    // Ids of 0 or less count as none, and the building is tested first: property 3 with building
    // 12 gives INSIDE_BUILDING, property 3 with building 0 gives INSIDE_PROPERTY.
    const int32_t propertyId = Current::property_id.load();
    const int32_t buildingId = Current::building_id.load();
    const LocationState state = buildingId > 0   ? INSIDE_BUILDING
                                : propertyId > 0 ? INSIDE_PROPERTY
                                                 : OUTSIDE_PROPERTY;
    return std::make_shared<const LocationStatus>(propertyId, buildingId, state);
}

bool LocStateCriteria::reCheckTriggerState() {
    onLocationStatusChange(currentStatus());
    return isTriggered();
}

}  // namespace VelnoraCpp
