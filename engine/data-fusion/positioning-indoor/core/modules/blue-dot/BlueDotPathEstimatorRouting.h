#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"
#include "engine/map-routing/models/OnRoutingStatusListener.h"

namespace VelnoraCpp {

class Route;
class RouteHeadingStatus;
class RouteResponse;
class RouteUserStatus;

// The routing estimator (mode 1): while a route is navigated from the user's location it offers the
// route segment the user is on (a ROUTE path) with the user's index on its smoothed route. Its path
// changes only through routing status and progress. Not thread-safe: the path-estimation manager
// serialises every call.
class BlueDotPathEstimatorRouting : public BlueDotPathEstimator, public OnRoutingStatusListener {
  public:
    static constexpr char kLogTag[] = "BlueDotPathEstimatorRouting:";

    explicit BlueDotPathEstimatorRouting(IPathUpdateListener* listener);
    ~BlueDotPathEstimatorRouting() override;

    // True while routing is on with a route that starts at the user's location or is intermediate.
    bool isCurPathValid(const IPosition& position, const std::optional<float>& heading) const override;
    // The user's route segment and index on its smoothed route, or null.
    std::shared_ptr<PathUpdateEvent> getPathUpdate(const IPosition& position,
                                                   const std::optional<float>& heading) override;
    // 1.
    int32_t getMode() const override { return 1; }

    // Takes the response's current route while routing is on; clears it otherwise.
    void onRoutingStatus(bool isRoutingModeOn, std::shared_ptr<const RouteResponse> response) override;
    // Moves the segment and smoothed-route indices to the status's next key point and progress.
    void onRoutingProgress(const RouteUserStatus& status) override;
    bool isBeingDestroyed() const override { return being_destroyed_.load(); }

    bool isInRoutingMode() const { return is_routing_mode_on_; }
    std::shared_ptr<const Route> getCurRoute() const { return cur_route_; }
    int32_t getCurRouteSegmentIdx() const { return cur_route_segment_idx_; }
    int32_t getCurProgressSmoothRouteIdx() const { return cur_progress_smooth_route_idx_; }
    std::shared_ptr<RouteHeadingStatus> getPrevRouteHeadingStatus() const {
        return prev_route_heading_status_;
    }
    void updateRouteHeadingStatus(const std::shared_ptr<RouteHeadingStatus>& status) {
        prev_route_heading_status_ = status;
    }

  private:
    // Whether the current route is followed from the user's location (or is an intermediate route).
    bool followsUser() const;

    bool is_routing_mode_on_ = false;
    std::shared_ptr<const Route> cur_route_;
    int32_t cur_route_segment_idx_ = -1;
    int32_t cur_progress_smooth_route_idx_ = 0;
    std::shared_ptr<RouteHeadingStatus> prev_route_heading_status_;
    std::atomic<bool> being_destroyed_{false};
};

}  // namespace VelnoraCpp
