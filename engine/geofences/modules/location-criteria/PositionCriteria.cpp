/*
 * Feeds live position events and re-checks through one path, onPositionChange, so the subclass's
 * processPositionChange judges both alike. Listening follows the manager link: setting a manager
 * registers the criterion, and unsetting it unregisters.
 */
#include "engine/geofences/modules/location-criteria/PositionCriteria.h"

#include <optional>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

void PositionCriteria::TriggerState::update(bool isEntered) {
    entered = isEntered;
    if (isEntered) enteredTime_ms = TimeHelper::unixTime_ms();
}

PositionCriteria::~PositionCriteria() { detachFromManager(); }

void PositionCriteria::onGeofenceManagerSet() {
    GeofenceManager* const manager = getGeofenceManager();
    if (manager != nullptr && !manager->isBeingDestroyed()) {
        manager->registerListener(static_cast<PositioningListener*>(this));
    }
}

void PositionCriteria::onGeofenceManagerUnset(GeofenceManager* previous) {
    if (previous != nullptr && !previous->isBeingDestroyed()) {
        previous->unRegisterListener(static_cast<PositioningListener*>(this));
    }
}

void PositionCriteria::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    // Judging has to come before the store, or the subclass would compare the position with itself
    // as the previous one.
    processPositionChange(position);
    previous_ = std::move(position);
}

bool PositionCriteria::reCheckTriggerState() {
    const std::optional<Position> current = Current::user_position.get();
    // A re-check therefore replaces the previous position too, and the next event is compared with
    // this copy.
    if (current) onPositionChange(Position::clonePtr(*current));
    return isTriggered();
}

}  // namespace VelnoraCpp
