#include "engine/geofences/modules/GeofenceManager.h"

#include <utility>

#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/models/PropertyGeofences.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

GeofenceManager::GeofenceManager(IVelnoraManagers* /*managers*/)
    : SerialExecutionQueueProvider(kLogTag),
      removalTimers_(kLogTag, getExecutor(), [this](int32_t propertyId) { removeAllGeofences(propertyId); }) {
}

GeofenceManager::~GeofenceManager() {
    beingDestroyed_.store(true);
    // Stops the queue (waiting for a running task) before the sets and timers go.
    onStop();
    removalTimers_.cancelAll();
}

bool GeofenceManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void GeofenceManager::setEnabled(bool enabled) {
    MutexLock lock(enableMutex_);
    if (enabled_.load() == enabled) return;
    debugLog.d("%s setEnabled: %s", kLogTag, enabled ? "True" : "False");
    if (enabled) {
        onStart();
    } else {
        onStop();
    }
}

void GeofenceManager::onStart() {
    debugLog.v("%s onStart", kLogTag);
    getExecutor()->start();
    enabled_.store(true);
}

void GeofenceManager::onStop() {
    debugLog.v("%s onStop", kLogTag);
    getExecutor()->stopAndEmptyQueue(false);
    enabled_.store(false);
    removalTimers_.cancelAll();
}

void GeofenceManager::setGeofenceCallback(GeofenceCallback* callback) { geofenceCallback_.store(callback); }

template <typename Change>
bool GeofenceManager::changeAndWait(const char* task, Change change) {
    // The result lives with the task, so a task that runs after the caller has gone writes into live
    // storage.
    const std::optional<bool> result = getExecutor()->enqueueAndWait(task, std::move(change));
    return result.value_or(false);
}

bool GeofenceManager::addGeofences(int32_t propertyId,
                                   const std::vector<std::shared_ptr<GeofenceTrigger>>& triggers) {
    if (propertyId < 0) return false;
    const bool added = changeAndWait(kTaskAddGeofences, [this, propertyId, triggers] {
        std::shared_ptr<PropertyGeofences> set = geofences_.get(propertyId);
        if (set == nullptr) {
            set = std::make_shared<PropertyGeofences>(propertyId);
            geofences_.set(propertyId, set);
        }
        for (const std::shared_ptr<GeofenceTrigger>& trigger : triggers) {
            if (trigger == nullptr) {
                debugLog.d("%s addGeofences: geofence is null", kLogTag);
                continue;
            }
            set->addGeofence(trigger);
        }
        return true;
    });
    debugLog.d("%s addGeofences: pId: %d, size: %d -> %s", kLogTag, propertyId,
               static_cast<int>(triggers.size()), added ? "success" : "failed");
    return added;
}

bool GeofenceManager::addGeofence(int32_t propertyId, std::shared_ptr<GeofenceTrigger> trigger) {
    return addGeofences(propertyId, {std::move(trigger)});
}

bool GeofenceManager::removeGeofence(int32_t propertyId, const std::string& geofenceId) {
    return changeAndWait(kTaskRemoveGeofence, [this, propertyId, geofenceId] {
        const std::shared_ptr<PropertyGeofences> set = geofences_.get(propertyId);
        if (set == nullptr) return false;
        const bool removed = set->removeGeofence(geofenceId);
        if (set->getGeofences().empty()) {
            geofences_.remove(propertyId);
            removalTimers_.cancel(propertyId);
        }
        return removed;
    });
}

bool GeofenceManager::removeAllGeofences(int32_t propertyId) {
    return changeAndWait(kTaskRemoveAllGeofences,
                         [this, propertyId] { return geofences_.remove(propertyId); });
}

void GeofenceManager::addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s addNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    getExecutor()->enqueueWork(
        kTaskAddNearbyProperties,
        [this, propertyIds] {
            for (const int propertyId : *propertyIds) removalTimers_.cancel(propertyId);
        },
        SerialExecutionQueue::CRITICAL);
}

void GeofenceManager::removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s removeNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    getExecutor()->enqueueWork(
        kTaskRemoveNearbyProperties,
        [this, propertyIds] {
            for (const int propertyId : *propertyIds) removalTimers_.schedule(propertyId);
        },
        SerialExecutionQueue::CRITICAL);
}

void GeofenceManager::addNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

void GeofenceManager::removeNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

}  // namespace VelnoraCpp
