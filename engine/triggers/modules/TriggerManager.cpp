/*
 * Evaluates campaign and alert triggers against location status, position and search events, and
 * tells the host or the alert manager which ones are active. Events, host answers and criterion
 * reports become tasks on one serial queue; only alert changes are applied directly on the
 * caller's thread. Campaign data is pulled: the host is asked for a property, answers through
 * `onMarketingDataReady`, and the parsed set is stored and checked. A property that leaves the
 * neighbourhood keeps its campaign triggers until a countdown deletes them. `enableMutex_` orders
 * starting, stopping and shutdown, while `mutex_` guards the data.
 */
#include "engine/triggers/modules/TriggerManager.h"

#include <optional>
#include <utility>

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/swig-bridge/MarketingEventCallback.h"
#include "engine/triggers/models/PropertyTriggers.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

// Design: `mutex_` guards the two trigger maps, the host's callback and the request timer. The maps are
// changed by queue tasks and by the alert operations on their caller's thread; readers copy the shared
// pointers they need and evaluate the triggers after letting go of the lock; removed triggers are
// released after it. Triggers and their criteria are evaluated only on the queue thread (and by a criterion's
// own delay timer), and no host call, timer stop or trigger evaluation happens with `mutex_` held. A
// criterion that reports calls back into this manager only to post a task, so no lock of a criterion is ever
// held while `mutex_` is taken.

