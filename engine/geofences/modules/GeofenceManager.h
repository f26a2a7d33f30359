#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/models/MobileSearchEventListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/triggers/models/ITriggerObservables.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/triggers/modules/PropertyRemovalTimers.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class GeofenceCallback;
class GeofenceTrigger;
class IVelnoraManagers;
class PropertyGeofences;

// Owns the geofences that the host defines, one PropertyGeofences per property; feeds their criteria the
// engine's location-status, position and search events; tells the host, through
// GeofenceCallback::onGeofenceTriggered, each time a geofence becomes active, after handing a trigger
// analytics event (the geofence id as trigger id, no campaign) to the mobile analytics manager; and
// forgets a property's geofences 60 s after the property has left the user's neighbourhood (unless it
// comes back first). With DeveloperParams::plot_geofences on it publishes its triggers' shapes under
// "geofence_triggers".
//
// Threads: the manager's serial queue ("GeofenceManager:") runs every task, every broadcast to the
// criteria (the observables of ITriggerObservables) and every host call; the geofence sets, the callback
// use and the plotted flag belong to it, and the developer plot is always made there. `addGeofences`,
// `removeGeofence` and `removeAllGeofences` block their caller until their task has run and answer its
// result. Called on the queue itself (from the host's onGeofenceTriggered, or a removal timer's task)
// they cannot wait for a task behind the running one: they post it, answer false at once, and the change
// is made when that task runs. `setEnabled` runs on its caller's thread.
//
// Enabled: the queue accepts tasks and the manager is registered with the service manager (location
// status, positions) and the mobile analytics manager (searches). Disabled (also at construction, when
// the queue accepts tasks nonetheless): after a first `setEnabled(false)` the queue drops every task, so
// adds and removes answer false and change nothing; pending removals are cancelled; geofences stay.
//
// Lifecycle: made by the facade with its registry. The destructor marks the manager as being destroyed,
// disables it (waiting for a running task), detaches every trigger (a trigger or criterion that a caller
// still holds no longer points here) and then releases the timers, the sets, the observables and the queue.
class GeofenceManager : private SerialExecutionQueueProvider,
                        public ITriggerObservables,
                        public ILocationStatusChangeListener,
                        public PositioningListener,
                        public MobileSearchEventListener,
                        public INearbyPropertiesBuildingsListener,
                        public ITriggerStateChange,
                        public virtual ILogTag {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "GeofenceManager:";
    // The developer plot's key.
    static constexpr char kPlotKey[] = "geofence_triggers";

    // Names of the tasks the operations post (priority 0).
    static constexpr char kTaskAddGeofences[] = "65621";
    static constexpr char kTaskRemoveGeofence[] = "8992";
    static constexpr char kTaskRemoveAllGeofences[] = "0954";
    static constexpr char kTaskAddNearbyProperties[] = "210";
    static constexpr char kTaskRemoveNearbyProperties[] = "211";
    static constexpr char kTaskCheckStatus[] = "541231";
    static constexpr char kTaskTriggerStateChange[] = "53221";
    static constexpr char kTaskLocationStatus[] = "2356";
    static constexpr char kTaskPosition[] = "12345";
    static constexpr char kTaskSearch[] = "753";
    static constexpr char kTaskPlot[] = "8765";

    // Disabled, no geofence, no callback, registered nowhere; the queue accepts tasks. `managers` is the
    // facade's registry (borrowed, may be null): its service manager and mobile analytics manager are
    // looked up at each enabling.
    explicit GeofenceManager(IVelnoraManagers* managers);
    ~GeofenceManager() override;

    GeofenceManager(const GeofenceManager&) = delete;
    GeofenceManager& operator=(const GeofenceManager&) = delete;

    std::string getLogTag() const override { return kLogTag; }
    // True from the start of the destructor on. Any thread.
    bool isBeingDestroyed() const override;

    // Switches the manager on (queue started, listeners registered, then the current property's
    // geofences re-checked, so active ones are reported again) or off (queue stopped with its pending
    // tasks dropped, pending removals cancelled, listeners unregistered; the geofences stay). Logs
    // "%s setEnabled: %s" when the state changes. Off again does nothing; on again only registers the
    // listeners with the current service manager (restarted location services make a new one).
    void setEnabled(bool enabled);
    // Replaces the host's callback (borrowed; null stops host reports). Any thread.
    void setGeofenceCallback(GeofenceCallback* callback);

    // Task "65621", waited for: wires each trigger to this manager and adds it to the property's set
    // (created, also for an empty list, when the property has none), replacing a geofence with its id;
    // null triggers and triggers with an empty id are skipped (neither wired nor stored). Then re-checks
    // the property's geofences, reporting the active ones. True when the task ran; a negative property id
    // answers false at once. Logs "%s addGeofences: pId: %d, size: %d -> %s" with "success" or "failed".
    bool addGeofences(int32_t propertyId, const std::vector<std::shared_ptr<GeofenceTrigger>>& triggers);
    // `addGeofences` with a one-element list.
    bool addGeofence(int32_t propertyId, std::shared_ptr<GeofenceTrigger> trigger);
    // Task "8992", waited for: true when the geofence was stored and is now removed. A set left empty is
    // dropped, and its property's pending removal cancelled.
    bool removeGeofence(int32_t propertyId, const std::string& geofenceId);
    // Task "0954", waited for: true when the property had a set, which is now removed. A pending removal
    // of the property is left running.
    bool removeAllGeofences(int32_t propertyId);

    // Task "541231": reports every active geofence of the property to the host (no analytics event).
    void checkTriggerStatusAndNotify(int32_t propertyId);
    // Task "8765": publishes the developer plot of every geofence under "geofence_triggers".
    void plotLocationTriggers();

    // Task "210": cancels the pending removal of each listed property. A null list does nothing.
    void addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // Task "211": for each listed property, the removal of its geofences 60 s from now (a pending one
    // starts its countdown again). A null list does nothing.
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // Buildings have no geofences of their own: no effect.
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;

    // Task "53221", from a trigger: on a change to active, the analytics event (when the engine has a
    // user position) and then the host's callback; a change to inactive is only logged (and plotted).
    void onTriggerStateChange(int32_t propertyId, const std::string& geofenceId, bool active) override;
    // Tasks "2356", "12345" and "753": the event re-broadcast to the registered criteria.
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) override;

  private:
    // Runs `change` on the queue and waits for it; false when the task did not run before the call
    // returned (refused, or posted from the queue itself).
    template <typename Change>
    bool changeAndWait(const char* task, Change change);
    // Posts `task` at priority 0.
    void post(const char* tag, std::function<void()> task);

    // Registers with the current service manager's status and position sources and the mobile analytics
    // manager's searches (again with the same ones keeps one entry).
    void registerListeners();
    void onStart();
    void onStop();
    // The plot, made on the queue.
    void plotNow();

    IVelnoraManagers* const managers_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    std::atomic<GeofenceCallback*> geofenceCallback_{nullptr};
    // Serialises `setEnabled` calls from different threads.
    Mutex enableMutex_;
    // Property id to its geofences; touched only by the queue's tasks (and the destructor, after the queue
    // has stopped).
    HashMap<int32_t, PropertyGeofences> geofences_;
    // Whether the developer plot shows the current geofences; queue only.
    bool geofencesPlotted_ = false;
    PropertyRemovalTimers removalTimers_;
};

}  // namespace VelnoraCpp
