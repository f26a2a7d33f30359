#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"
#include "engine/map-routing/models/OnRoutingStatusListener.h"
#include "engine/utils/helpers/AngleMovingAvg.h"
#include "engine/utils/tools/Mutex.h"

namespace VelnoraCpp {

class BlueDotManager;
class IPosition;
class PathUpdateEvent;
class Position;
class BlueDotPathEstimatorRouting;
class RouteHeadingStatus;
class RouteResponse;
class RouteUserStatus;

// Decides which path the blue-dot processors may follow and tells the blue-dot manager whenever it
// changes. It owns one path estimator at a time (a free one from construction on) and a circular
// moving average of the user's headings.
//
// Threads: every operation may be called from any thread. The blue-dot manager calls it from its queue,
// the location simulator calls `updatePositionHeading` from its timer, and the heading component reads
// `getSmoothedUserHeading` from its own queue; `mutex_` serialises them. Path updates are delivered to
// the listener after the lock is released, on the calling thread.
class BlueDotPathEstimationManager : public OnRoutingStatusListener {
  public:
    static constexpr char kLogTag[] = "BlueDotPathEstimationManager:";

    // `manager` is borrowed and may be null; it is the estimators' path-update listener and the source
    // of the current blue-dot position.
    explicit BlueDotPathEstimationManager(BlueDotManager* manager);
    ~BlueDotPathEstimationManager() override;

    BlueDotPathEstimationManager(const BlueDotPathEstimationManager&) = delete;
    BlueDotPathEstimationManager& operator=(const BlueDotPathEstimationManager&) = delete;

    // True from the start of the destructor on.
    bool isBeingDestroyed() const override;
    // Switches between the free and the routing estimator, then sends a path update for the blue-dot
    // position when there is one.
    void onRoutingStatus(bool isRoutingModeOn, std::shared_ptr<const RouteResponse> response) override;
    // Turns route progress into a route heading status for the blue-dot manager; without a routing
    // estimator it clears the route heading.
    void onRoutingProgress(const RouteUserStatus& status) override;

    // Adds the heading (radians) to the average and sends a path update when the current path is no
    // longer valid for the blue-dot position. NaN or infinite headings are ignored.
    void updatePositionHeading(float heading);
    // The estimator's path update for the position with the heading average, or null.
    std::shared_ptr<PathUpdateEvent> getPathUpdate(const IPosition& position);
    // Whether the estimator in place is the routing one (mode 1).
    bool isInRoutingMode() const;
    // The heading average (radians); empty before the first heading.
    std::optional<float> getSmoothedUserHeading() const;
    // Send a path update to the listener when the current path is not valid, or always.
    void triggerPathUpdateEventIfNecessary(const IPosition& position, const std::optional<float>& heading);
    void triggerPathUpdateEventAlways(const IPosition& position, const std::optional<float>& heading);

  private:
    // The listener that path updates go to (the manager's), or null.
    IPathUpdateListener* listener() const;
    // Delivers `event` (null included) to the listener, without holding `mutex_`.
    void deliver(const std::shared_ptr<PathUpdateEvent>& event) const;
    // Makes the estimator's path update (when the current path is not valid, or `always`) under the lock
    // and delivers it after the lock is released.
    void sendPathUpdate(const IPosition& position, const std::optional<float>& heading, bool always);
    // Moves the routing estimator along the route progress and stores the new route heading status;
    // returns the status to broadcast (null when none or unchanged). `position` may be null.
    std::shared_ptr<RouteHeadingStatus> updateRouteHeadingStatus(BlueDotPathEstimatorRouting& routing,
                                                                 const RouteUserStatus& status,
                                                                 const IPosition* position)
        VL_REQUIRES(mutex_);
    // The blue-dot manager's shown position, or null.
    std::shared_ptr<Position> currentPosition() const;

    BlueDotManager* const blue_dot_manager_;
    // `mutex_` guards the estimator and the heading average.
    mutable Mutex mutex_;
    std::unique_ptr<BlueDotPathEstimator> estimator_ VL_GUARDED_BY(mutex_);
    AngleMovingAvg heading_avg_ VL_GUARDED_BY(mutex_){5};
    std::atomic<bool> being_destroyed_{false};
};

}  // namespace VelnoraCpp
