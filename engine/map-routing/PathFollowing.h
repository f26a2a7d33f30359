#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"

namespace VelnoraCpp {

// Routing's side of the blue dot's path following: predicted paths are `Path` records smoothed by
// `RouteSmoother`, routes and progress are read from routing's records, and the recalculation threshold is
// the route recalculation's over the map-data manager. The routing manager's constructor installs the one
// instance in BlueDotPathHook. Holds no state; any thread.
class PathFollowing : public IPathFollowing {
  public:
    // The instance that the routing manager installs; lives as long as the process.
    static const PathFollowing& getInstance();

    std::vector<Mercator> smoothPath(const std::vector<Mercator>& points, float spacing,
                                     int32_t lookAhead) const override;
    std::shared_ptr<const IPath> makePath(const IZone& zone, IPath::Type type,
                                          std::vector<Mercator> points) const override;

    bool hasRoutes(const RouteResponse& response) const override;
    std::shared_ptr<const Route> getCurRoute(const RouteResponse& response) const override;
    bool isStartAtUserLocation(const Route& route) const override;
    bool isIntermediateRoute(const Route& route) const override;
    const std::vector<std::shared_ptr<RouteSegment>>& getSegments(const Route& route) const override;
    std::shared_ptr<const IPath> getPath(std::shared_ptr<const RouteSegment> segment) const override;
    bool hasKeyPoint(const RouteSegment& segment, int32_t nodeId) const override;

    std::shared_ptr<const RouteUserStatus> copyStatus(const RouteUserStatus& status) const override;
    std::shared_ptr<const Node> getNextKeyPoint(const RouteUserStatus& status) const override;
    int32_t getSmoothRouteProgressIndex(const RouteUserStatus& status) const override;

    // RouteRecalculation::getRecalculateRouteTh(zone, false) over MapDataManager::getInstance().
    float getRecalculateRouteTh(const IZone& zone) const override;
};

}  // namespace VelnoraCpp
