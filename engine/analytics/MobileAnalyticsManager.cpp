/*
 * Collects usage events (screens, foreground changes, searches, campaigns, triggers, map actions,
 * routing requests) and hands them to the host callback in serialized packages. Reporting methods
 * take the time on the caller's thread and post a task to the serial executor; the task checks
 * whether collection is on and appends to container_ or, for routing requests, to a separate list.
 * Packages leave through sendPackage, called by the timer and once more whenever collection stops.
 * Because screen changes and events pass through one queue, an event is stored with the screen
 * that was current when it was reported.
 */
#include "engine/analytics/MobileAnalyticsManager.h"

#include <utility>

#include "engine/analytics/AnalyticsSessionManager.h"
#include "engine/analytics/models/AnalyticsBundleContent.h"
#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/MobileAnalyticsCallback.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

// Both helpers call back into this object: the listener holder adds or removes it as a background
// listener, and the timer reads the container's size and triggers sendPackage. The timer is handed
// the manager's own executor.
MobileAnalyticsManager::MobileAnalyticsManager()
    : SerialExecutionQueueProvider(kLogTag),
      dataSourceListeners_(
          [this](IDataSourceListeners& bundle) { bundle.registerImmediateBackgroundListener(this); },
          [this](IDataSourceListeners& bundle) { bundle.unRegisterImmediateBackgroundListener(this); }),
      timer_(
          kLogTag, getExecutor(), kTaskTimer, [this] { return container_.getSize(); },
          [this] { sendPackage(); }) {}

// The flag is raised before any teardown, so isBeingDestroyed already answers true while the
// remaining tasks run. The stop task is posted whether or not collection is on.
MobileAnalyticsManager::~MobileAnalyticsManager() {
    beingDestroyed_.store(true);
    stopAnalyticsCollection();
    // Every event reported before destruction is recorded, and the package sent: the queue runs empty
    // before it stops.
    getExecutor()->stopAndFlush();
    // A setEnabled(true) still queued when destruction begins may post its start task behind the
    // stop task above, which would start the timer again; hence this second stop once the queue is
    // empty.
    timer_.stop();
}

bool MobileAnalyticsManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void MobileAnalyticsManager::setVelnoraManagers(IVelnoraManagers* managers) { managers_.store(managers); }

// Only the pointer is swapped, without waiting for a package being delivered, so the previous
// callback must stay alive until such a delivery has ended. Null makes sendPackage drop its
// packages.
void MobileAnalyticsManager::setCallback(MobileAnalyticsCallback* callback) { callback_.store(callback); }

void MobileAnalyticsManager::setDataSourceListeners(IDataSourceListeners* listeners) {
    dataSourceListeners_.set(listeners);
}

// The switch flips inside a task, so it takes effect in call order: an event reported before
// setEnabled(false) is still recorded, one reported after it is not.
void MobileAnalyticsManager::setEnabled(bool enabled) {
    getExecutor()->enqueueWork(
        kTaskSetEnabled,
        [this, enabled] {
            // exchange returns the earlier value, so a repeated call ends here. With
            // setEnabled(true) called twice, the second exchange yields true, equal to the
            // argument, and no second session is sent.
            if (enabled_.exchange(enabled) == enabled) return;
            debugLog.d(enabled ? "%s enable" : "%s disable", kLogTag);
            if (enabled) {
                startAnalyticsCollection();
            } else {
                stopAnalyticsCollection();
            }
        },
        SerialExecutionQueue::CRITICAL);
}

// Runs as a task of its own, behind whatever is already queued; since enabled_ is set by then,
// events waiting in between are recorded before the timer starts.
void MobileAnalyticsManager::startAnalyticsCollection() {
    debugLog.d("%s startAnalyticsCollection", kLogTag);
    getExecutor()->enqueueWork(
        kTaskStartCollection,
        [this] {
            dataSourceListeners_.activate();
            // Looked up when the task runs, so the managers must be set by then. Without managers
            // or a session only the session send is skipped; listeners and timer start regardless.
            IVelnoraManagers* const managers = managers_.load();
            AnalyticsSessionManager* const session =
                managers ? managers->getAnalyticsSessionManager() : nullptr;
            if (session != nullptr) session->sendAnalyticsSession();
            timer_.start();
        },
        SerialExecutionQueue::CRITICAL);
}

