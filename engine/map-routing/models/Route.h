#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteSegment.h"

namespace VelnoraCpp {

class DistanceTime;
class RouteAlerts;
class RouteUserProgress;
class Waypoint;

// One leg of a routing answer: the node path of a search cut into segments (one per floor in a building,
// split at property transitions in a property route), with instructions, landmarks, map rotation angles,
// smoothed paths, a cached distance/time estimate and the alerts the leg avoids.
//
// Sharing: copying or assigning a route copies the segment pointers, so copies share their segment
// objects. The routing manager relies on it: a start waypoint set on a copy of a response's current
// route (setStartWaypoint) reaches the response. setStartWaypoint and setDestinationWaypoint therefore
// change the shared segments in place; appendRoute changes only this route: it works on new copies of
// the segments it changes and never touches the segments of the leg it appends or of other copies.
//
// No lock. A route is built and fitted on one thread (the routing manager's queue or a search worker),
// then only read by any number of threads; no segment may change while another thread reads a copy.
class Route {
  public:
    // Builds the route from a node-id path: a building id below 1 cuts a property route, any other a
    // building route of that building. An unsuccessful route gets no segments; an empty path gives an
    // unsuccessful one. A path whose segments cannot be cut (a node id missing from the map data, or missing
    // building data, building parameters, property information or property data) gets no segments and is
    // unsuccessful.
    Route(const std::vector<int32_t>& nodeIds, bool successful, int32_t buildingId, int32_t propertyId,
          bool startAtUserLocation, bool intermediateRoute);
    // The same, not intermediate.
    Route(const std::vector<int32_t>& nodeIds, bool successful, int32_t buildingId, int32_t propertyId,
          bool startAtUserLocation);
    // The same, successful.
    Route(const std::vector<int32_t>& nodeIds, int32_t buildingId, int32_t propertyId,
          bool startAtUserLocation, bool intermediateRoute);
    // The same, successful and not intermediate.
    Route(const std::vector<int32_t>& nodeIds, int32_t buildingId, int32_t propertyId,
          bool startAtUserLocation);
    // Takes the segments as they are (not intermediate); a successful route with segments then gets its
    // instructions optimised, filler instructions and its estimate.
    Route(std::vector<std::shared_ptr<RouteSegment>> segments, bool successful, bool startAtUserLocation);
    // Copies share the segment objects (see the class comment).
    Route(const Route&) = default;
    Route& operator=(const Route&) = default;
    virtual ~Route() = default;

    std::vector<std::shared_ptr<RouteSegment>>& getSegments() { return segments_; }
    const std::vector<std::shared_ptr<RouteSegment>>& getSegments() const { return segments_; }
    bool isSuccessful() const { return successful_; }
    void setSuccessful(bool successful) { successful_ = successful; }
    // Whether the leg starts at the user's current position.
    bool isStartAtUserLocation() const { return startAtUserLocation_; }
    // Whether the leg ends at an intermediate stop (its last node is CONTINUE, not DESTINATION).
    bool isIntermediateRoute() const { return intermediateRoute_; }

    // Node and entity id of the first node of the first segment, and of the last node of the last
    // segment; -1 without segments, with a null segment or a segment without nodes.
    int32_t getStartNodeId() const;
    int32_t getStartEntityId() const;
    int32_t getDestinationNodeId() const;
    int32_t getDestinationEntityId() const;
    // The first segment's property and the last segment's building; -1 without segments.
    int32_t getPropertyId() const;
    int32_t getBuildingId() const;
    // New copies of the first and the last route node; null in the cases above.
    std::shared_ptr<RouteNode> getStartRouteNode() const;
    std::shared_ptr<RouteNode> getDestinationRouteNode() const;

    // The sum of the segments' distance/time estimates: cached (computed and cached first when missing).
    std::shared_ptr<DistanceTime> requestEstimate();
    // The cached estimate, or a new one (not cached) when missing.
    std::shared_ptr<DistanceTime> requestEstimate() const;

    // The alerts this route avoids; may be null.
    void setRouteAlerts(std::shared_ptr<RouteAlerts> routeAlerts) { routeAlerts_ = std::move(routeAlerts); }
    // Whether alerts are set and their id list is not empty.
    bool hasAlertDetour() const;
    // A copy of the alerts' ids; empty without alerts.
    std::vector<std::string> getAlertIds() const;
    // The extra distance (real metres, at 1 m/s) of this route over the route that ignores the alerts;
    // null without alerts or when either estimate is missing.
    std::shared_ptr<DistanceTime> getDetourDistanceTime();

