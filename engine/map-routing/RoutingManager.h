#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/OnRoutingStatusListener.h"
#include "engine/triggers/models/IRoutingAlertManager.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class DistanceTime;
class IMercatorZone;
class IPosition;
class IVelnoraManagers;
class Route;
class RouteAlerts;
class RouteNode;
class RouteOptions;
class RouteRequest;
class RouteRequestCallback;
class RouteResponse;
class RouteStatusCallback;
class RouteUserStatus;
class RoutingDataProvider;
class Waypoint;

// The engine's routing service. It accepts route requests, decides where a route starts for the
// property's positioning mode, orders the destinations into an itinerary, searches the routes, re-searches
// around routing alerts, keeps the result and answers through the host's route-request callback. Once a
// route was delivered the host can switch it into navigation mode: the blue dot then feeds it the user's
// positions, and it tells the host's route-status callback about segments, instructions, progress,
// recalculations and arrival. It also gives distance/time estimates, holds the link-distance caches that
// every search and estimate of this manager shares, drops a property's or building's entries when its
// map data is unloaded, and broadcasts routing status and progress to the engine's own listeners (the
// blue dot) through its observable of routing-status listeners.
//
// Threads: `requestRoute` (its analytics call, its checks and its request dump), `stopNavigationMode`
// (its mode check), `setVelnoraManagers`, the unload calls and the estimates run on the caller's thread;
// every other operation posts one task of priority 0 on the manager's serial queue ("RoutingManager:")
// and returns at once. The queue runs the tasks one at a time in posting order and is the only thread
// that reads or writes the callback, the stored responses, the current route, the navigation request and
// the user status, so those fields need no lock. `navigationModeOn_`, `lastRouteEventTime_` and
// `beingDestroyed_` are atomics because callers' threads read or write them. The distance caches and the
// observable are thread-safe by themselves. Host callbacks and engine listeners are called on the queue
// thread.
//
// Lifecycle: the facade makes one manager and then hands it the managers interface; the host bridge also
// makes short-lived managers for single estimates. The routing data provider given to the constructor
// must outlive the manager. The destructor marks the manager as being destroyed, then stops the queue and
// drops every queued task, so no task runs after it.
class RoutingManager : private SerialExecutionQueueProvider, public Observable<OnRoutingStatusListener> {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "RoutingManager:";

    // Names of the tasks that the public operations post on the manager's queue (priority 0).
    static constexpr char kTaskRequestRoute[] = "193";
    static constexpr char kTaskStartNavigation[] = "86454";
    static constexpr char kTaskStopNavigation[] = "1231";
    static constexpr char kTaskUpdateRouteProgress[] = "195";
    static constexpr char kTaskRequestRouteProgress[] = "196";
    static constexpr char kTaskRequestRecalculation[] = "199";

    // Progress updates and forced recalculations without force are skipped for this long after the last
    // route event (Unix milliseconds).
    static constexpr float kRouteEventCooldown_ms = 3000.0f;

    // What one route request produces while it is processed on the queue; shared through a shared pointer.
    // Every member is null at creation.
    struct RouteResponseState {
        // The full response (one route per leg), or an error response.
        std::shared_ptr<RouteResponse> response;
        // The working copy of the host's request: a deep copy that the queue may change.
        std::shared_ptr<RouteRequest> request;
        // The working copy when a route was found; null otherwise.
        std::shared_ptr<RouteRequest> navigationRequest;
        // The response as the host sees it (intermediate routes merged).
        std::shared_ptr<RouteResponse> uiResponse;
        // The current route of the response when it succeeded.
        std::shared_ptr<Route> route;
        // The start position handed to the itinerary optimisation; null when there is none.
        std::shared_ptr<const IPosition> startPosition;
    };

    // Empty caches, no listener, no callback, navigation off. `routingDataProvider` (not owned; the
    // map-data manager's instance in the engine, a test provider in tests) is handed to every itinerary
    // optimisation and route recalculation. Creates the queue with its worker thread and installs the map
    // data's RoutingUnloadHook (unloadProperty, unloadBuilding), the blue dot's BlueDotRoutingHook
    // (listener registration and updateRouteProgress) and, through BlueDotPathHook, routing's
    // PathFollowing (the paths, routes and progress that the blue dot follows).
    explicit RoutingManager(RoutingDataProvider* routingDataProvider);
    // Marks the manager as being destroyed, then stops the queue and drops its queued tasks.
    virtual ~RoutingManager();

    RoutingManager(const RoutingManager&) = delete;
    RoutingManager& operator=(const RoutingManager&) = delete;

    // Stores the facade's managers interface (not owned, may be null), through which the manager reaches
    // the mobile-analytics manager and the alert manager. Call it before the first request.
    void setVelnoraManagers(IVelnoraManagers* managers);
    // True from the start of the destructor on. Any thread.
    bool isBeingDestroyed() const;

