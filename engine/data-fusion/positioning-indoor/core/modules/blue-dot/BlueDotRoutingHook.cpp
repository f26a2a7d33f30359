/*
 * Holds one process-wide pointer per routing call; install fills them, and each forwarder calls
 * through its own if it is set.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotRoutingHook.h"

#include <atomic>
#include <utility>

namespace VelnoraCpp {

namespace {

// Constant-initialised, so even a call during static initialisation reads null.
std::atomic<BlueDotRoutingHook::ListenerFunction> registerFunction{nullptr};
std::atomic<BlueDotRoutingHook::ListenerFunction> unRegisterFunction{nullptr};
std::atomic<BlueDotRoutingHook::ProgressFunction> progressFunction{nullptr};

}  // namespace

void BlueDotRoutingHook::install(ListenerFunction registerListener, ListenerFunction unRegisterListener,
                                 ProgressFunction updateRouteProgress) {
    // Three separate stores, not one atomic step: a concurrent call may find this pointer set and
    // the next still null.
    registerFunction.store(registerListener);
    unRegisterFunction.store(unRegisterListener);
    progressFunction.store(updateRouteProgress);
}

void BlueDotRoutingHook::registerListener(RoutingManager& routing, OnRoutingStatusListener* listener) {
    // Loaded once into a local, so the pointer tested is the one called even if install runs in
    // between.
    if (const ListenerFunction function = registerFunction.load()) function(routing, listener);
}

void BlueDotRoutingHook::unRegisterListener(RoutingManager& routing, OnRoutingStatusListener* listener) {
    if (const ListenerFunction function = unRegisterFunction.load()) function(routing, listener);
}

void BlueDotRoutingHook::updateRouteProgress(RoutingManager& routing,
                                             std::shared_ptr<const IMercatorZone> position, bool force) {
    // The by-value position is moved on, avoiding another reference count.
    if (const ProgressFunction function = progressFunction.load())
        function(routing, std::move(position), force);
}

}  // namespace VelnoraCpp
