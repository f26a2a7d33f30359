#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/models/MobileSearchEventListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/swig-bridge/MarketingDataCallback.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/triggers/models/ITriggerObservables.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/triggers/models/TriggerTypes.h"
#include "engine/triggers/modules/PropertyRemovalTimers.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IVelnoraManagers;
class MarketingEventCallback;
class PropertyTriggers;
class Trigger;

// Owns the campaign triggers and the alert triggers of every property the user is at or near, feeds them
// the engine's events and reports each trigger that becomes active: a campaign trigger to the host's
// marketing-event callback, an alert trigger to the alert manager, each after a trigger analytics event
// when the engine has a user position. Campaign data is asked of the host (with this manager as the
// answer channel) for the current property when enabled and 10 s after each setting of the callback, and
// for every property that comes near, while no campaign triggers are held for it; a property's campaign
// triggers are dropped 60 s after it left the neighbourhood, or when its answer was unusable, so that it
// is asked again. Alert triggers come only from the alert manager and stay until it deletes them.
//
// Threads: the serial queue "TriggerManager:" runs every task, every broadcast to the criteria and every
// host call; criteria register with the observables of ITriggerObservables and always hear events there.
// `setEnabled` runs on its caller's thread. While disabled the queue drops its tasks; alert-trigger
// additions and deletions are applied at once on the caller's thread, so none is lost.
class TriggerManager : public ITriggerObservables,
                       public ILocationStatusChangeListener,
                       public PositioningListener,
                       public MobileSearchEventListener,
                       public INearbyPropertiesBuildingsListener,
                       public ITriggerStateChange,
                       public MarketingDataCallback,
                       private SerialExecutionQueueProvider {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "TriggerManager:";

    // Names of the tasks the operations post.
    static constexpr char kTaskSetMarketingEventCallback[] = "342";
    static constexpr char kTaskRequestTimer[] = "8773";
    static constexpr char kTaskDataReady[] = "189";
    static constexpr char kTaskDeleteProperty[] = "655";
    static constexpr char kTaskAddNearbyProperties[] = "210";
    static constexpr char kTaskRemoveNearbyProperties[] = "211";
    static constexpr char kTaskTriggerStateChange[] = "53221";
    static constexpr char kTaskLocationStatus[] = "2356";
    static constexpr char kTaskPosition[] = "12345";
    static constexpr char kTaskSearch[] = "753";
    static constexpr char kTaskCheckCampaigns[] = "123434";
    static constexpr char kTaskCheckAlerts[] = "6532";
    static constexpr char kTaskPlot[] = "7001";
    // Delay from setting the callback to the request for the current property.
    static constexpr int32_t kRequestDelay_ms = 10000;
    // Key of the developer plot of the triggers.
    static constexpr char kPlotKey[] = "notify_alert_triggers";

    // Disabled, no triggers, no callback; the queue accepts tasks. `managers` (may be null) gives the
    // event sources, the analytics sink and the alert manager.
    explicit TriggerManager(IVelnoraManagers* managers);
    ~TriggerManager() override;

    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    // True from `shutdown` or the start of the destructor on. Any thread.
    bool isBeingDestroyed() const override;
    // Marks the manager as being destroyed and stops it (queue, timers, registrations), so that its
    // owner can release what its triggers are shared with before destroying it.
    void shutdown();

    // On: the queue accepts tasks, the manager registers for location-status, position and search events,
    // re-reports the current property's active triggers and asks for its campaign data. Off: the queue
    // drops its tasks, the pending request and removals are cancelled, the registrations are dropped; the
    // triggers stay. Off again does nothing; on again only registers with the current service manager
    // (restarted location services make a new one).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_.load(); }
    // Task "342": stores the host's callback (borrowed; null stops requests and marketing events) and,
    // unless one is pending, schedules the current property's request 10 s later (task "8773").
    void setMarketingEventCallback(MarketingEventCallback* callback);
    // Task "655": drops the property's campaign triggers and its pending removal.
    void deleteProperty(int32_t propertyId);

    // Adds the alert triggers to the property's set, replacing triggers of equal id. Nothing for a negative
    // property or an empty list. The three alert operations apply their change at once on the caller's
    // thread, enabled or not, and never wait for the queue.
    void addAlert(int32_t propertyId, const std::vector<std::shared_ptr<Trigger>>& triggers);
    // Removes one alert trigger of the property.
    void deleteAlertTriggerByTriggerId(int32_t propertyId, const std::string& triggerId);
    // Removes every alert trigger of the property.
    void deleteAlerts(int32_t propertyId);

    // The host's campaign answer; task "189": ignored while campaign triggers are held for the property.
    void onMarketingDataReady(int32_t propertyId, bool success, const std::string& json) override;
    // A trigger's combined state changed; task "53221" reports a change to active.
    void onTriggerStateChange(int32_t propertyId, const std::string& triggerId, bool active) override;

    // Engine events, re-broadcast to the registered criteria on the queue (tasks "2356", "12345", "753").
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) override;

    // Task "210": cancels the pending removal of each listed property and asks for its data when none is
    // held. Task "211": each listed property's campaign triggers are dropped 60 s from now. Null: nothing.
    void addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) override;
    // No effect.
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) override;

    // Posts task "123434" (campaign triggers) and task "6532" (alert triggers): every trigger of the
    // property that holds after a re-check is reported (no analytics event).
    void checkTriggerStatusAndNotify(int32_t propertyId);
    // Publishes every trigger's plot records under "notify_alert_triggers", on the calling thread.
    void plotLocationTriggers();
    // The same, posted on the queue; for triggers that re-announce a state from a criterion's thread.
    void requestPlotLocationTriggers();
    // Reads an answer for the property into triggers of the given type (queue thread).
    void processOnTriggerDataResults(int32_t propertyId, TriggerDataType type, bool success,
                                     const std::string& json);

    // The property's trigger sets; null when none is held. Any thread.
    std::shared_ptr<PropertyTriggers> getCampaignTriggers(int32_t propertyId) const;
    std::shared_ptr<PropertyTriggers> getAlertTriggers(int32_t propertyId) const;

  private:
    // Registers with the current service manager's status and position sources and the mobile analytics
    // manager's searches (again with the same ones keeps one entry).
    void registerListeners();
    void onStart();
    void onStop();
    // Asks the host for the property's data when a callback is set and no campaign triggers are held.
    void requestCampaignData(int32_t propertyId);
    void post(const char* task, std::function<void()> work);
    // The triggers of the property's campaign (or alert) set, copied under `mutex_`.
    std::vector<std::shared_ptr<Trigger>> triggersOf(TriggerDataType type, int32_t propertyId) const;

    IVelnoraManagers* const managers_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    std::atomic<bool> triggersPlotted_{false};
    // Serialises `setEnabled` and `shutdown`. Lock order: `enableMutex_` before `mutex_`.
    Mutex enableMutex_;
    mutable Mutex mutex_;
    MarketingEventCallback* marketingEventCallback_ VL_GUARDED_BY(mutex_) = nullptr;
    HashMap<int32_t, PropertyTriggers> campaignTriggers_ VL_GUARDED_BY(mutex_);
    HashMap<int32_t, PropertyTriggers> alertTriggers_ VL_GUARDED_BY(mutex_);
    std::unique_ptr<CallbackTimer> requestTimer_ VL_GUARDED_BY(mutex_);
    PropertyRemovalTimers removalTimers_;
};

}  // namespace VelnoraCpp