void MobileAnalyticsManager::stopAnalyticsCollection() {
    debugLog.d("%s stopAnalyticsCollection", kLogTag);
    getExecutor()->enqueueWork(
        kTaskStopCollection,
        [this] {
            // The timer and the listeners go first, so that the package sent last holds what was
            // recorded up to this point.
            timer_.stop();
            dataSourceListeners_.deactivate();
            sendPackage();
        },
        SerialExecutionQueue::CRITICAL);
}

void MobileAnalyticsManager::sendPackage() {
    debugLog.d("%s sendPackage -> Bytes: %d (Before serializeAndClear)", kLogTag, container_.getSize());
    // Serializing empties the container before the callback is looked up, so with no callback this
    // batch is discarded and not kept for a later package.
    std::shared_ptr<ByteArray> bytes = container_.serializeAndClear();
    debugLog.d("%s sendPackage -> Bytes: %d (After serializeAndClear)", kLogTag, container_.getSize());
    // Loaded once, so the pointer tested for null is the one called even if setCallback runs
    // meanwhile.
    MobileAnalyticsCallback* const callback = callback_.load();
    if (callback == nullptr) {
        debugLog.d("%s package skipped due to null callback", kLogTag);
        return;
    }
    // Read once, so the argument and the package map carry the same id even if the current
    // property changes during the send.
    const int32_t propertyId = Current::property_id.load();
    callback->sendMobileAnalyticsPackage(propertyId, packageMap(propertyId, std::move(bytes)));
    debugLog.d("%s package sent", kLogTag);
}

// Runs `record` on the queue if collection is on when the task's turn comes, not when it is
// posted. The task's lambda is not mutable, so `record` must be callable as const.
template <typename Record>
void MobileAnalyticsManager::postWhileEnabled(const char* tag, Record record) {
    getExecutor()->enqueueWork(
        tag,
        [this, record = std::move(record)] {
            if (enabled_.load()) record();
        },
        SerialExecutionQueue::CRITICAL);
}

void MobileAnalyticsManager::updateCurrentScreen(const std::string& screenName,
                                                 std::shared_ptr<AnalyticsBundleContent> bundle) {
    debugLog.d("%s updateCurrentScreen -> %s -> hasBundle? %s", kLogTag, screenName.c_str(),
               bundle != nullptr ? "Yes" : "No");
    // Taken before queueing, so the event carries the moment of the call and not the later one at
    // which its task runs.
    const double time = TimeHelper::unixTime_ms();
    getExecutor()->enqueueWork(
        kTaskUpdateScreen,
        [this, screenName, bundle = std::move(bundle), time] {
            // The screen is tracked also while off: events recorded later carry it.
            currentScreen_ = screenName;
            if (enabled_.load()) container_.addScreenChangeEvent(time, currentScreen_, bundle);
        },
        SerialExecutionQueue::CRITICAL);
}

void MobileAnalyticsManager::onImmediateBackgroundEvent(bool isForeground) {
    debugLog.d("%s onImmediateBackgroundEvent: %s", kLogTag, isForeground ? "Foreground" : "Background");
    const double time = TimeHelper::unixTime_ms();
    postWhileEnabled(kTaskForegroundBackground, [this, isForeground, time] {
        container_.addForegroundBackgroundEvent(isForeground, time, currentScreen_);
    });
}

void MobileAnalyticsManager::addSearchEvent(const std::string& searchString,
                                            const std::string& selectedString,
                                            std::shared_ptr<AnalyticsBundleContent> bundle,
                                            const std::string& searchBarId) {
    debugLog.d("%s addSearchEvent -> search_string %s -> selected_string: %s -> search_bar_id: %s", kLogTag,
               searchString.c_str(), selectedString.c_str(), searchBarId.c_str());
    const double time = TimeHelper::unixTime_ms();
    // Posted directly and not through postWhileEnabled, which would skip the whole task, listeners
    // included, while collection is off.
    getExecutor()->enqueueWork(
        kTaskSearch,
        [this, searchString, selectedString, bundle = std::move(bundle), searchBarId, time] {
            if (enabled_.load()) {
                container_.addSearchEvent(time, currentScreen_, searchBarId, searchString, selectedString,
                                          bundle);
            }
            // Trigger criteria may depend on what the user searched: they hear every search.
            notify_MobileSearchEventListener(
                std::make_shared<const MobileSearchEvent>(searchString, selectedString, searchBarId));
        },
        SerialExecutionQueue::CRITICAL);
}