    // The manager's caches; thread-safe by themselves, owned by the manager and valid while it lives.
    ThreadSafeDistanceMaps& getDistanceMaps() { return distanceMaps_; }
    const ThreadSafeDistanceMaps& getDistanceMaps() const { return distanceMaps_; }

    // ---- Route requests and estimates.

    // Asks for a route. A null request is ignored. The request is first handed to the mobile-analytics
    // manager's routing-request event (when the managers and that manager are set). A null callback is
    // rejected with an error log and no answer; a request while navigation mode is on is dropped without an
    // answer. Otherwise task "193" processes it and answers once, on the queue thread, through the
    // callback's onRouteResponse. The callback is not owned and must live until it was answered. The
    // host's request is never changed: the queue works on a deep copy.
    void requestRoute(std::shared_ptr<const RouteRequest> request, RouteRequestCallback* callback);

    // Distance/time from the user's position to `destination`; null without a known user position or
    // when the two lie in different properties. Synchronous on the caller's thread (any thread).
    std::shared_ptr<DistanceTime> requestEstimate(const IMercatorZone& destination,
                                                  const RouteOptions& options);
    // Distance/time between two zones; null when they lie in different properties. Synchronous.
    std::shared_ptr<DistanceTime> requestEstimate(const IMercatorZone& from, const IMercatorZone& to,
                                                  const RouteOptions& options);
    // Straight-line distance/time from the user's position to the nearest location of the waypoint (the
    // first of equally near ones); null without a user position, in another property, without locations or
    // without any estimate. Synchronous.
    std::shared_ptr<DistanceTime> requestEstimate(const Waypoint& waypoint, const RouteOptions& options);

    // Drops the cached distances of the property, synchronously on the calling thread (any thread).
    void unloadProperty(int32_t propertyId);
    // Drops the cached distances of the building, synchronously on the calling thread (any thread).
    void unloadBuilding(int32_t buildingId);

    // ---- Navigation. Each operation posts one task and returns at once.

    // Task "86454": switches navigation mode on when a successful response is stored, and tells the
    // callback (not owned; kept after navigation ends) and the engine listeners. A null callback, or a
    // start while navigation is on, is logged and changes nothing else.
    void startNavigationMode(RouteStatusCallback* callback);
    // Task "1231", posted only when navigation mode is on at the call: switches it off and tells the
    // engine listeners (false, null). While off: an error log, no task.
    void stopNavigationMode();
    // Task "195": the shown user position for route progress; `force` lets it through the cooldown after
    // the last route event. A null position, and every position while navigation is off, is ignored.
    // Called by the blue-dot manager on its queue.
    void updateRouteProgress(std::shared_ptr<const IMercatorZone> position, bool force);
    // Task "196": re-sends the latest user status to the engine listeners.
    void requestRouteProgress();
    // Task "199": recalculates the route from `position` outside the progress flow; the route's start
    // waypoint becomes the position when the route starts farther than `startThreshold` (real metres).
    void requestRecalculation(std::shared_ptr<const IMercatorZone> position, float startThreshold,
                              bool force);

    // ---- Debug dumps, also used by the route recalculation and the blue dot's routing path estimator.

    // Logs at verbose level the request's property, destination count, strategy, start and destinations.
    static void debugRouteRequest(const RouteRequest& request, const std::string& label);
    // Logs at debug level the route's segments with their zones and distance/time.
    static void debugRoute(const Route& route, const std::string& label);

  private:
    friend class RoutingManagerTestPeer;

    // ---- Request side; all on the queue.

    // Task "193": searches the route, stores the state, answers through the callback once, broadcasts the
    // routing status and renews lastRouteEventTime_.
    void processRouteRequest(const std::shared_ptr<const RouteRequest>& request,
                             RouteRequestCallback* callback);
    // The start of the route for the property's positioning mode, then the search. Never null.
    std::shared_ptr<RouteResponseState> getRouteSync(const std::shared_ptr<const RouteRequest>& request);
    // The itinerary, the search, the alert check and the host's response, into `state`.
    void processRouteResponse_General(const std::shared_ptr<RouteResponseState>& state);
    // Re-searches with the alert blacklist when a route of the response crosses a blocked node.
    void checkForAlertsAndUpdateRoutes(const std::shared_ptr<RouteResponseState>& state);
    // The alerts whose nodes the route crosses; null without an alert manager or without any.
    std::shared_ptr<RouteAlerts> checkRouteForAlerts(const Route& route);
    // The facade's alert manager seen through its routing interface; null without managers or manager.
    IRoutingAlertManager* getRoutingAlertManager() const;
    // Broadcasts onRoutingStatus(isRouting, response) to the engine listeners, synchronously.
    void notify_OnRoutingStatusListener(bool isRouting, const std::shared_ptr<const RouteResponse>& response);

