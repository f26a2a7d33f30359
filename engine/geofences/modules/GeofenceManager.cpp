#include "engine/geofences/modules/GeofenceManager.h"

#include <optional>
#include <utility>

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/models/PropertyGeofences.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/swig-bridge/GeofenceCallback.h"
#include "engine/triggers/models/PlotTrigger.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

// Design
//
// Every task holds what it needs by value (the event, the list, the ids), so a task never reads the
// caller's storage. The criteria are called only from the queue's tasks (broadcasts, re-checks), where
// no lock of the manager is held; the observables' own locks are held during a broadcast, so a task
// never registers or unregisters a criterion from inside a broadcast (removals are tasks of their own).
// A criterion's report reaches this manager on the queue or on the criterion's delay timer; either way
// it only posts a task. The plot is a task too, so that the sets are read on the queue alone, whichever
// thread asked for it.
//
// The removal timers (PropertyRemovalTimers) have their own lock and may be stopped from `onStop` on the
// caller's thread; their firing posts task "4341", which calls removeAllGeofences on the queue (posted,
// not waited for).

namespace VelnoraCpp {

GeofenceManager::GeofenceManager(IVelnoraManagers* managers)
    : SerialExecutionQueueProvider(kLogTag),
      managers_(managers),
      removalTimers_(kLogTag, getExecutor(), [this](int32_t propertyId) { removeAllGeofences(propertyId); }) {
}

GeofenceManager::~GeofenceManager() {
    beingDestroyed_.store(true);
    // Stops the queue (waiting for a running task) before the sets and timers go.
    onStop();
    removalTimers_.cancelAll();
    for (const auto& [propertyId, set] : geofences_) {
        if (set != nullptr) set->detachAll();
    }
}

bool GeofenceManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void GeofenceManager::post(const char* tag, std::function<void()> task) {
    getExecutor()->enqueueWork(tag, std::move(task), SerialExecutionQueue::CRITICAL);
}

void GeofenceManager::setEnabled(bool enabled) {
    MutexLock lock(enableMutex_);
    if (enabled_.load() == enabled) {
        // Location services restarted make a new service manager, which enables an enabled manager:
        // listen to it (registering again with the same one keeps one entry).
        if (enabled) registerListeners();
        return;
    }
    debugLog.d("%s setEnabled: %s", kLogTag, enabled ? "True" : "False");
    if (enabled) {
        onStart();
    } else {
        onStop();
    }
}

void GeofenceManager::registerListeners() {
    if (managers_ == nullptr) {
        debugLog.v("%s Failed to register listeners due to null IVelnoraManagers", kLogTag);
        return;
    }
    if (VelnoraServiceManager* const service = managers_->getVelnoraServiceManager()) {
        debugLog.v("%s registerListener for location status and position", kLogTag);
        service->registerLocationStatusChangeListener(this);
        service->registerPositioningListener(this);
    }
    if (MobileAnalyticsManager* const analytics = managers_->getMobileAnalyticsManager()) {
        debugLog.v("%s registerListener for mobile search", kLogTag);
        analytics->registerObserver(this);
    }
}

void GeofenceManager::onStart() {
    debugLog.v("%s onStart", kLogTag);
    getExecutor()->start();
    enabled_.store(true);
    registerListeners();
    checkTriggerStatusAndNotify(Current::property_id.load());
}

void GeofenceManager::onStop() {
    debugLog.v("%s onStop", kLogTag);
    getExecutor()->stopAndEmptyQueue(false);
    enabled_.store(false);
    removalTimers_.cancelAll();
    if (managers_ == nullptr) return;
    VelnoraServiceManager* const service = managers_->getVelnoraServiceManager();
    if (service != nullptr && !service->isBeingDestroyed()) {
        service->unRegisterLocationStatusChangeListener(this);
        service->unRegisterPositioningListener(this);
    }
    MobileAnalyticsManager* const analytics = managers_->getMobileAnalyticsManager();
    if (analytics != nullptr && !analytics->isBeingDestroyed()) analytics->unRegisterObserver(this);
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
            set = std::make_shared<PropertyGeofences>(propertyId, this);
            geofences_.set(propertyId, set);
        }
        for (const std::shared_ptr<GeofenceTrigger>& trigger : triggers) {
            if (trigger == nullptr) {
                debugLog.d("%s addGeofences: geofence is null", kLogTag);
                continue;
            }
            // A trigger the set would refuse is not wired either: nothing could ever remove it, and it
            // would report under an empty id.
            if (trigger->getGeofenceId().empty()) {
                debugLog.d("%s addGeofences: geofence without id skipped", kLogTag);
                continue;
            }
            trigger->setGeofenceManager(this);
            trigger->setTriggerStateChangeListener(this);
            set->addGeofence(trigger);
            trigger->debugCriteria();
        }
        return true;
    });
    debugLog.d("%s addGeofences: pId: %d, size: %d -> %s", kLogTag, propertyId,
               static_cast<int>(triggers.size()), added ? "success" : "failed");
    checkTriggerStatusAndNotify(propertyId);
    if (DeveloperParams::plot_geofences) plotLocationTriggers();
    return added;
}

bool GeofenceManager::addGeofence(int32_t propertyId, std::shared_ptr<GeofenceTrigger> trigger) {
    return addGeofences(propertyId, {std::move(trigger)});
}

