#pragma once

#include <memory>

namespace VelnoraCpp {

class IMercatorZone;
class OnRoutingStatusListener;
class RoutingManager;

// How the blue-dot manager reaches the routing manager: it registers as a routing-status listener and
// sends each shown position for route progress. The blue dot ranks below routing and links none of its
// code, so routing installs the three calls: the routing manager's constructor does, and no routing
// manager exists before one is constructed. Without an installed hook the calls do nothing.
//
// Threads: install and the calls may run on any thread; the functions are held atomically. A call runs
// synchronously on the calling thread.
class BlueDotRoutingHook {
  public:
    using ListenerFunction = void (*)(RoutingManager& routing, OnRoutingStatusListener* listener);
    using ProgressFunction = void (*)(RoutingManager& routing, std::shared_ptr<const IMercatorZone> position,
                                      bool force);

    BlueDotRoutingHook() = delete;

    // Installs RoutingManager's registerObserver, unRegisterObserver and updateRouteProgress.
    static void install(ListenerFunction registerListener, ListenerFunction unRegisterListener,
                        ProgressFunction updateRouteProgress);

    // Adds `listener` to the routing manager's routing-status observable, once installed.
    static void registerListener(RoutingManager& routing, OnRoutingStatusListener* listener);
    // Removes `listener` from that observable, once installed.
    static void unRegisterListener(RoutingManager& routing, OnRoutingStatusListener* listener);
    // RoutingManager::updateRouteProgress(position, force), once installed.
    static void updateRouteProgress(RoutingManager& routing, std::shared_ptr<const IMercatorZone> position,
                                    bool force);
};

}  // namespace VelnoraCpp
