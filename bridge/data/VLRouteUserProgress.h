#pragma once

// Where the user is along the route being followed, as the bridge hands it up on every progress event:
// the route, the segment the user is on with the walked and remaining parts of its path, three indices
// and three distance/time estimates. Immutable once made; a field the engine's record lacks is null.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/converter/VLRouteResponseConverter.h"
#include "bridge/data/VLRoute.h"
#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLRouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteUserProgress : public PlatformObject {
  public:
    ~VLRouteUserProgress() override = default;

    // The value of the engine's record: its indices, its current route and segment converted by the
    // route converter, its two paths as points in order and its three estimates.
    static std::shared_ptr<VLRouteUserProgress> initWithCppClass(
        const VelnoraCpp::RouteUserProgress& progress);
    // As above, the segments of the route and the current segment converted by `convertSegment`, so that
    // a caller can reuse segments converted for an earlier record of the same route.
    static std::shared_ptr<VLRouteUserProgress> initWithCppClass(
        const VelnoraCpp::RouteUserProgress& progress,
        const VLRouteResponseConverter::SegmentConverter& convertSegment);
    // The route and the three indices; every other field null or empty.
    static std::shared_ptr<VLRouteUserProgress> initWithRoute_segment_smooth_keyNode(
        std::shared_ptr<VLRoute> route, int32_t segment, int32_t smooth, int32_t keyNode);

    const std::shared_ptr<VLRoute>& getCurrentRoute() const { return route_; }
    int32_t getRouteSegmentProgressIndex() const { return routeSegmentProgressIndex_; }
    int32_t getSmoothRouteProgressIndex() const { return smoothRouteProgressIndex_; }
    int32_t nextKeyNodeIndex() const { return nextKeyNodeIndex_; }
    const std::shared_ptr<VLRouteSegment>& getCurrentSegment() const { return currentSegment_; }
    const std::vector<std::shared_ptr<VLMercator>>& getVisitedPathOfCurrentSegment() const {
        return visitedPathOfCurrentSegment_;
    }
    const std::vector<std::shared_ptr<VLMercator>>& getUpcomingPathOfCurrentSegment() const {
        return upcomingPathOfCurrentSegment_;
    }
    const std::shared_ptr<VLRouteDistanceTime>& getDistanceTimeToNextKeyPoint() const {
        return distanceTimeToNextKeyPoint_;
    }
    const std::shared_ptr<VLRouteDistanceTime>& getUserDistanceTimeToRoute() const {
        return distanceTimeToRoute_;
    }
    const std::shared_ptr<VLRouteDistanceTime>& getDistanceTimeToEndOfRoute() const {
        return distanceTimeToEndOfRoute_;
    }

  private:
    VLRouteUserProgress() = default;

    std::shared_ptr<VLRoute> route_;
    int32_t routeSegmentProgressIndex_ = 0;
    int32_t smoothRouteProgressIndex_ = 0;
    int32_t nextKeyNodeIndex_ = 0;
    std::shared_ptr<VLRouteSegment> currentSegment_;
    std::shared_ptr<VLRouteDistanceTime> distanceTimeToNextKeyPoint_;
    std::shared_ptr<VLRouteDistanceTime> distanceTimeToRoute_;
    std::shared_ptr<VLRouteDistanceTime> distanceTimeToEndOfRoute_;
    std::vector<std::shared_ptr<VLMercator>> visitedPathOfCurrentSegment_;
    std::vector<std::shared_ptr<VLMercator>> upcomingPathOfCurrentSegment_;
};

}  // namespace Velnora