namespace VelnoraCpp {

// The base class is constructed before the members, so `getExecutor()` can be handed to the
// removal timers here. Their removal callback, `deleteProperty`, itself only posts a task.
TriggerManager::TriggerManager(IVelnoraManagers* managers)
    : SerialExecutionQueueProvider(kLogTag),
      managers_(managers),
      removalTimers_(kLogTag, getExecutor(), [this](int32_t propertyId) { deleteProperty(propertyId); }) {}

// The flag is raised before anything stops, so that `AlertManager::triggerManager` treats this
// manager as absent from then on. Holding `enableMutex_` keeps a concurrent `setEnabled` from
// running in the middle of the stop.
void TriggerManager::shutdown() {
    MutexLock lock(enableMutex_);
    beingDestroyed_.store(true);
    onStop();
    removalTimers_.cancelAll();
}

TriggerManager::~TriggerManager() {
    // Shutting down first unregisters the listeners and empties the queue before the maps are
    // taken apart.
    shutdown();
    HashMap<int32_t, PropertyTriggers> campaigns;
    HashMap<int32_t, PropertyTriggers> alerts;
    std::unique_ptr<CallbackTimer> requestTimer;
    {
        MutexLock lock(mutex_);
        std::swap(campaigns, campaignTriggers_);
        std::swap(alerts, alertTriggers_);
        requestTimer = std::move(requestTimer_);
    }
    // The triggers go outside the lock: their criteria join their delay timers.
}

bool TriggerManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

// All tasks of this manager go through here with the same priority. Callers must pass work that
// owns copies of its data, since it can run after they have returned.
void TriggerManager::post(const char* task, std::function<void()> work) {
    getExecutor()->enqueueWork(task, std::move(work), SerialExecutionQueue::CRITICAL);
}

void TriggerManager::setEnabled(bool enabled) {
    // Serialises starts, stops and shutdown, so that a stop cannot interleave with a registration
    // of listeners.
    MutexLock lock(enableMutex_);
    if (enabled_.load() == enabled) {
        // Location services restarted make a new service manager, which enables an enabled manager:
        // listen to it (registering again with the same one keeps one entry).
        if (enabled) registerListeners();
        return;
    }
    debugLog.d("%s setEnabled: %s", kLogTag, enabled ? "True" : "False");
    if (!enabled) {
        onStop();
        return;
    }
    onStart();
    const int32_t propertyId = Current::property_id.load();
    // Runs on the caller's thread and asks the host only if no campaign triggers are held for the
    // property. An id of 0 or below asks for nothing.
    if (propertyId > 0) requestCampaignData(propertyId);
}

// Each source is optional: one that does not exist yet is passed over, and enabling the manager
// again later picks it up.
void TriggerManager::registerListeners() {
    if (managers_ == nullptr) {
        debugLog.v("%s Failed to register listeners due to null IVelnoraManagers", kLogTag);
        return;
    }
    if (VelnoraServiceManager* service = managers_->getVelnoraServiceManager(); service != nullptr) {
        debugLog.v("%s registerListener for location status and position", kLogTag);
        service->registerLocationStatusChangeListener(this);
        service->registerPositioningListener(this);
    }
    if (MobileAnalyticsManager* analytics = managers_->getMobileAnalyticsManager(); analytics != nullptr) {
        debugLog.v("%s registerListener for mobile search", kLogTag);
        analytics->registerObserver(this);
    }
}

void TriggerManager::onStart() {
    debugLog.v("%s onMarketingStart", kLogTag);
    // The queue starts before the listeners are registered, because their events and the check at
    // the end are only posted to it.
    getExecutor()->start();
    enabled_.store(true);
    registerListeners();
    checkTriggerStatusAndNotify(Current::property_id.load());
}

// Stops the work but keeps both trigger maps. When the manager is enabled again, a property whose
// campaign triggers are still held is checked again without asking the host for its data.
void TriggerManager::onStop() {
    debugLog.v("%s onStop", kLogTag);
    // Emptied first, so that waiting tasks do not run against a manager that is being stopped.
    getExecutor()->stopAndEmptyQueue(false);
    enabled_.store(false);
    std::unique_ptr<CallbackTimer> requestTimer;
    {
        MutexLock lock(mutex_);
        // Moved out under the lock, because `setMarketingEventCallback` tasks use the same
        // pointer.
        requestTimer = std::move(requestTimer_);
    }
    // Destroying the timer cancels the pending request, outside the lock.
    requestTimer.reset();
    removalTimers_.cancelAll();
    if (managers_ == nullptr) return;
    if (VelnoraServiceManager* service = managers_->getVelnoraServiceManager();
        service != nullptr && !service->isBeingDestroyed()) {
        service->unRegisterLocationStatusChangeListener(this);
        service->unRegisterPositioningListener(this);
    }
    if (MobileAnalyticsManager* analytics = managers_->getMobileAnalyticsManager();
        analytics != nullptr && !analytics->isBeingDestroyed()) {
        analytics->unRegisterObserver(this);
    }
}

void TriggerManager::setMarketingEventCallback(MarketingEventCallback* callback) {
    debugLog.d("%s setMarketingEventCallback", kLogTag);
    post(kTaskSetMarketingEventCallback, [this, callback] {
        // The lock covers the callback and the timer together. Nothing in this task calls the
        // host; that is left to the delayed request.
        MutexLock lock(mutex_);
        marketingEventCallback_ = callback;
        if (requestTimer_ == nullptr) requestTimer_ = std::make_unique<CallbackTimer>();
        // A countdown already under way is left as it is: two callbacks set in quick succession
        // give one request, made to the later one.
        if (requestTimer_->isRunning()) return;
        requestTimer_->startSingleTimer(kRequestDelay_ms, [this] {
            post(kTaskRequestTimer, [this] {
                // The current property is read when the task runs, not when the callback was set,
                // so a property entered during the delay is the one asked for.
                const int32_t propertyId = Current::property_id.load();
                if (propertyId > 0) requestCampaignData(propertyId);
                // The timer is dropped from a queue task, not from its own callback, since
                // destroying it waits for a firing in progress. `fired` is declared outside the
                // locked block so that this wait happens without `mutex_`.
                std::unique_ptr<CallbackTimer> fired;
                {
                    MutexLock lock(mutex_);
                    fired = std::move(requestTimer_);
                }
            });
        });
    });
}

// Asks the host for a property's campaigns unless a set is already held, even an empty one.
// Nothing records that a request is under way, so the host can be asked twice before it answers;
// `onMarketingDataReady` sorts that out.
void TriggerManager::requestCampaignData(int32_t propertyId) {
    MarketingEventCallback* callback = nullptr;
    {
        MutexLock lock(mutex_);
        if (campaignTriggers_.containsKey(propertyId)) return;
        callback = marketingEventCallback_;
    }
    // Called without `mutex_`, so the host may answer from inside this call; the answer is only
    // posted.
    if (callback != nullptr) callback->onMarketingContentRequest(propertyId, this);
}

// Callable from the host's own thread, as the text is copied into the task. Example: property 7
// was asked for twice; if the first answer is stored, the second is dropped, but if the first
// failed, the second is still read.
void TriggerManager::onMarketingDataReady(int32_t propertyId, bool success, const std::string& json) {
    post(kTaskDataReady, [this, propertyId, success, json] {
        {
            // Triggers held for a property are never replaced by a later answer.
            MutexLock lock(mutex_);
            if (campaignTriggers_.containsKey(propertyId)) return;
        }
        processOnTriggerDataResults(propertyId, TRIGGER_DATA_TYPE_CAMPAIGN, success, json);
    });
}

void TriggerManager::processOnTriggerDataResults(int32_t propertyId, TriggerDataType type, bool success,
                                                 const std::string& json) {
    const std::string label = Trigger::getTriggerDataTypeLabel(type);
    debugLog.d("%s onTriggerDownloadResult (%s). PropertyId: %d (%s), JsonLength: %d", kLogTag, label.c_str(),
               propertyId, success ? "SUCCESS" : "FAILED", static_cast<int>(json.size()));
    // Other types have no map to go to, so they end here after the log line.
    if (type != TRIGGER_DATA_TYPE_CAMPAIGN && type != TRIGGER_DATA_TYPE_ALERT) return;
    bool stored = false;
    if (success) {
        // Built and parsed without the lock, as a local object that no other thread can see. Only
        // a complete set enters the map.
        auto triggers = std::make_shared<PropertyTriggers>(propertyId, type, this, this);
        if (triggers->deserialize(json)) {
            MutexLock lock(mutex_);
            (type == TRIGGER_DATA_TYPE_CAMPAIGN ? campaignTriggers_ : alertTriggers_)
                .set(propertyId, triggers);
            stored = true;
        }
    }
    // An unusable answer drops only what this answer is about: the property's campaign triggers (alert
    // triggers come from the alert manager and are never asked for again).
    if (!stored) deleteProperty(propertyId);
    // Counted from the map and not from the parsed set, so the log shows what is really held after
    // this answer.
    uint64_t count = 0;
    {
        MutexLock lock(mutex_);
        const auto held =
            (type == TRIGGER_DATA_TYPE_CAMPAIGN ? campaignTriggers_ : alertTriggers_).get(propertyId);
        if (held != nullptr) count = held->getTriggerMap().size();
    }
    debugLog.d("%s onTriggerDownloadResult (%s). PropertyId: %d (%s), NumItems: %d", kLogTag, label.c_str(),
               propertyId, success ? "SUCCESS" : "FAILED", static_cast<int>(count));
    if (DeveloperParams::plot_geofences) plotLocationTriggers();
    // The property's new triggers are evaluated at once, without waiting for the next event.
    checkTriggerStatusAndNotify(propertyId);
}

// Removes only the campaign triggers; the property's alert triggers stay until the alert manager
// withdraws them. Used when a removal countdown ends and when an answer cannot be used.
void TriggerManager::deleteProperty(int32_t propertyId) {
    debugLog.d("%s deleteProperty %d", kLogTag, propertyId);
    post(kTaskDeleteProperty, [this, propertyId] {
        // Takes over the reference so that the set is released after the lock, as its criteria may
        // have to join their timers.
        std::shared_ptr<PropertyTriggers> removed;
        {
            MutexLock lock(mutex_);
            removed = campaignTriggers_.get(propertyId);
            campaignTriggers_.remove(propertyId);
        }
        // A countdown still running for the property has nothing left to remove. Doing this twice
        // does no harm: `cancel` returns false when there is no entry.
        removalTimers_.cancel(propertyId);
    });
}

void TriggerManager::addAlert(int32_t propertyId, const std::vector<std::shared_ptr<Trigger>>& triggers) {
    // An alert read without a property id is filed under -1. Its triggers stop here, while the
    // alert manager still uses it for routing.
    if (propertyId < 0 || triggers.empty()) return;
    // Alert changes apply at once on the caller's thread, not as tasks: posted while the manager is
    // disabled they would be dropped with the queue's tasks, and they never need to wait for it.
    // Replaced triggers are released after the lock (declared before it).
    std::vector<std::shared_ptr<Trigger>> replaced;
    MutexLock lock(mutex_);
    std::shared_ptr<PropertyTriggers> set = alertTriggers_.get(propertyId);
    if (set == nullptr)
        set = std::make_shared<PropertyTriggers>(propertyId, TRIGGER_DATA_TYPE_ALERT, this, this);
    for (const std::shared_ptr<Trigger>& trigger : triggers) {
        if (trigger == nullptr) continue;
        // Fetched before `addTrigger` replaces it, so that the last reference is not dropped under
        // the lock. It is null for a new id, which is harmless in the list.
        replaced.push_back(set->getTriggerMap().get(trigger->getTriggerId()));
        set->addTrigger(trigger);
    }
    // A new set that received only null triggers is not stored. For an existing set this stores
    // the same pointer again.
    if (!set->getTriggerMap().empty()) alertTriggers_.set(propertyId, set);
}

void TriggerManager::deleteAlertTriggerByTriggerId(int32_t propertyId, const std::string& triggerId) {
    std::shared_ptr<Trigger> removed;
    // `removed` is released after the lock (declared before it): its criteria unregister themselves.
    MutexLock lock(mutex_);
    const std::shared_ptr<PropertyTriggers> set = alertTriggers_.get(propertyId);
    if (set == nullptr) return;
    removed = set->getTriggerMap().get(triggerId);
    // The set stays in the map even when its last trigger goes; readers then see an empty set, and
    // a later `addAlert` fills it again.
    set->removeTrigger(triggerId);
}

void TriggerManager::deleteAlerts(int32_t propertyId) {
    // Declared before the lock, so destruction in reverse order unlocks first and releases the
    // triggers afterwards.
    std::shared_ptr<PropertyTriggers> removed;
    MutexLock lock(mutex_);
    removed = alertTriggers_.get(propertyId);
    alertTriggers_.remove(propertyId);
}

void TriggerManager::addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s addNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    post(kTaskAddNearbyProperties, [this, propertyIds] {
        for (const int propertyId : *propertyIds) {
            // The countdown is cancelled before the data is requested. With the 60 s delay, a
            // property back after 40 s still has its triggers and the request returns early; one
            // back after 70 s has normally lost them, and the host is asked again.
            removalTimers_.cancel(propertyId);
            requestCampaignData(propertyId);
        }
    });
}

