#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-routing/models/RouteErrorType.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class IMercatorZone;
class Itinerary;
class RouteResponse;

// Where a route starts, which stops it visits and under which options.
//
// Sharing: a copy (copy constructor) shares its source's start waypoint, destination list object and
// options object, and the sub-request objects of the by-building split. Operations that change the
// options object in place (prepForRecalculation sets isFromCurrentLocation, setStartFromEntrance clears
// it) are therefore seen by every copy; setDestinationWaypoints, setRouteOptions, prepForRecalculation
// and setStartFromEntrance replace only this request's start, list or options. Whoever must not see such
// changes copies the options and list first.
//
// Threads: no lock. A request is changed only on the routing manager's queue; the searches read it from
// several pool threads while nothing changes it, and every const operation is free of side effects.
//
// New requests other than copies are made as InitRouteRequest (or through the Builder); every user sees
// a RouteRequest.
class RouteRequest {
  public:
    class Builder;

    // Prefix of the request's log lines.
    static constexpr char kLogTag[] = "RouteRequest:";

    // Shares the start waypoint, the destination list object, the options object and the sub-requests.
    RouteRequest(const RouteRequest&) = default;
    RouteRequest& operator=(const RouteRequest&) = default;
    virtual ~RouteRequest() = default;

    // A copy that shares nothing with this request: its own start clone, list of clones, options object
    // and sub-requests (deep copies themselves), so that no change to the copy, in place or not, reaches
    // this request. Ids and the building rule are this request's.
    std::shared_ptr<RouteRequest> deepCopy() const;

    int32_t getPropertyId() const { return propertyId_; }
    // The one building that the whole route stays in, or -1 when it is not confined to one building.
    int32_t getBuildingId() const { return buildingId_; }
    // The start, null when the route starts at the user's current position. Shared with the request.
    std::shared_ptr<Waypoint> getStartWaypoint() const { return startWaypoint_; }
    // The stops in visiting order, may be null. The request's own list: changing it changes the request.
    WaypointListPtr getDestinationWaypoints() const { return destinationWaypoints_; }
    // The options, never null. The request's own object: changing it changes the request and its copies.
    std::shared_ptr<RouteOptions> getRouteOptions() const { return routeOptions_; }
    // One sub-request per building (key: building id) or per property-level stop (keys -2, -3, ...).
    const HashMap<int32_t, RouteRequest>& getRouteRequestsByBuilding() const {
        return routeRequestsByBuilding_;
    }
    // 1: the route stays in one building (buildingId > 0); 0: no stops; 3: one property-level stop;
    // 2: any other request (across buildings or the property).
    int32_t getRouteType() const;