// The lambda holds `event` by reference, so it may be used only while this call lasts.
void MobileAnalyticsManager::notify_MobileSearchEventListener(
    const std::shared_ptr<const MobileSearchEvent>& event) {
    broadcast([&event](MobileSearchEventListener& listener) { listener.onMobileSearchEvent(event); });
}

void MobileAnalyticsManager::addMarketingAnalyticsEvent(const std::string& campaignId,
                                                        MarketingEventType eventType,
                                                        MarketingInteractionType interactionType) {
    debugLog.d("%s addMarketingAnalyticsEvent: campaign_id: %s", kLogTag, campaignId.c_str());
    const double time = TimeHelper::unixTime_ms();
    // currentScreen_ is read inside the task: for screen "A", a campaign event, then screen "B",
    // the event is stored with "A" however late the tasks run.
    postWhileEnabled(kTaskMarketing, [this, campaignId, eventType, interactionType, time] {
        container_.addMarketingAnalyticsEvent(time, currentScreen_, campaignId, eventType, interactionType);
    });
}

void MobileAnalyticsManager::addTriggerAnalyticsEvent(const std::string& triggerId,
                                                      const std::string& campaignId,
                                                      std::shared_ptr<const Position> position) {
    debugLog.d("%s addTriggerAnalyticsEvent: triggerId: %s, campaign_id: %s", kLogTag, triggerId.c_str(),
               campaignId.c_str());
    const double time = TimeHelper::unixTime_ms();
    postWhileEnabled(kTaskTrigger, [this, triggerId, campaignId, position = std::move(position), time] {
        container_.addTriggerAnalyticsEvent(time, currentScreen_, triggerId, campaignId, position);
    });
}

void MobileAnalyticsManager::addMapAnalyticsEvent(std::shared_ptr<Waypoint> waypoint,
                                                  MapAnalyticsActionType actionType) {
    debugLog.d("%s addMapAnalyticsEvent", kLogTag);
    const double time = TimeHelper::unixTime_ms();
    postWhileEnabled(kTaskMap, [this, waypoint = std::move(waypoint), actionType, time] {
        container_.addMapAnalyticsEvent(time, currentScreen_, waypoint, actionType);
    });
}

// Routing requests are kept in routingRequestEvents_ and not in container_, so sendPackage neither
// sends nor clears them. A null request is ignored.
void MobileAnalyticsManager::addRoutingRequestEvent(std::shared_ptr<const RouteRequest> request) {
    debugLog.d("%s addRoutingRequestEvent", kLogTag);
    if (request == nullptr) return;
    // The event takes its own copies here, on the caller's thread: the routing manager may change the
    // request's waypoints and options on its queue while this task waits.
    RoutingRequestEvent event;
    event.unixTime_ms = TimeHelper::unixTime_ms();
    if (const std::shared_ptr<Waypoint> start = request->getStartWaypoint())
        event.startLocation = start->clone();
    if (const WaypointListPtr destinations = request->getDestinationWaypoints()) {
        // Null entries are left out and the order is kept: destinations A, null, B are recorded as
        // A, B.
        for (const std::shared_ptr<Waypoint>& destination : *destinations) {
            if (destination != nullptr) event.destinations.push_back(destination->clone());
        }
    }
    if (const std::shared_ptr<RouteOptions> options = request->getRouteOptions()) {
        event.routeOptions = std::make_shared<RouteOptions>(*options);
    }
    // The lambda is mutable so that the captured event can be moved into the list. The lock is
    // needed although tasks run one at a time, because getRoutingRequestEvents reads the list
    // outside the queue.
    getExecutor()->enqueueWork(
        kTaskRoutingRequest,
        [this, event = std::move(event)]() mutable {
            if (!enabled_.load()) return;
            MutexLock lock(mutex_);
            routingRequestEvents_.push_back(std::move(event));
        },
        SerialExecutionQueue::CRITICAL);
}

// Returns a copy made under the lock, so the caller can walk it while tasks append more. A request
// whose task has not run yet is missing from it, and the route options in the copy are still
// shared with the stored events.
std::vector<MobileAnalyticsManager::RoutingRequestEvent> MobileAnalyticsManager::getRoutingRequestEvents()
    const {
    MutexLock lock(mutex_);
    return routingRequestEvents_;
}

}  // namespace VelnoraCpp