void TriggerManager::removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) {
    if (propertyIds == nullptr) return;
    debugLog.d("%s removeNearbyProperties, size: %d", kLogTag, static_cast<int>(propertyIds->size()));
    post(kTaskRemoveNearbyProperties, [this, propertyIds] {
        // Only starts the countdown. Until it ends the triggers stay in the map and can still
        // report.
        for (const int propertyId : *propertyIds) removalTimers_.schedule(propertyId);
    });
}

// The triggers are kept per property, so changes of nearby buildings need no work here or in the
// next method.
void TriggerManager::addNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

void TriggerManager::removeNearbyBuildings(std::shared_ptr<std::vector<int>> /*buildingIds*/) {}

// The returned shared pointers keep the triggers alive while the caller evaluates them without the
// lock, even if a set is removed meanwhile. A property without a set gives an empty list.
std::vector<std::shared_ptr<Trigger>> TriggerManager::triggersOf(TriggerDataType type,
                                                                 int32_t propertyId) const {
    std::vector<std::shared_ptr<Trigger>> triggers;
    MutexLock lock(mutex_);
    const std::shared_ptr<PropertyTriggers> set =
        (type == TRIGGER_DATA_TYPE_CAMPAIGN ? campaignTriggers_ : alertTriggers_).get(propertyId);
    if (set == nullptr) return triggers;
    for (const auto& [triggerId, trigger] : set->getTriggerMap()) {
        if (trigger != nullptr) triggers.push_back(trigger);
    }
    return triggers;
}