    // ---- Navigation side; all on the queue (bodies in RoutingManagerNavigation.cpp).

    // Task "86454".
    void processStartNavigationMode(RouteStatusCallback* callback);
    // Task "1231".
    void processStopNavigationMode();
    // Task "195".
    void processUpdateRouteProgress(const std::shared_ptr<const IMercatorZone>& position, bool force);
    // Task "196".
    void processRequestRouteProgress();
    // Task "199".
    void processRequestRecalculation(const std::shared_ptr<const IMercatorZone>& position,
                                     float startThreshold, bool force);
    // Progress inside the current route's building; true when handled, false when the route has to be
    // recalculated.
    bool updateRouteProgressSameBuilding(const IMercatorZone& position);
    // Progress in another building of the property or outside every building; true when handled.
    bool updateRouteProgressBuildingToBuilding(const IMercatorZone& position);
    // The recalculated response re-searched around alerts; the response to continue with.
    std::shared_ptr<RouteResponse> checkForAlertsAndUpdateRecalculatedRoute(
        const std::shared_ptr<RouteResponse>& response, const std::shared_ptr<const IMercatorZone>& position);
    // Broadcasts onRoutingProgress with a copy of the status to the engine listeners, synchronously.
    void notify_OnRoutingStatusListener(const RouteUserStatus& status);

    // Steps that the navigation tasks share (RoutingManagerNavigation.cpp).

    // The user's status on currentRoute_ at `position`, computed with the previous status's next key point.
    std::shared_ptr<RouteUserStatus> userRouteStatus(const IMercatorZone& position) const;
    // The host's segment event (a new segment) and instruction event (a new key point), its progress
    // event, then the engine listeners' onRoutingProgress; the first two renew lastRouteEventTime_ when
    // `renewEventTime`. The status must have a next key point.
    void sendProgressEvents(const RouteUserStatus& status, bool renewEventTime);
    // Ends navigation at the destination: the host's onDestinationReached with the request's first
    // destination narrowed to `destinationNode` (when both exist), then the listeners' (false, null).
    // `modeOffFirst` switches navigation off before the host's call, else right after it.
    void reachDestination(const std::shared_ptr<RouteNode>& destinationNode, bool modeOffFirst);
    // Prepares the navigation request for a start at `position` (destinations reordered when optimised)
    // and recalculates the route from there without a blacklist. Returns a successful response with a
    // current route, else null: without a request or response, when the recalculation failed (nothing
    // else changes), or when it left no route to walk (none, or one without segments), which ends
    // navigation at the destination of uiResponse_.
    std::shared_ptr<RouteResponse> recalculateRoute(const IMercatorZone& position);
    // Stores a recalculated response and its display form, replaces the navigation request by one from
    // the current location with the same destinations, and renews lastRouteEventTime_.
    void storeRecalculatedResponse(const std::shared_ptr<RouteResponse>& recalculated);
    // Makes `position` the route's start waypoint when the route's start node lies farther from it than
    // `startThreshold` (real metres); returns whether it did. The segments are shared with the response
    // the route was taken from, which therefore starts there too.
    bool fitRecalculatedStart(Route& route, const IMercatorZone& position, float startThreshold) const;

    // ---- Fields. Queue thread only: statusCallback_, userStatus_, uiResponse_, response_, currentRoute_,
    // navigationRequest_. Fixed at construction: routingDataProvider_,
    // routeEventCooldown_. Any thread: the atomics, distanceMaps_ (locks itself).

    // The host's route-status callback (not owned); null until navigation mode is first started.
    RouteStatusCallback* statusCallback_ = nullptr;
    // Not owned; handed to every itinerary optimisation and route recalculation.
    RoutingDataProvider* routingDataProvider_;
    // The facade's managers (not owned); null until set. Atomic: set on the facade's thread, read on the
    // caller's thread of requestRoute and on the queue.
    std::atomic<IVelnoraManagers*> velnoraManagers_{nullptr};
    // The latest status of the user along the route.
    std::shared_ptr<RouteUserStatus> userStatus_;
    // The response as the host sees it.
    std::shared_ptr<RouteResponse> uiResponse_;
    // The full response with one route per leg.
    std::shared_ptr<RouteResponse> response_;
    // The route being followed.
    std::shared_ptr<Route> currentRoute_;
    // The request that produced the current route; recalculations use and replace it.
    std::shared_ptr<RouteRequest> navigationRequest_;
    // The link-distance caches shared by every search and estimate of this manager.
    ThreadSafeDistanceMaps distanceMaps_;
    // When the last route was delivered or the last navigation event happened (Unix milliseconds).
    std::atomic<double> lastRouteEventTime_{0.0};
    std::atomic<bool> navigationModeOn_{false};
    // Cooldown after a route event (milliseconds), fixed at construction.
    const float routeEventCooldown_ = kRouteEventCooldown_ms;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
