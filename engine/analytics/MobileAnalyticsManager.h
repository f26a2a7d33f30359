#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsPackageTimer.h"
#include "engine/analytics/BundleRegistration.h"
#include "engine/analytics/models/IRoutingAnalyticsManager.h"
#include "engine/analytics/models/MobileAnalyticsContainer.h"
#include "engine/analytics/models/MobileSearchEventListener.h"
#include "engine/data-sources/background/OnImmediateBackgroundListener.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class AnalyticsBundleContent;
class IVelnoraManagers;
class MobileAnalyticsCallback;
class Position;
class RouteOptions;
class RouteRequest;
class Waypoint;

// Records what the user does in the host application as analytics events: the screens shown, searches,
// marketing interactions, map actions and the application's moves between foreground and background go
// into the mobile-analytics package (MobileAnalyticsContainer), which
// is handed to the host's callback every 120 s once it has reached 10000 bytes and whenever collection
// stops; the routing requests that the routing manager reports are kept as RoutingRequestEvent records.
// Collection runs from `setEnabled(true)` to `setEnabled(false)`; while it runs the manager is registered
// as immediate-background listener with the intake the service manager hands it. Every search is also
// relayed to the search-event listeners registered on the manager's observable, collection on or off.
//
// Threads: the operations run their checks and copies on the caller's thread (any thread) and post a task
// of priority 0 on the manager's serial queue ("MobileAnalyticsManager:"); the tasks run in posting order,
// so events are recorded in the order of the calls. The package and the timer are touched only by the
// queue's tasks. `mutex_` guards the routing-request records, which the queue appends and any thread may
// read back. The enabled flag is read by the tasks when they run, not at the call.
//
// Lifecycle: made by the facade and kept for its whole life. The destructor marks the manager as being
// destroyed, stops collection (sending the package) and then lets the queue run empty, so every event
// reported before it is recorded.
class MobileAnalyticsManager : public IRoutingAnalyticsManager,
                               public Observable<MobileSearchEventListener>,
                               public OnImmediateBackgroundListener,
                               private SerialExecutionQueueProvider {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "MobileAnalyticsManager:";

    // Names of the tasks the operations post (priority 0).
    static constexpr char kTaskSetEnabled[] = "123";
    static constexpr char kTaskStartCollection[] = "234";
    static constexpr char kTaskStopCollection[] = "456";
    static constexpr char kTaskTimer[] = "345";
    static constexpr char kTaskUpdateScreen[] = "16";
    static constexpr char kTaskForegroundBackground[] = "17";
    static constexpr char kTaskSearch[] = "19";
    static constexpr char kTaskMarketing[] = "21";
    static constexpr char kTaskMap[] = "22";
    static constexpr char kTaskRoutingRequest[] = "23";
    static constexpr char kTaskTrigger[] = "24";

    // One recorded route request: when it was reported and what it asked for. Its own copies, taken on
    // the reporting thread, so later changes to the request never reach it.
    struct RoutingRequestEvent {
        // When the request was reported (Unix milliseconds, engine clock).
        double unixTime_ms = 0.0;
        // A clone of the start waypoint; null when the request had none.
        std::shared_ptr<Waypoint> startLocation;
        // Clones of the destination waypoints, in request order; null entries are skipped.
        std::vector<std::shared_ptr<Waypoint>> destinations;
        // A copy of the route options; null when the request had none.
        std::shared_ptr<RouteOptions> routeOptions;
    };

    // Disabled, no recorded event, the queue started.
    MobileAnalyticsManager();
    // Marks the manager as being destroyed, stops collection, then runs the queue empty and stops it.
    ~MobileAnalyticsManager() override;

    MobileAnalyticsManager(const MobileAnalyticsManager&) = delete;
    MobileAnalyticsManager& operator=(const MobileAnalyticsManager&) = delete;

    // True from the start of the destructor on. Any thread.
    bool isBeingDestroyed() const override;

    // The facade's registry (borrowed; may be null): collection asks its session manager to send the
    // session record.
    void setVelnoraManagers(IVelnoraManagers* managers);
    // The host's receiver of packages (borrowed; null drops them).
    void setCallback(MobileAnalyticsCallback* callback);
    // The intake's registration face (borrowed; null detaches). While collection runs, the manager
    // unregisters from the one it replaces and registers with the new one.
    void setDataSourceListeners(IDataSourceListeners* listeners);

    // Task "123": switches recording on or off (off at construction) when the value differs from the last
    // one; switching on posts task "234" (register, ask for the session record, start the 120 s timer),
    // switching off task "456" (stop the timer, unregister, send the package whatever its size). Events
    // reported while off are dropped when their task runs.
    void setEnabled(bool enabled);

    // Task "234": registers with the intake, asks the session manager to send the session record and
    // starts the 120 s timer (restarting a running one). Posted by `setEnabled(true)`.
    void startAnalyticsCollection();
    // Task "456": stops the timer, unregisters and sends the package whatever its size. Posted by
    // `setEnabled(false)`.
    void stopAnalyticsCollection();

    // Task "16": the screen `screenName` becomes the current one (also while off, so later events carry
    // it); while on, a screen-change event with the bundle (may be null) at the time of the call.
    void updateCurrentScreen(const std::string& screenName, std::shared_ptr<AnalyticsBundleContent> bundle);
    // Task "17": while on, a foreground (true) or background (false) event at the time of the call.
    void onImmediateBackgroundEvent(bool isForeground) override;
    // Task "19": while on, a search event (the search bar's id as its search type, the bundle may be
    // null); then, on or off, the search reaches every search-event listener, on the queue's thread.
    void addSearchEvent(const std::string& searchString, const std::string& selectedString,
                        std::shared_ptr<AnalyticsBundleContent> bundle, const std::string& searchBarId);
    // Task "21": while on, an event of the user's interaction with the campaign `campaignId`.
    void addMarketingAnalyticsEvent(const std::string& campaignId, MarketingEventType eventType,
                                    MarketingInteractionType interactionType);
    // Logs "%s addTriggerAnalyticsEvent: triggerId: %s, campaign_id: %s", stamps the current time (Unix ms,
    // engine clock) and posts task "24", which records, while on, an event of the fired trigger with the
    // user's position (may be null). A geofence reports its geofence id and an empty campaign id.
    void addTriggerAnalyticsEvent(const std::string& triggerId, const std::string& campaignId,
                                  std::shared_ptr<const Position> position);
    // Task "22": while on, an event of the map action on `waypoint` (may be null).
    void addMapAnalyticsEvent(std::shared_ptr<Waypoint> waypoint, MapAnalyticsActionType actionType);

    // Logs at debug level, stamps the current time, copies the request's start waypoint, destinations and
    // options, and posts task "23", which records the event when recording is on. A null request records
    // nothing. Returns at once. Routing reaches it through IRoutingAnalyticsManager.
    void addRoutingRequestEvent(std::shared_ptr<const RouteRequest> request) override;

    // A copy of the recorded routing-request events, in the order they were reported. Any thread.
    std::vector<RoutingRequestEvent> getRoutingRequestEvents() const;

  private:
    // Serialises the package (emptying it) and hands it to the host keyed by the current property. On the
    // queue only.
    void sendPackage();
    // Broadcasts the search to the registered search-event listeners, skipping those being destroyed.
    // From the search task only.
    void notify_MobileSearchEventListener(const std::shared_ptr<const MobileSearchEvent>& event);
    // Posts `record` as task `tag` (priority 0); it runs only while recording is on.
    template <typename Record>
    void postWhileEnabled(const char* tag, Record record);

    std::atomic<bool> enabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    // Guards routingRequestEvents_.
    mutable Mutex mutex_;
    std::vector<RoutingRequestEvent> routingRequestEvents_ VL_GUARDED_BY(mutex_);
    std::atomic<IVelnoraManagers*> managers_{nullptr};
    std::atomic<MobileAnalyticsCallback*> callback_{nullptr};
    // The name of the screen that the events carry; empty while the host has reported none.
    std::string currentScreen_;
    // Touched only by the queue's tasks.
    MobileAnalyticsContainer container_;
    BundleRegistration<IDataSourceListeners> dataSourceListeners_;
    AnalyticsPackageTimer timer_;
};

}  // namespace VelnoraCpp