// Posts two separate tasks, campaigns before alerts, so an early end of one does not affect the
// other.
void TriggerManager::checkTriggerStatusAndNotify(int32_t propertyId) {
    post(kTaskCheckCampaigns, [this, propertyId] {
        for (const std::shared_ptr<Trigger>& trigger : triggersOf(TRIGGER_DATA_TYPE_CAMPAIGN, propertyId)) {
            // The state is checked again for each trigger before its id is looked at, so a trigger
            // without a campaign id is still evaluated but not reported.
            if (!trigger->reCheckTriggerState() || trigger->getCampaignId().empty()) continue;
            MarketingEventCallback* callback = nullptr;
            {
                // Held just for the read. The host is called without it and may therefore call
                // back, for example into `getCampaignTriggers`.
                MutexLock lock(mutex_);
                callback = marketingEventCallback_;
            }
            if (callback == nullptr) continue;
            debugLog.d("%s checkTriggerStatusAndNotify. Notify of CampaignId: %s", kLogTag,
                       trigger->getCampaignId().c_str());
            callback->onMarketingEvent(propertyId, trigger->getTriggerId(), trigger->getCampaignId());
        }
    });
    post(kTaskCheckAlerts, [this, propertyId] {
        AlertManager* alerts = managers_ != nullptr ? managers_->getAlertManager() : nullptr;
        // Without an alert manager there is nobody to report to, so the alert triggers are not
        // even evaluated.
        if (alerts == nullptr) return;
        for (const std::shared_ptr<Trigger>& trigger : triggersOf(TRIGGER_DATA_TYPE_ALERT, propertyId)) {
            if (!trigger->reCheckTriggerState() || trigger->getAlertId().empty()) continue;
            debugLog.d("%s checkTriggerStatusAndNotify. Notify of AlertId: %s", kLogTag,
                       trigger->getAlertId().c_str());
            alerts->onAlertEvent(propertyId, trigger->getTriggerId(), trigger->getAlertId());
        }
    });
}

