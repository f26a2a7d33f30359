#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/triggers/modules/PropertyRemovalTimers.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class GeofenceCallback;
class GeofenceTrigger;
class IVelnoraManagers;
class PropertyGeofences;

// Owns the geofences that the host defines, one PropertyGeofences per property, and forgets a property's
// geofences 60 s after the property has left the user's neighbourhood (unless it comes back first).
//
// Threads: the manager's serial queue ("GeofenceManager:") runs every change of the geofence sets; the
// sets belong to it. `addGeofences`, `removeGeofence` and `removeAllGeofences` block their caller until
// their task has run and answer its result; called on the queue itself they post their task behind the
// current one and answer false. The queue accepts tasks from construction on; disabling the manager
// stops it and drops what is pending, and while disabled those operations answer false and change
// nothing. `setEnabled` and the callback setter run on the caller's thread.
//
// Lifecycle: made by the facade with its registry. The destructor marks the manager as being destroyed,
// disables it (waiting for a running task) and then releases the timers, the sets and the queue.
class GeofenceManager : public INearbyPropertiesBuildingsListener, private SerialExecutionQueueProvider {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "GeofenceManager:";

    // Names of the tasks the operations post.
    static constexpr char kTaskAddGeofences[] = "65621";
    static constexpr char kTaskRemoveGeofence[] = "8992";
    static constexpr char kTaskRemoveAllGeofences[] = "0954";
    static constexpr char kTaskAddNearbyProperties[] = "210";
    static constexpr char kTaskRemoveNearbyProperties[] = "211";

    // Disabled, no geofence, no callback; the queue accepts tasks. `managers` is the facade's registry
    // (may be null); storing geofences needs none of its managers.
    explicit GeofenceManager(IVelnoraManagers* managers);
    ~GeofenceManager() override;

    GeofenceManager(const GeofenceManager&) = delete;
    GeofenceManager& operator=(const GeofenceManager&) = delete;

    // True from the start of the destructor on. Any thread.
    bool isBeingDestroyed() const override;

    // Switches the manager on (its queue accepts tasks again) or off (the queue stops and drops its
    // pending tasks, pending removals are cancelled; the geofences stay). Logs "%s setEnabled: %s" when
    // the state changes; the same state again does nothing.
    void setEnabled(bool enabled);
    // Replaces the host's callback (borrowed; null allowed).
    void setGeofenceCallback(GeofenceCallback* callback);

    // Task "65621", waited for: adds the triggers to the property's set (created, also for an empty list,
    // when the property has none), each replacing a geofence with its id; null triggers and triggers with
    // an empty id are skipped. True when the task ran. A negative property id answers false at once.
    // Logs "%s addGeofences: pId: %d, size: %d -> %s" with "success" or "failed".
    bool addGeofences(int32_t propertyId, const std::vector<std::shared_ptr<GeofenceTrigger>>& triggers);
    // `addGeofences` with a one-element list.
    bool addGeofence(int32_t propertyId, std::shared_ptr<GeofenceTrigger> trigger);
    // Task "8992", waited for: true when the geofence was stored and is now removed. A set left empty is
    // dropped, and its property's pending removal cancelled.
    bool removeGeofence(int32_t propertyId, const std::string& geofenceId);
    // Task "0954", waited for: true when the property had a set, which is now removed.
    bool removeAllGeofences(int32_t propertyId);

    // Task "210": cancels the pending removal of each listed property. A null list does nothing.
    void addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // Task "211": for each listed property, the removal of its geofences 60 s from now (a pending one
    // starts its countdown again). A null list does nothing.
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // Buildings have no geofences of their own: no effect.
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;

  private:
    // Runs `change` on the queue and waits for it; false when the task did not run before the call
    // returned (refused, or posted from the queue itself).
    template <typename Change>
    bool changeAndWait(const char* task, Change change);

    void onStart();
    void onStop();

    std::atomic<bool> enabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    std::atomic<GeofenceCallback*> geofenceCallback_{nullptr};
    // Serialises `setEnabled` calls from different threads.
    Mutex enableMutex_;
    // Property id to its geofences; touched only by the queue's tasks.
    HashMap<int32_t, PropertyGeofences> geofences_;
    PropertyRemovalTimers removalTimers_;
};

}  // namespace VelnoraCpp
