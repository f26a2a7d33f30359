#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

class DistanceTime;
class Route;
class RouteNode;
class RouteSegment;

// Where the user is along the route being followed: the current segment, the nearest point of its
// smoothed path, the next key point ahead and three distance/time estimates (real metres, minutes).
// Made fresh for each position update and not changed afterwards; a value without a lock that any
// thread may read once it is handed on.
class RouteUserProgress {
  public:
    // No route, null estimates and indices of -1.
    RouteUserProgress() = default;
    RouteUserProgress(int32_t routeSegmentProgressIndex, int32_t smoothRouteProgressIndex,
                      int32_t nextKeyNodeIndex, std::shared_ptr<DistanceTime> userDistanceTimeToRoute,
                      std::shared_ptr<DistanceTime> distanceTimeToNextKeyPoint,
                      std::shared_ptr<DistanceTime> distanceTimeToEndOfRoute,
                      std::shared_ptr<Route> currentRoute);
    RouteUserProgress(const RouteUserProgress&) = default;
    RouteUserProgress& operator=(const RouteUserProgress&) = default;
    virtual ~RouteUserProgress() = default;

    // From the user to the nearest point of the current segment's smoothed path.
    std::shared_ptr<DistanceTime> getUserDistanceTimeToRoute() const { return userDistanceTimeToRoute_; }
    void setUserDistanceTimeToRoute(std::shared_ptr<DistanceTime> value) {
        userDistanceTimeToRoute_ = std::move(value);
    }
    // From the user along the smoothed path to the next key point ahead.
    std::shared_ptr<DistanceTime> getDistanceTimeToNextKeyPoint() const {
        return distanceTimeToNextKeyPoint_;
    }
    void setDistanceTimeToNextKeyPoint(std::shared_ptr<DistanceTime> value) {
        distanceTimeToNextKeyPoint_ = std::move(value);
    }
    // From the user to the end of the route.
    std::shared_ptr<DistanceTime> getDistanceTimeToEndOfRoute() const { return distanceTimeToEndOfRoute_; }
    void setDistanceTimeToEndOfRoute(std::shared_ptr<DistanceTime> value) {
        distanceTimeToEndOfRoute_ = std::move(value);
    }
    // Index of the current segment in the route.
    int32_t getRouteSegmentProgressIndex() const { return routeSegmentProgressIndex_; }
    void setRouteSegmentProgressIndex(int32_t index) { routeSegmentProgressIndex_ = index; }
    // Index of the point of the current segment's smoothed path nearest to the user.
    int32_t getSmoothRouteProgressIndex() const { return smoothRouteProgressIndex_; }
    void setSmoothRouteProgressIndex(int32_t index) { smoothRouteProgressIndex_ = index; }
    // Index, in the current segment's route nodes, of the next key point ahead of the user.
    int32_t getNextKeyNodeIndex() const { return nextKeyNodeIndex_; }
    void setNextKeyNodeIndex(int32_t index) { nextKeyNodeIndex_ = index; }
    // The route being followed; may be null.
    std::shared_ptr<Route> getCurrentRoute() const { return currentRoute_; }

    // The current route's queries of the same name with this record (Route); empty results or null
    // without a current route.
    std::vector<std::shared_ptr<RouteSegment>> getVisitedSegments() const;
    std::vector<std::shared_ptr<RouteSegment>> getUpcomingSegments() const;
    std::shared_ptr<RouteSegment> getCurrentSegment() const;
    std::vector<Mercator> getPathOfCurrentSegment() const;
    std::vector<Mercator> getVisitedPathOfCurrentSegment() const;
    std::vector<Mercator> getUpcomingPathOfCurrentSegment() const;
    std::shared_ptr<RouteNode> getNextKeyPoint() const;

  private:
    std::shared_ptr<DistanceTime> userDistanceTimeToRoute_;
    std::shared_ptr<DistanceTime> distanceTimeToNextKeyPoint_;
    std::shared_ptr<DistanceTime> distanceTimeToEndOfRoute_;
    int32_t routeSegmentProgressIndex_ = -1;
    int32_t smoothRouteProgressIndex_ = -1;
    int32_t nextKeyNodeIndex_ = -1;
    std::shared_ptr<Route> currentRoute_;
};

}  // namespace VelnoraCpp