// A criterion may call this while holding its own lock, so nothing but posting happens on its
// thread.
void TriggerManager::onTriggerStateChange(int32_t propertyId, const std::string& triggerId, bool active) {
    post(kTaskTriggerStateChange, [this, propertyId, triggerId, active] {
        debugLog.d("%s onTriggerStateChange. TriggerUID: %s - %s", kLogTag, triggerId.c_str(),
                   active ? "ACTIVE" : "INACTIVE");
        std::shared_ptr<Trigger> trigger;
        MarketingEventCallback* callback = nullptr;
        {
            MutexLock lock(mutex_);
            if (const auto campaigns = campaignTriggers_.get(propertyId); campaigns != nullptr) {
                trigger = campaigns->getTriggerMap().get(triggerId);
            }
            // Alert triggers are searched only if no campaign trigger has the id, so an id present
            // in both maps means the campaign one.
            if (trigger == nullptr) {
                if (const auto alerts = alertTriggers_.get(propertyId); alerts != nullptr) {
                    trigger = alerts->getTriggerMap().get(triggerId);
                }
            }
            callback = marketingEventCallback_;
        }
        // The trigger may have been removed between the report and this task; such a late report
        // is dropped.
        if (trigger == nullptr) return;
        const std::string& campaignId = trigger->getCampaignId();
        const std::string& alertId = trigger->getAlertId();
        if (campaignId.empty() && alertId.empty()) return;
        if (active) {
            const std::optional<Position> position = Current::user_position.get();
            MobileAnalyticsManager* analytics =
                managers_ != nullptr ? managers_->getMobileAnalyticsManager() : nullptr;
            // Analytics get an event only for an activation with a known position. For a trigger
            // that has only an alert id, the campaign id passed along is empty.
            if (position.has_value() && analytics != nullptr && !analytics->isBeingDestroyed()) {
                analytics->addTriggerAnalyticsEvent(triggerId, campaignId, Position::clonePtr(*position));
            }
        }
        // Comes before the return for inactive triggers, because the drawing has to follow changes
        // in both directions.
        if (DeveloperParams::plot_geofences) plotLocationTriggers();
        if (!active) return;
        // The two reports are independent: a trigger carrying both ids is reported to the host as
        // a campaign and to the alert manager as an alert.
        if (!campaignId.empty() && callback != nullptr) {
            debugLog.d("%s onTriggerStateChange. Notify of CampaignId: %s", kLogTag, campaignId.c_str());
            callback->onMarketingEvent(propertyId, triggerId, campaignId);
        }
        AlertManager* alerts = managers_ != nullptr ? managers_->getAlertManager() : nullptr;
        if (!alertId.empty() && alerts != nullptr) {
            debugLog.d("%s onTriggerStateChange. Notify of AlertId: %s", kLogTag, alertId.c_str());
            alerts->onAlertEvent(propertyId, triggerId, alertId);
        }
    });
}

