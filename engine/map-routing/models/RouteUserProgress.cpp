/*
 * Answers questions about a user's progress along a route by handing them to the route itself. The
 * record holds the indices, the estimates and a shared pointer to the route. Each query passes the
 * record as `*this`, so the route reads the position from it and does the path and segment work.
 * Without a route, the list queries give an empty vector and the single-object queries give null.
 */
#include "engine/map-routing/models/RouteUserProgress.h"

#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"

namespace VelnoraCpp {

// The three indices share one type, as do the three estimates, so the compiler won't catch swapped
// arguments: keep the order segment, smoothed path, key node. The pointers are moved in, not
// deep-copied, so the estimates and the route stay shared with their other owners.
RouteUserProgress::RouteUserProgress(int32_t routeSegmentProgressIndex, int32_t smoothRouteProgressIndex,
                                     int32_t nextKeyNodeIndex,
                                     std::shared_ptr<DistanceTime> userDistanceTimeToRoute,
                                     std::shared_ptr<DistanceTime> distanceTimeToNextKeyPoint,
                                     std::shared_ptr<DistanceTime> distanceTimeToEndOfRoute,
                                     std::shared_ptr<Route> currentRoute)
    : userDistanceTimeToRoute_(std::move(userDistanceTimeToRoute)),
      distanceTimeToNextKeyPoint_(std::move(distanceTimeToNextKeyPoint)),
      distanceTimeToEndOfRoute_(std::move(distanceTimeToEndOfRoute)),
      routeSegmentProgressIndex_(routeSegmentProgressIndex),
      smoothRouteProgressIndex_(smoothRouteProgressIndex),
      nextKeyNodeIndex_(nextKeyNodeIndex),
      currentRoute_(std::move(currentRoute)) {}

std::vector<std::shared_ptr<RouteSegment>> RouteUserProgress::getVisitedSegments() const {
    return currentRoute_ ? currentRoute_->getVisitedSegments(*this)
                         : std::vector<std::shared_ptr<RouteSegment>>();
}

std::vector<std::shared_ptr<RouteSegment>> RouteUserProgress::getUpcomingSegments() const {
    return currentRoute_ ? currentRoute_->getUpcomingSegments(*this)
                         : std::vector<std::shared_ptr<RouteSegment>>();
}

std::shared_ptr<RouteSegment> RouteUserProgress::getCurrentSegment() const {
    // Null here can mean that no route is set, so callers must test the result before using it.
    return currentRoute_ ? currentRoute_->getCurrentSegment(*this) : nullptr;
}

std::vector<Mercator> RouteUserProgress::getPathOfCurrentSegment() const {
    return currentRoute_ ? currentRoute_->getPathOfCurrentSegment(*this) : std::vector<Mercator>();
}

std::vector<Mercator> RouteUserProgress::getVisitedPathOfCurrentSegment() const {
    return currentRoute_ ? currentRoute_->getVisitedPathOfCurrentSegment(*this) : std::vector<Mercator>();
}

std::vector<Mercator> RouteUserProgress::getUpcomingPathOfCurrentSegment() const {
    return currentRoute_ ? currentRoute_->getUpcomingPathOfCurrentSegment(*this) : std::vector<Mercator>();
}

std::shared_ptr<RouteNode> RouteUserProgress::getNextKeyPoint() const {
    return currentRoute_ ? currentRoute_->getNextKeyPoint(*this) : nullptr;
}

}  // namespace VelnoraCpp
