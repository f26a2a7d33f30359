/*
 * Follows the current route instead of predicting a path. onRoutingStatus sets or clears the route
 * and resets both indexes, onRoutingProgress moves them along with the route progress, and
 * getPathUpdate refines them from the position and returns the matching segment's path. The
 * indexes are shared by all three, each step using the previous values as hints, so a status must
 * arrive before progress has any effect.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorRouting.h"

#include <vector>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BlueDotPathEstimatorRouting::BlueDotPathEstimatorRouting(IPathUpdateListener* listener)
    : BlueDotPathEstimator(listener) {
    debugLog.v("%s constructor", kLogTag);
}

BlueDotPathEstimatorRouting::~BlueDotPathEstimatorRouting() { being_destroyed_.store(true); }

// Also stands for "route and path following are both present", which lets onRoutingProgress
// dereference the route after this check.
bool BlueDotPathEstimatorRouting::followsUser() const {
    const IPathFollowing* following = BlueDotPathHook::get();
    return cur_route_ != nullptr && following != nullptr &&
           (following->isStartAtUserLocation(*cur_route_) || following->isIntermediateRoute(*cur_route_));
}

// Movement and heading do not matter here: a followed route stays valid wherever the user goes.
// When this is false, each triggerPathUpdateEventIfNecessary call sends an update.
bool BlueDotPathEstimatorRouting::isCurPathValid(const IPosition& /*position*/,
                                                 const std::optional<float>& /*heading*/) const {
    return is_routing_mode_on_ && followsUser();
}

std::shared_ptr<PathUpdateEvent> BlueDotPathEstimatorRouting::getPathUpdate(
    const IPosition& position, const std::optional<float>& /*heading*/) {
    if (cur_route_ == nullptr) return nullptr;
    // The segment index must come first, since the next search takes it as its hint. Outside all
    // segments it becomes -1, which sets the smooth index to 0 and ends in a null update; the next
    // call then scans from the first segment.
    cur_route_segment_idx_ = getRouteSegmentIdx(*cur_route_, position, cur_route_segment_idx_);
    cur_progress_smooth_route_idx_ =
        getSmoothRouteCurveIdx(*cur_route_, position, cur_route_segment_idx_, cur_progress_smooth_route_idx_);
    const IPathFollowing* following = BlueDotPathHook::get();
    if (following == nullptr) return nullptr;
    const std::vector<std::shared_ptr<RouteSegment>>& segments = following->getSegments(*cur_route_);
    if (cur_route_segment_idx_ < 0 || cur_route_segment_idx_ >= static_cast<int32_t>(segments.size())) {
        return nullptr;
    }
    const std::shared_ptr<const IPath> segment = following->getPath(segments[cur_route_segment_idx_]);
    if (segment == nullptr || cur_progress_smooth_route_idx_ < 0 ||
        cur_progress_smooth_route_idx_ >= static_cast<int32_t>(segment->getPath().size())) {
        return nullptr;
    }
    // The index counts points within this segment's path, not along the whole route.
    return std::make_shared<PathUpdateEvent>(segment, cur_progress_smooth_route_idx_);
}

void BlueDotPathEstimatorRouting::onRoutingStatus(bool isRoutingModeOn,
                                                  std::shared_ptr<const RouteResponse> response) {
    debugLog.v("%s onRoutingStatus -> isRoutingModeOn: %s", kLogTag, isRoutingModeOn ? "True" : "False");
    is_routing_mode_on_ = isRoutingModeOn;
    const IPathFollowing* following = BlueDotPathHook::get();
    cur_route_ = response != nullptr && following != nullptr ? following->getCurRoute(*response) : nullptr;
    // Keeps mode and route in step: routing mode without a route, or a route with the mode off,
    // clears both. A route here also implies that `following` is not null, which the log line
    // relies on.
    if (!is_routing_mode_on_ || cur_route_ == nullptr) {
        is_routing_mode_on_ = false;
        cur_route_ = nullptr;
    } else {
        debugLog.d("%s onRoutingStatus: route with %zu segments", kLogTag,
                   following->getSegments(*cur_route_).size());
    }
    cur_route_segment_idx_ = cur_route_ != nullptr ? 0 : -1;
    cur_progress_smooth_route_idx_ = 0;
}

void BlueDotPathEstimatorRouting::onRoutingProgress(const RouteUserStatus& status) {
    const IPathFollowing* following = BlueDotPathHook::get();
    const std::shared_ptr<const Node> keyPoint =
        following != nullptr ? following->getNextKeyPoint(status) : nullptr;
    // A null `following` leaves the key point null, so this return covers it for the code below.
    if (!followsUser() || keyPoint == nullptr) {
        debugLog.v("%s onRoutingProgress: skipped", kLogTag);
        return;
    }
    const std::vector<std::shared_ptr<RouteSegment>>& segments = following->getSegments(*cur_route_);
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::shared_ptr<const IPath> path = following->getPath(segments[i]);
        if (path == nullptr) continue;
        // Both the floor and the node must match, and the first such segment wins. If none does,
        // the earlier segment index stays.
        if (path->getFloorId() == keyPoint->getFloorId() &&
            following->hasKeyPoint(*segments[i], keyPoint->getNodeId())) {
            cur_route_segment_idx_ = static_cast<int32_t>(i);
            break;
        }
    }
    // Stored without a range check; getPathUpdate takes it as a hint, and the search replaces a
    // value outside the path with 0.
    cur_progress_smooth_route_idx_ = following->getSmoothRouteProgressIndex(status);
    debugLog.v("%s onRoutingProgress: (segmentIdx, smoothRouteIdx): (%d, %d)", kLogTag,
               cur_route_segment_idx_, cur_progress_smooth_route_idx_);
}

}  // namespace VelnoraCpp
