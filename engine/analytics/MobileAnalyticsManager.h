#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/analytics/models/IRoutingAnalyticsManager.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class RouteOptions;
class RouteRequest;
class Waypoint;

// Records what the user does in the host's screens as analytics events. This form records the routing
// requests that the routing manager reports; the other events, the package and its upload come with the
// analytics subsystem.
//
// Threads: `addRoutingRequestEvent` and `setEnabled` run their checks and copies on the caller's thread
// (any thread) and post a task of priority 0 on the manager's serial queue ("MobileAnalyticsManager:");
// the tasks run in posting order, so events are recorded in the order of the calls. `mutex_` guards the
// recorded events, which the queue appends and any thread may read back. The enabled flag is read by the
// tasks when they run, not at the call.
//
// Lifecycle: made by the facade and kept for its whole life. The destructor marks the manager as being
// destroyed and then lets the queue run empty, so every event reported before it is recorded.
class MobileAnalyticsManager : public IRoutingAnalyticsManager, private SerialExecutionQueueProvider {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "MobileAnalyticsManager:";

    // Names of the tasks the operations post (priority 0).
    static constexpr char kTaskSetEnabled[] = "123";
    static constexpr char kTaskRoutingRequest[] = "23";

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
    // Marks the manager as being destroyed, then runs the queue empty and stops it.
    ~MobileAnalyticsManager() override;

    MobileAnalyticsManager(const MobileAnalyticsManager&) = delete;
    MobileAnalyticsManager& operator=(const MobileAnalyticsManager&) = delete;

    // True from the start of the destructor on. Any thread.
    bool isBeingDestroyed() const;

    // Task "123": switches recording on or off (off at construction). Events reported while off are
    // dropped when their task runs.
    void setEnabled(bool enabled);

    // Logs at debug level, stamps the current time, copies the request's start waypoint, destinations and
    // options, and posts task "23", which records the event when recording is on. A null request records
    // nothing. Returns at once. Routing reaches it through IRoutingAnalyticsManager.
    void addRoutingRequestEvent(std::shared_ptr<const RouteRequest> request) override;

    // A copy of the recorded routing-request events, in the order they were reported. Any thread.
    std::vector<RoutingRequestEvent> getRoutingRequestEvents() const;

  private:
    std::atomic<bool> enabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    // Guards routingRequestEvents_.
    mutable Mutex mutex_;
    std::vector<RoutingRequestEvent> routingRequestEvents_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
