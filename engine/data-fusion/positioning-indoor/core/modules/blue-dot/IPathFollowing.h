#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/models/IPath.h"

namespace VelnoraCpp {

class IZone;
class Node;
class Route;
class RouteResponse;
class RouteSegment;
class RouteUserStatus;

// What the blue dot needs of routing to follow paths: it makes its predicted paths with routing's path
// record and smoothing, reads the route it follows (its segments, their paths and key points) and the
// user's progress along it, and asks for the distance off a route beyond which routing recalculates it.
// The blue dot ranks below routing and links none of its code: it holds routing's records as opaque
// pointers and reads them only through this interface, which routing implements and installs
// (BlueDotPathHook). An implementation holds no state and may be called from any thread; a record passed
// in is only read, during the call.
class IPathFollowing {
  public:
    virtual ~IPathFollowing() = default;

    // The polyline `points` (map metres) resampled at steps of about `spacing` map metres, its corners
    // rounded over `lookAhead` points: the point list of a smoothed path.
    virtual std::vector<Mercator> smoothPath(const std::vector<Mercator>& points, float spacing,
                                             int32_t lookAhead) const = 0;
    // A new path of the zone's property, building and floor, of that type, through `points` (map metres).
    virtual std::shared_ptr<const IPath> makePath(const IZone& zone, IPath::Type type,
                                                  std::vector<Mercator> points) const = 0;

    // Whether the response holds a route.
    virtual bool hasRoutes(const RouteResponse& response) const = 0;
    // A copy of the response's current route (its first); null without routes.
    virtual std::shared_ptr<const Route> getCurRoute(const RouteResponse& response) const = 0;
    // Whether the route starts at the user's location.
    virtual bool isStartAtUserLocation(const Route& route) const = 0;
    // Whether the route ends at an intermediate stop.
    virtual bool isIntermediateRoute(const Route& route) const = 0;
    // The route's segments in walking order (an entry may be null); valid while the route lives.
    virtual const std::vector<std::shared_ptr<RouteSegment>>& getSegments(const Route& route) const = 0;
    // The segment as the path it is (its zone and smoothed route, a ROUTE path); null for null.
    virtual std::shared_ptr<const IPath> getPath(std::shared_ptr<const RouteSegment> segment) const = 0;
    // Whether the segment has a distance-time estimate for the key point of node `nodeId`.
    virtual bool hasKeyPoint(const RouteSegment& segment, int32_t nodeId) const = 0;

    // A copy of the status, for work that runs after the call that hands the status over.
    virtual std::shared_ptr<const RouteUserStatus> copyStatus(const RouteUserStatus& status) const = 0;
    // The map node of the status's next key point (shared with the status); null when it has none.
    virtual std::shared_ptr<const Node> getNextKeyPoint(const RouteUserStatus& status) const = 0;
    // The status's progress index on the current segment's smoothed route.
    virtual int32_t getSmoothRouteProgressIndex(const RouteUserStatus& status) const = 0;

    // The distance (real metres) off a route in the zone beyond which routing recalculates the route.
    virtual float getRecalculateRouteTh(const IZone& zone) const = 0;
};

}  // namespace VelnoraCpp
