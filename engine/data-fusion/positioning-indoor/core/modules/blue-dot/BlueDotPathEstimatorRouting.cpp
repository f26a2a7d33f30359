#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorRouting.h"

#include <vector>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/map-routing/models/IPath.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserStatus.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BlueDotPathEstimatorRouting::BlueDotPathEstimatorRouting(IPathUpdateListener* listener)
    : BlueDotPathEstimator(listener) {
    debugLog.v("%s constructor", kLogTag);
}

BlueDotPathEstimatorRouting::~BlueDotPathEstimatorRouting() { being_destroyed_.store(true); }

bool BlueDotPathEstimatorRouting::followsUser() const {
    return cur_route_ != nullptr &&
           (cur_route_->isStartAtUserLocation() || cur_route_->isIntermediateRoute());
}

bool BlueDotPathEstimatorRouting::isCurPathValid(const IPosition& /*position*/,
                                                 const std::optional<float>& /*heading*/) const {
    return is_routing_mode_on_ && followsUser();
}

std::shared_ptr<PathUpdateEvent> BlueDotPathEstimatorRouting::getPathUpdate(
    const IPosition& position, const std::optional<float>& /*heading*/) {
    if (cur_route_ == nullptr) return nullptr;
    cur_route_segment_idx_ = getRouteSegmentIdx(*cur_route_, position, cur_route_segment_idx_);
    cur_progress_smooth_route_idx_ =
        getSmoothRouteCurveIdx(*cur_route_, position, cur_route_segment_idx_, cur_progress_smooth_route_idx_);
    const std::vector<std::shared_ptr<RouteSegment>>& segments = cur_route_->getSegments();
    if (cur_route_segment_idx_ < 0 || cur_route_segment_idx_ >= static_cast<int32_t>(segments.size())) {
        return nullptr;
    }
    const std::shared_ptr<const IPath> segment = segments[cur_route_segment_idx_];
    if (segment == nullptr || cur_progress_smooth_route_idx_ < 0 ||
        cur_progress_smooth_route_idx_ >= static_cast<int32_t>(segment->getPath().size())) {
        return nullptr;
    }
    return std::make_shared<PathUpdateEvent>(segment, cur_progress_smooth_route_idx_);
}

void BlueDotPathEstimatorRouting::onRoutingStatus(bool isRoutingModeOn,
                                                  std::shared_ptr<const RouteResponse> response) {
    debugLog.v("%s onRoutingStatus -> isRoutingModeOn: %s", kLogTag, isRoutingModeOn ? "True" : "False");
    is_routing_mode_on_ = isRoutingModeOn;
    cur_route_ = response != nullptr ? response->getCurRoute() : nullptr;
    if (!is_routing_mode_on_ || cur_route_ == nullptr) {
        is_routing_mode_on_ = false;
        cur_route_ = nullptr;
    } else {
        debugLog.d("%s onRoutingStatus: route with %zu segments", kLogTag, cur_route_->getSegments().size());
    }
    cur_route_segment_idx_ = cur_route_ != nullptr ? 0 : -1;
    cur_progress_smooth_route_idx_ = 0;
}

void BlueDotPathEstimatorRouting::onRoutingProgress(const RouteUserStatus& status) {
    if (!followsUser() || status.nextKeyPoint == nullptr) {
        debugLog.v("%s onRoutingProgress: skipped", kLogTag);
        return;
    }
    const RouteNode& keyPoint = *status.nextKeyPoint;
    const std::vector<std::shared_ptr<RouteSegment>>& segments = cur_route_->getSegments();
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::shared_ptr<RouteSegment>& segment = segments[i];
        if (segment == nullptr) continue;
        // Read through the path interface: the blue dot has no type information of routing's classes.
        const IPath& path = *segment;
        if (path.getFloorId() == keyPoint.getFloorId() &&
            BlueDotPathHook::hasKeyPoint(*segment, keyPoint.getNodeId())) {
            cur_route_segment_idx_ = static_cast<int32_t>(i);
            break;
        }
    }
    cur_progress_smooth_route_idx_ = status.progress.getSmoothRouteProgressIndex();
    debugLog.v("%s onRoutingProgress: (segmentIdx, smoothRouteIdx): (%d, %d)", kLogTag,
               cur_route_segment_idx_, cur_progress_smooth_route_idx_);
}

}  // namespace VelnoraCpp