bool GeofenceManager::removeGeofence(int32_t propertyId, const std::string& geofenceId) {
    const bool removed = changeAndWait(kTaskRemoveGeofence, [this, propertyId, geofenceId] {
        const std::shared_ptr<PropertyGeofences> set = geofences_.get(propertyId);
        if (set == nullptr) return false;
        const bool found = set->removeGeofence(geofenceId);
        if (set->getGeofences().empty()) {
            geofences_.remove(propertyId);
            removalTimers_.cancel(propertyId);
        }
        return found;
    });
    if (DeveloperParams::plot_geofences) plotLocationTriggers();
    return removed;
}

bool GeofenceManager::removeAllGeofences(int32_t propertyId) {
    const bool removed = changeAndWait(kTaskRemoveAllGeofences, [this, propertyId] {
        const std::shared_ptr<PropertyGeofences> set = geofences_.get(propertyId);
        if (set != nullptr) set->detachAll();
        return geofences_.remove(propertyId);
    });
    if (DeveloperParams::plot_geofences) plotLocationTriggers();
    return removed;
}

void GeofenceManager::checkTriggerStatusAndNotify(int32_t propertyId) {
    post(kTaskCheckStatus, [this, propertyId] {
        const std::shared_ptr<PropertyGeofences> set = geofences_.get(propertyId);
        if (set == nullptr) return;
        // A copy of the map: a host called below may add or remove geofences (posted behind this task).
        const HashMap<std::string, GeofenceTrigger> geofences = set->getGeofences();
        for (const auto& [geofenceId, trigger] : geofences) {
            if (trigger == nullptr || !trigger->reCheckTriggerState()) continue;
            debugLog.d("%s checkGeofenceStatusAndNotify. Notify of GeofenceId: %s", kLogTag,
                       geofenceId.c_str());
            if (GeofenceCallback* const callback = geofenceCallback_.load()) {
                callback->onGeofenceTriggered(propertyId, geofenceId);
            }
        }
    });
}

void GeofenceManager::plotLocationTriggers() {
    post(kTaskPlot, [this] { plotNow(); });
}

void GeofenceManager::plotNow() {
    std::vector<PlotTrigger> records;
    for (const auto& [propertyId, set] : geofences_) {
        if (set == nullptr) continue;
        for (const auto& [geofenceId, trigger] : set->getGeofences()) {
            if (trigger == nullptr) continue;
            std::vector<PlotTrigger> shapes = trigger->getTriggerPlotting();
            records.insert(records.end(), shapes.begin(), shapes.end());
        }
    }
    const std::string text = PlotTrigger::serializeList(records);
    debugLog.d("%s plotLocationTriggers -> size: %d", kLogTag, static_cast<int>(records.size()));
    DeveloperManager::getInstance()->update(kPlotKey, text);
    geofencesPlotted_ = true;
}

void GeofenceManager::addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s addNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    post(kTaskAddNearbyProperties, [this, propertyIds] {
        for (const int propertyId : *propertyIds) removalTimers_.cancel(propertyId);
    });
}

void GeofenceManager::removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s removeNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    post(kTaskRemoveNearbyProperties, [this, propertyIds] {
        for (const int propertyId : *propertyIds) removalTimers_.schedule(propertyId);
    });
}

void GeofenceManager::addNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

void GeofenceManager::removeNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

void GeofenceManager::onTriggerStateChange(int32_t propertyId, const std::string& geofenceId, bool active) {
    post(kTaskTriggerStateChange, [this, propertyId, geofenceId, active] {
        debugLog.d("%s onTriggerStateChange. geofence: %s - %s", kLogTag, geofenceId.c_str(),
                   active ? "ACTIVE" : "INACTIVE");
        if (active) {
            const std::optional<Position> position = Current::user_position.get();
            MobileAnalyticsManager* const analytics =
                managers_ != nullptr ? managers_->getMobileAnalyticsManager() : nullptr;
            if (position && analytics != nullptr && !analytics->isBeingDestroyed()) {
                analytics->addTriggerAnalyticsEvent(geofenceId, "", Position::clonePtr(*position));
            }
        }
        if (DeveloperParams::plot_geofences) plotNow();
        GeofenceCallback* const callback = geofenceCallback_.load();
        if (active && callback != nullptr) {
            debugLog.d("%s onTriggerStateChange. Notify of Geofence: %s", kLogTag, geofenceId.c_str());
            callback->onGeofenceTriggered(propertyId, geofenceId);
        }
    });
}

void GeofenceManager::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    post(kTaskLocationStatus, [this, status] {
        broadcastLocationStatus(
            [&status](ILocationStatusChangeListener& listener) { listener.onLocationStatusChange(status); });
        geofencesPlotted_ = false;
    });
}

void GeofenceManager::onPositionChange(std::shared_ptr<const IPosition> position) {
    post(kTaskPosition, [this, position] {
        broadcastPosition(
            [&position](PositioningListener& listener) { listener.onPositionChange(position); });
        if (DeveloperParams::plot_geofences && !geofencesPlotted_) plotNow();
    });
}

void GeofenceManager::onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) {
    post(kTaskSearch, [this, event] {
        broadcastSearch(
            [&event](MobileSearchEventListener& listener) { listener.onMobileSearchEvent(event); });
    });
}

}  // namespace VelnoraCpp
