/*
 * Implements the blue dot's path-following interface on top of routing's own types. Smoothing and
 * new paths go through RouteSmoother and Path, while the other overrides answer from the response,
 * route, segment, status or zone that the caller passes in.
 */
#include "engine/map-routing/PathFollowing.h"

#include <utility>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RouteRecalculation.h"
#include "engine/map-routing/RouteSmoother.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserStatus.h"

namespace VelnoraCpp {

const PathFollowing& PathFollowing::getInstance() {
    // A function-local static is built on the first call, and C++ makes concurrent first calls
    // wait for that one construction.
    static const PathFollowing instance;
    return instance;
}

std::vector<Mercator> PathFollowing::smoothPath(const std::vector<Mercator>& points, float spacing,
                                                int32_t lookAhead) const {
    return RouteSmoother<Mercator>::interpolateRoundCorners(points, spacing, lookAhead);
}

std::shared_ptr<const IPath> PathFollowing::makePath(const IZone& zone, IPath::Type type,
                                                     std::vector<Mercator> points) const {
    // The points arrive by value and are moved on, so the vector is not copied again at this step.
    return std::make_shared<Path>(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), type,
                                  std::move(points));
}

bool PathFollowing::hasRoutes(const RouteResponse& response) const { return !response.getRoutes().empty(); }

std::shared_ptr<const Route> PathFollowing::getCurRoute(const RouteResponse& response) const {
    return response.getCurRoute();
}

bool PathFollowing::isStartAtUserLocation(const Route& route) const { return route.isStartAtUserLocation(); }

bool PathFollowing::isIntermediateRoute(const Route& route) const { return route.isIntermediateRoute(); }

const std::vector<std::shared_ptr<RouteSegment>>& PathFollowing::getSegments(const Route& route) const {
    // Hands on the route's list by reference, so the caller must keep the route alive while it
    // reads the segments.
    return route.getSegments();
}

std::shared_ptr<const IPath> PathFollowing::getPath(std::shared_ptr<const RouteSegment> segment) const {
    // The conversion to the IPath base shares ownership with the segment; a null segment comes
    // back as a null path.
    return segment;
}

bool PathFollowing::hasKeyPoint(const RouteSegment& segment, int32_t nodeId) const {
    // Tests that a record exists, not what it holds, so a key point with a zero distance still
    // counts.
    return segment.getDistanceTimeByKeyPointNodeId(nodeId) != nullptr;
}

std::shared_ptr<const RouteUserStatus> PathFollowing::copyStatus(const RouteUserStatus& status) const {
    // Makes a separate object that can outlive the caller's status.
    return std::make_shared<RouteUserStatus>(status);
}

std::shared_ptr<const Node> PathFollowing::getNextKeyPoint(const RouteUserStatus& status) const {
    return status.nextKeyPoint;
}

int32_t PathFollowing::getSmoothRouteProgressIndex(const RouteUserStatus& status) const {
    return status.progress.getSmoothRouteProgressIndex();
}

float PathFollowing::getRecalculateRouteTh(const IZone& zone) const {
    return RouteRecalculation(MapDataManager::getInstance()).getRecalculateRouteTh(zone, false);
}

}  // namespace VelnoraCpp