    // Fits the first (last) segment to the request's start (destination) waypoint; in place, on the
    // shared segments (class comment). Nothing for a null waypoint or a route without segments.
    void setStartWaypoint(const std::shared_ptr<Waypoint>& waypoint);
    void setDestinationWaypoint(const std::shared_ptr<Waypoint>& waypoint);
    // Joins the next leg to this route: the instructions where they meet, the end transition type, new
    // copies of the leg's segments, the estimate and the alerts; the flags become the leg's. Changes
    // nothing without this route's property data or segments; never changes `next`.
    void appendRoute(const Route& next);

    // Progress queries for a record whose segment progress index names the current segment (a negative
    // index is out of range): the segments before it, the segments after it (all of them for -1), the
    // current segment (null out of range) and the current segment's paths and next key point (empty or
    // null out of range).
    std::vector<std::shared_ptr<RouteSegment>> getVisitedSegments(const RouteUserProgress& progress) const;
    std::vector<std::shared_ptr<RouteSegment>> getUpcomingSegments(const RouteUserProgress& progress) const;
    std::shared_ptr<RouteSegment> getCurrentSegment(const RouteUserProgress& progress) const;
    std::vector<Mercator> getPathOfCurrentSegment(const RouteUserProgress& progress) const;
    std::vector<Mercator> getVisitedPathOfCurrentSegment(const RouteUserProgress& progress) const;
    std::vector<Mercator> getUpcomingPathOfCurrentSegment(const RouteUserProgress& progress) const;
    std::shared_ptr<RouteNode> getNextKeyPoint(const RouteUserProgress& progress) const;

    // Construction steps, public for the searches that assemble routes: CONTINUE at the start of every
    // segment after the first and chained floor changes merged into one instruction, with useless
    // one-node and transition-only segments removed; then GO_STRAIGHT fillers about every 50 m.
    void optimizeInstructions();
    void populateFillerInstructions();
    // Merges a chain of the same floor-change instruction over three different floors into `first`:
    // `first` takes `middle`'s destination floor and `middle` becomes NONE. Returns whether it changed.
    static bool removeRedundancies(RouteNode& first, RouteNode& middle, const RouteNode& last);

  private:
    // Cut a building route of `buildingId`, or a property route of `propertyId`, into segments. False,
    // with the segments cut so far to be dropped, when a node id or the map data needed is missing.
    bool setSegments(const std::vector<int32_t>& nodeIds, int32_t buildingId);
    bool setSegmentsProperty(const std::vector<int32_t>& nodeIds, int32_t propertyId);
    // What cutting a building route and cutting a property route differ in.
    struct CutRules {
        // The key node ids of the path (RoutingDirections).
        std::vector<int32_t> keyNodeIds;
        // The map node of an id, or null.
        std::function<std::shared_ptr<Node>(int32_t)> node;
        // The landmark of the leg's first or last node, or none.
        std::function<std::optional<int32_t>(const Node&)> endpointLandmark;
        // Whether only a middle key node that became a key point gives the first node its angle.
        bool firstAngleFromKeyPointsOnly = true;
    };
    // Makes the route nodes of the path with their start, destination and key-node instructions; false
    // when a node id is missing.
    bool makeRouteNodes(const std::vector<int32_t>& nodeIds, const CutRules& rules,
                        std::vector<RouteNode>& routeNodes) const;
    // Appends the nodes as segments of that type: a segment ends before node i when `endBefore(i)` gives
    // its end transition type; the last segment ends with type 0.
    void cutIntoSegments(const std::vector<RouteNode>& routeNodes, RouteSegmentType segmentType,
                         const std::function<std::optional<TransitionType>(size_t)>& endBefore);
    // The removal step of optimizeInstructions.
    void removeUselessSegments();

    std::vector<std::shared_ptr<RouteSegment>> segments_;
    bool startAtUserLocation_ = false;
    bool intermediateRoute_ = false;
    bool successful_ = false;
    std::shared_ptr<DistanceTime> precomputedEstimate_;
    std::shared_ptr<RouteAlerts> routeAlerts_;
};

// A Route made as a shared object in one allocation; adds nothing.
class InitRoute : public Route {
  public:
    using Route::Route;
};

}  // namespace VelnoraCpp