    // Stores a clone of the waypoint, or null for null.
    void setStartWaypoint(const std::shared_ptr<Waypoint>& waypoint);
    // Replaces the list by a new list of clones of the non-null entries; null leaves an empty list.
    void setDestinationWaypoints(const WaypointListPtr& waypoints);
    // Replaces the options by a new copy that this request alone holds.
    void setRouteOptions(const RouteOptions& options);
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }

    // With buildingId -1, whether a sub-request exists for `buildingId`; otherwise whether it is this
    // request's building.
    bool routeInThisBuilding(int32_t buildingId) const;

    // Sets isFromCurrentLocation on the options object and makes the start a location waypoint at
    // `position` with an empty name.
    void prepForRecalculation(const IMercatorZone& position);
    // Makes every entrance of the first stop's building a candidate start (one entity waypoint keeping the
    // start's name) and clears isFromCurrentLocation on the options object. Unchanged when the building's
    // data or entrances cannot be had. May block while the map-data manager loads the building.
    void setStartFromEntrance();

    // Takes the stop order of the itinerary (the start first, then the stops in visiting order): when it
    // holds the request's stops rearranged (and the start), the destination list becomes the itinerary's
    // stops, isRoutingOptimized is cleared and each sub-request gets its building's stops, in that order;
    // a request from the current location takes the itinerary's start. Returns NO_FAILURE, or
    // MISCELLANEOUS when the itinerary does not fit (the request is then unchanged). Copies of the request
    // made before the call keep their list, its entries and their options: this request gets its own
    // options object before it changes a flag.
    RouteErrorType applyDestinationOptimization(const Itinerary& itinerary);
    // NO_FAILURE when the request has a destination list and the itinerary holds exactly one waypoint more
    // (the start) than that list, else MISCELLANEOUS. Changes nothing.
    RouteErrorType shallowItineraryCheck(const Itinerary& itinerary) const;

    // Puts the stops in the order in which the response's routes (those that are not intermediate) reach
    // them, and clears isRoutingOptimized on the options object; unchanged when the routes do not reach
    // every stop exactly once. A request across buildings first drops the stops that its sub-request of
    // their building no longer holds, then reorders each sub-request. Lists are never changed in place:
    // copies of the request keep the list they share.
    void reorderDestinations(const RouteResponse& response);

    // Logs, at debug level, the property and building ids and which stops are present.
    void debugRouteRequest() const;

  protected:
    // The builder's constructor: ids from the start (else the first stop), clones of the start and the
    // non-null stops, the given options object itself (a new default one when null; without a start its
    // isFromCurrentLocation is set), then the building-id rule and the by-building split.
    RouteRequest(const std::shared_ptr<Waypoint>& start, const WaypointListPtr& destinations,
                 std::shared_ptr<RouteOptions> options);
    // No start; ids from the first stop; a copy of the options; the building-id rule and the split.
    RouteRequest(const WaypointListPtr& destinations, const RouteOptions& options);
    // No start; ids from the first stop; options RouteOptions(true, false); no split.
    explicit RouteRequest(const WaypointListPtr& destinations);
    // No start, no destination list, a copy of the options, no sub-requests: a building-level search.
    RouteRequest(int32_t propertyId, int32_t buildingId, const RouteOptions& options);

  private:
    // The list of clones of the non-null entries of `waypoints`, or null for null.
    static WaypointListPtr cloneList(const WaypointListPtr& waypoints);
    // Ids from the first stop: -1 when there is none.
    void takeIdsFromFirstDestination();
    // buildingId becomes -1 when the stops span buildings, or when the route starts at the user's position
    // and the user is in another building.
    void initializeBuildingIdForRouteType();
    // Fills routeRequestsByBuilding for a route across buildings (route type 2).
    void populateRouteRequestByBuilding();
    // Replaces the stops by a new list without those of a building whose sub-request holds no matching
    // stop. Nothing happens without sub-requests.
    void dropStopsMissingFromSubRequests();

    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    std::shared_ptr<Waypoint> startWaypoint_;
    WaypointListPtr destinationWaypoints_;
    std::shared_ptr<RouteOptions> routeOptions_;
    HashMap<int32_t, RouteRequest> routeRequestsByBuilding_;
};

// The way new requests are made: the request's constructors, public.
class InitRouteRequest : public RouteRequest {
  public:
    InitRouteRequest(const std::shared_ptr<Waypoint>& start, const WaypointListPtr& destinations,
                     std::shared_ptr<RouteOptions> options)
        : RouteRequest(start, destinations, std::move(options)) {}
    InitRouteRequest(const WaypointListPtr& destinations, const RouteOptions& options)
        : RouteRequest(destinations, options) {}
    explicit InitRouteRequest(const WaypointListPtr& destinations) : RouteRequest(destinations) {}
    InitRouteRequest(int32_t propertyId, int32_t buildingId, const RouteOptions& options)
        : RouteRequest(propertyId, buildingId, options) {}
};

// Builds a request step by step; setters chain.
class RouteRequest::Builder {
  public:
    // No start, an empty destination list, no options.
    Builder();

    // Keeps the given object (not a copy): the built request shares it.
    Builder& setRouteOptions(std::shared_ptr<RouteOptions> options);
    // Stores a clone of the waypoint (the caller keeps ownership of `waypoint`); null clears the start.
    Builder& setStartWaypoint(const Waypoint* waypoint);
    // Appends a clone of the waypoint (the caller keeps ownership of `waypoint`); null is ignored.
    Builder& addDestinationWaypoint(const Waypoint* waypoint);

    // A new request made from the builder's start, stops and options (see the request's constructor).
    std::shared_ptr<RouteRequest> build() const;

  private:
    std::shared_ptr<Waypoint> startWaypoint_;
    WaypointListPtr destinationWaypoints_;
    std::shared_ptr<RouteOptions> routeOptions_;
};

}  // namespace VelnoraCpp