void TriggerManager::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    post(kTaskLocationStatus, [this, status] {
        broadcastLocationStatus(
            [&status](ILocationStatusChangeListener& listener) { listener.onLocationStatusChange(status); });
        // Clearing the flag makes the next position event draw the triggers again, if plotting is
        // on.
        triggersPlotted_.store(false);
    });
}

void TriggerManager::onPositionChange(std::shared_ptr<const IPosition> position) {
    post(kTaskPosition, [this, position] {
        broadcastPosition(
            [&position](PositioningListener& listener) { listener.onPositionChange(position); });
        // Drawn once and then skipped until the flag is cleared, so a stream of positions does not
        // redraw on each event. The listeners are served first, so the drawing follows their
        // evaluation of this position.
        if (DeveloperParams::plot_geofences && !triggersPlotted_.load()) plotLocationTriggers();
    });
}

// Passes the search on from the queue thread, so criteria that listen for it are evaluated there
// like those for positions.
void TriggerManager::onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) {
    post(kTaskSearch, [this, event] {
        broadcastSearch(
            [&event](MobileSearchEventListener& listener) { listener.onMobileSearchEvent(event); });
    });
}

void TriggerManager::plotLocationTriggers() {
    std::vector<std::shared_ptr<Trigger>> triggers;
    {
        MutexLock lock(mutex_);
        // Both maps are copied under a single lock, so the drawing shows campaigns and alerts as
        // they stood at one moment. `getTriggerPlotting` is called only after the lock is
        // released.
        for (const auto* map : {&campaignTriggers_, &alertTriggers_}) {
            for (const auto& [propertyId, set] : *map) {
                if (set == nullptr) continue;
                for (const auto& [triggerId, trigger] : set->getTriggerMap()) {
                    if (trigger != nullptr) triggers.push_back(trigger);
                }
            }
        }
    }
    std::vector<PlotTrigger> plots;
    for (const auto& trigger : triggers) {
        for (PlotTrigger& plot : trigger->getTriggerPlotting()) plots.push_back(std::move(plot));
    }
    // One update carries the list for all properties. It is also sent when the list is empty, for
    // instance after the last trigger was removed.
    DeveloperManager::getInstance()->update(kPlotKey, PlotTrigger::serializeList(plots));
    triggersPlotted_.store(true);
}

// Posted so that plotting runs in order with the other tasks. The `plot_geofences` switch is not
// consulted on this path.
void TriggerManager::requestPlotLocationTriggers() {
    post(kTaskPlot, [this] { plotLocationTriggers(); });
}

// Gives the stored set itself, not a copy, or null when the property has none. The shared pointer
// keeps it alive after its removal from the map.
std::shared_ptr<PropertyTriggers> TriggerManager::getCampaignTriggers(int32_t propertyId) const {
    MutexLock lock(mutex_);
    return campaignTriggers_.get(propertyId);
}

std::shared_ptr<PropertyTriggers> TriggerManager::getAlertTriggers(int32_t propertyId) const {
    MutexLock lock(mutex_);
    return alertTriggers_.get(propertyId);
}

}  // namespace VelnoraCpp
