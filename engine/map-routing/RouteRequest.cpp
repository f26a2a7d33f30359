/*
 * Builds route requests and later changes their start, stops and order. The main constructors
 * clone the waypoints, settle on one building id or -1 for a trip that crosses buildings, and then
 * split a crossing trip into one sub-request per building, keyed by building id. That order
 * matters, because the split reads the route type, which in turn depends on the settled id. Later
 * calls reorder the stops from a response or an itinerary and pass the result down to the
 * sub-requests. Plain copies share waypoints, options and sub-requests, so several methods replace
 * an object instead of writing into it.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/models/Itinerary.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The first stop of the list, or null when the list is null or empty (or its first entry is null).
std::shared_ptr<Waypoint> firstDestination(const WaypointListPtr& destinations) {
    return destinations && !destinations->empty() ? destinations->front() : nullptr;
}

bool isEntityWaypoint(const Waypoint& waypoint) { return dynamic_cast<const EntityWaypoint*>(&waypoint); }

// Whether `candidate` stands for `stop`: both are entity waypoints and `candidate` equals `stop` (the
// one-sided equality, from the candidate's side), or neither is an entity waypoint.
bool standsFor(const Waypoint& candidate, const Waypoint& stop) {
    const auto* candidateEntity = dynamic_cast<const EntityWaypoint*>(&candidate);
    const auto* stopEntity = dynamic_cast<const EntityWaypoint*>(&stop);
    if (candidateEntity && stopEntity) {
        return *candidateEntity == *stopEntity;
    }
    return !candidateEntity && !stopEntity;
}

// The zone of the entity at which the route ends.
EntityZone destinationZoneOf(const Route& route) {
    // The floor comes from the route's destination node, not from the route, and is -1 when the
    // route has no such node.
    const std::shared_ptr<RouteNode> node = route.getDestinationRouteNode();
    return EntityZone(route.getPropertyId(), route.getBuildingId(), node ? node->getFloorId() : -1,
                      route.getDestinationEntityId());
}

// Whether the route reaches the stop: an entity waypoint holding the route's destination zone, or any
// location waypoint.
bool reaches(const Waypoint& stop, const EntityZone& destination) {
    if (!isEntityWaypoint(stop)) {
        return true;
    }
    const std::vector<EntityZone>& zones = stop.getEntityZones();
    return std::find(zones.begin(), zones.end(), destination) != zones.end();
}

}  // namespace

// Clones the waypoints but keeps the options object it is given, so clearing or setting a flag
// later shows through the caller's pointer as well. Without a start the trip counts as starting at
// the user's position, and the ids come from the first stop.
RouteRequest::RouteRequest(const std::shared_ptr<Waypoint>& start, const WaypointListPtr& destinations,
                           std::shared_ptr<RouteOptions> options)
    : startWaypoint_(start ? start->clone() : nullptr),
      destinationWaypoints_(cloneList(destinations)),
      routeOptions_(options ? std::move(options) : std::make_shared<RouteOptions>()) {
    if (start) {
        propertyId_ = start->getPropertyId();
        buildingId_ = start->getBuildingId();
    } else {
        takeIdsFromFirstDestination();
        routeOptions_->isFromCurrentLocation = true;
    }
    // Must run before the split: the split happens only for route type 2, and the type depends on
    // whether the building id has been reset to -1.
    initializeBuildingIdForRouteType();
    populateRouteRequestByBuilding();
    debugRouteRequest();
}

// Unlike the constructor above, this one copies the options, and it leaves the current-location
// flag as the caller set it although there is no start waypoint.
RouteRequest::RouteRequest(const WaypointListPtr& destinations, const RouteOptions& options)
    : destinationWaypoints_(cloneList(destinations)), routeOptions_(std::make_shared<RouteOptions>(options)) {
    takeIdsFromFirstDestination();
    initializeBuildingIdForRouteType();
    populateRouteRequestByBuilding();
}

// Takes the ids from the first stop and stops there: the id is not reset when other stops lie
// elsewhere, and no sub-requests are made.
RouteRequest::RouteRequest(const WaypointListPtr& destinations)
    : destinationWaypoints_(cloneList(destinations)),
      routeOptions_(std::make_shared<RouteOptions>(true, false)) {
    takeIdsFromFirstDestination();
}

RouteRequest::RouteRequest(int32_t propertyId, int32_t buildingId, const RouteOptions& options)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      routeOptions_(std::make_shared<RouteOptions>(options)) {}

// The copy constructor only duplicates the pointers, so each pointed-to object is then replaced by
// a clone of its own. Sub-requests are copied the same way, recursively; null ones are left out of
// the copy's map.
std::shared_ptr<RouteRequest> RouteRequest::deepCopy() const {
    auto copy = std::make_shared<RouteRequest>(*this);
    copy->startWaypoint_ = startWaypoint_ ? startWaypoint_->clone() : nullptr;
    copy->destinationWaypoints_ = cloneList(destinationWaypoints_);
    copy->routeOptions_ = routeOptions_ ? std::make_shared<RouteOptions>(*routeOptions_) : nullptr;
    HashMap<int32_t, RouteRequest> subRequests;
    for (const auto& [key, subRequest] : routeRequestsByBuilding_) {
        if (subRequest) subRequests.set(key, subRequest->deepCopy());
    }
    copy->routeRequestsByBuilding_ = std::move(subRequests);
    return copy;
}

// Null entries are dropped, so the result can be shorter than the input: a list of three with one
// null yields two clones. A null list stays null, which callers can tell apart from an empty one.
WaypointListPtr RouteRequest::cloneList(const WaypointListPtr& waypoints) {
    if (!waypoints) {
        return nullptr;
    }
    auto clones = std::make_shared<WaypointList>();
    clones->reserve(waypoints->size());
    for (const std::shared_ptr<Waypoint>& waypoint : *waypoints) {
        if (waypoint) {
            clones->push_back(waypoint->clone());
        }
    }
    return clones;
}

void RouteRequest::takeIdsFromFirstDestination() {
    const std::shared_ptr<Waypoint> first = firstDestination(destinationWaypoints_);
    propertyId_ = first ? first->getPropertyId() : -1;
    buildingId_ = first ? first->getBuildingId() : -1;
}

// Keeps the building id only if the whole trip stays inside that building. With a start in
// building 12 and stops in 12 and 15, the second stop differs and the id becomes -1. A trip from
// the user's position to building 12 also gets -1 while the engine's current building is 15, since
// the user must first get there.
void RouteRequest::initializeBuildingIdForRouteType() {
    if (destinationWaypoints_) {
        for (const std::shared_ptr<Waypoint>& destination : *destinationWaypoints_) {
            if (destination && destination->getBuildingId() != buildingId_) {
                buildingId_ = -1;
                break;
            }
        }
    }
    if (routeOptions_->isFromCurrentLocation && buildingId_ > 0 && buildingId_ != Current::building_id) {
        buildingId_ = -1;
    }
}

// Splits the stops by building. Stops in buildings 7, none, 7 and 9 give the groups 7 with two
// stops, -2 with one and 9 with one. A building's stops share a group even when other stops lie
// between them, while stops without a building are never merged.
void RouteRequest::populateRouteRequestByBuilding() {
    if (!destinationWaypoints_ || getRouteType() != 2) {
        return;
    }
    // Groups in the order of their first stop; each property-level stop gets a key of its own.
    std::vector<std::pair<int32_t, WaypointListPtr>> groups;
    // Starting at -2 keeps these keys apart from real building ids and from -1, the value used for
    // no building, so a start waypoint with id -1 never matches one of them below.
    int32_t nextPropertyKey = -2;
    for (const std::shared_ptr<Waypoint>& destination : *destinationWaypoints_) {
        if (!destination) {
            continue;
        }
        const int32_t buildingId = destination->getBuildingId();
        WaypointListPtr group;
        if (buildingId < 1) {
            groups.emplace_back(nextPropertyKey--, std::make_shared<WaypointList>());
            group = groups.back().second;
        } else {
            for (const auto& [key, list] : groups) {
                if (key == buildingId) {
                    group = list;
                    break;
                }
            }
            if (!group) {
                groups.emplace_back(buildingId, std::make_shared<WaypointList>());
                group = groups.back().second;
            }
        }
        group->push_back(destination);
    }

    if (groups.size() == 1) {
        // With a single group nothing needs dividing, so the entry is a copy of the whole request,
        // start and options included. The copy is taken before the map is filled, so it holds no
        // sub-requests and recursion over sub-requests ends there. Its building id is still -1.
        routeRequestsByBuilding_.set(groups.front().first, std::make_shared<RouteRequest>(*this));
        return;
    }
    for (const auto& [key, group] : groups) {
        std::shared_ptr<RouteRequest> subRequest;
        // Only the group in the start's building keeps the start and the shared options. The other
        // groups are entered from elsewhere, so they get no start and a copy of the options with
        // the current-location flag cleared; the copy keeps that change out of this request.
        if (startWaypoint_ && startWaypoint_->getBuildingId() == key) {
            subRequest = std::make_shared<InitRouteRequest>(startWaypoint_, group, routeOptions_);
        } else {
            RouteOptions options(*routeOptions_);
            options.isFromCurrentLocation = false;
            subRequest = std::make_shared<InitRouteRequest>(group, options);
        }
        routeRequestsByBuilding_.set(key, std::move(subRequest));
    }
}

// Returns 1 for a trip within one building, 0 without stops, 3 for a single stop with a negative
// building id and 2 for everything else. A single stop in building 7 is still type 2 when the id
// was reset to -1 because the user is in another building.
int32_t RouteRequest::getRouteType() const {
    if (buildingId_ > 0) {
        return 1;
    }
    if (!destinationWaypoints_ || destinationWaypoints_->empty()) {
        return 0;
    }
    const std::shared_ptr<Waypoint>& only = destinationWaypoints_->front();
    if (destinationWaypoints_->size() == 1 && only && only->getBuildingId() < 0) {
        return 3;
    }
    return 2;
}

void RouteRequest::setStartWaypoint(const std::shared_ptr<Waypoint>& waypoint) {
    startWaypoint_ = waypoint ? waypoint->clone() : nullptr;
}

// A null list becomes an empty one here, not null. The ids and sub-requests are not worked out
// again, so they keep describing the earlier stops until the caller updates them.
void RouteRequest::setDestinationWaypoints(const WaypointListPtr& waypoints) {
    destinationWaypoints_ = waypoints ? cloneList(waypoints) : std::make_shared<WaypointList>();
}

// Puts a new object in place instead of writing into the old one, so copies of this request that
// share the old options are unaffected.
void RouteRequest::setRouteOptions(const RouteOptions& options) {
    routeOptions_ = std::make_shared<RouteOptions>(options);
}

// For a crossing trip the sub-request keys decide, so the answer is false for every building when
// no split was made.
bool RouteRequest::routeInThisBuilding(int32_t buildingId) const {
    if (buildingId_ == -1) {
        return routeRequestsByBuilding_.containsKey(buildingId);
    }
    return buildingId == buildingId_;
}

// Changes just the start and the flag; the building id and the sub-requests stay as they were
// built, even if the user has since moved to another building.
void RouteRequest::prepForRecalculation(const IMercatorZone& position) {
    routeOptions_->isFromCurrentLocation = true;
    startWaypoint_ = Waypoint::Builder().addLocation(&position, "").build();
}

// Replaces the start with one entity waypoint that holds a zone for each entrance of the first
// stop's building, under the old start's name. If there is no building data or no entrance, the
// start and the options stay untouched.
void RouteRequest::setStartFromEntrance() {
    const std::shared_ptr<Waypoint> first = firstDestination(destinationWaypoints_);
    const int32_t buildingId = first ? first->getBuildingId() : -1;
    const std::shared_ptr<BuildingDataUI> buildingData =
        MapDataManager::getInstance()->getOrDownloadBuildingDataUi(buildingId);
    const std::shared_ptr<BuildingEntrances> entrances =
        buildingData ? buildingData->getBuildingEntrances() : nullptr;
    if (!entrances || entrances->getEntranceMap().empty()) {
        return;
    }
    const std::string name = startWaypoint_ ? startWaypoint_->getName() : "";
    EntityWaypoint::Builder builder;
    for (const auto& [key, entrance] : entrances->getEntranceMap()) {
        if (entrance) {
            builder.add(entrance->getPropertyId(), entrance->getBuildingId(), entrance->getFloorId(),
                        entrance->getEntityId(), name);
        }
    }
    startWaypoint_ = builder.build();
    routeOptions_->isFromCurrentLocation = false;
}

void RouteRequest::reorderDestinations(const RouteResponse& response) {
    if (!destinationWaypoints_) {
        return;
    }
    const bool acrossBuildings = buildingId_ < 0;
    if (acrossBuildings) {
        // Has to come first: it compares against the sub-requests' stops, and the count check at
        // the end would fail if stops they no longer hold were still in the list.
        dropStopsMissingFromSubRequests();
        for (const auto& [key, subRequest] : routeRequestsByBuilding_) {
            if (subRequest) {
                subRequest->reorderDestinations(response);
            }
        }
    }
    auto ordered = std::make_shared<WaypointList>();
    for (const Route& route : response.getRoutes()) {
        // The response may cover several buildings, and sub-requests receive it whole, so a
        // request for building 7 skips the routes of building 9.
        if (route.isIntermediateRoute() || (!acrossBuildings && route.getBuildingId() != buildingId_)) {
            continue;
        }
        const EntityZone destination = destinationZoneOf(route);
        for (const std::shared_ptr<Waypoint>& stop : *destinationWaypoints_) {
            if (stop && (!acrossBuildings || stop->getBuildingId() == route.getBuildingId()) &&
                reaches(*stop, destination)) {
                ordered->push_back(stop);
            }
        }
    }
    // The new order is taken only when the number of matches equals the number of stops. If one of
    // three stops is reached by no route and the others match once, two entries are found and the
    // old order stays.
    if (ordered->size() == destinationWaypoints_->size()) {
        setDestinationWaypoints(ordered);
        routeOptions_->isRoutingOptimized = false;
    }
}

// The itinerary lists the start as well as the stops, so three stops need exactly four places.
// Success also guarantees that the stop list is not null and the itinerary is not empty, which the
// caller relies on.
RouteErrorType RouteRequest::shallowItineraryCheck(const Itinerary& itinerary) const {
    const size_t places = itinerary.getDestinationsInOrder().size();
    return destinationWaypoints_ && places > 0 && places == destinationWaypoints_->size() + 1
               ? RouteErrorType::NO_FAILURE
               : RouteErrorType::MISCELLANEOUS;
}

// Nothing in the request is written until the matching below has finished, so a failure return
// leaves it as it was.
RouteErrorType RouteRequest::applyDestinationOptimization(const Itinerary& itinerary) {
    if (shallowItineraryCheck(itinerary) != RouteErrorType::NO_FAILURE) {
        return RouteErrorType::MISCELLANEOUS;
    }
    auto ordered = std::make_shared<WaypointList>(itinerary.getDestinationsInOrder());
    // The itinerary's first place is the start; a request from the user's position takes it as its start.
    const std::shared_ptr<Waypoint> itineraryStart = ordered->front();
    ordered->erase(ordered->begin());

    // The itinerary must hold the stops rearranged. The matching consumes a private copy of the list, so
    // that copies of this request (which share its list) never see it change, whatever the outcome.
    WaypointList unmatched(*destinationWaypoints_);
    while (!unmatched.empty()) {
        const std::shared_ptr<Waypoint>& stop = unmatched.back();
        const auto match = std::find_if(ordered->begin(), ordered->end(), [&stop](const auto& candidate) {
            // Location waypoints have no entity to compare, so they are matched by building and
            // name alone.
            return candidate && stop && candidate->getBuildingId() == stop->getBuildingId() &&
                   candidate->getName() == stop->getName() && standsFor(*candidate, *stop);
        });
        if (match == ordered->end()) {
            return RouteErrorType::MISCELLANEOUS;
        }
        unmatched.pop_back();
    }

    // A start chosen explicitly is kept; it is replaced only when missing or when the trip begins
    // at the user's position.
    if (!startWaypoint_ || routeOptions_->isFromCurrentLocation) {
        setStartWaypoint(itineraryStart);
    }
    setDestinationWaypoints(ordered);
    // A copy of the options: the object may be shared with copies of this request and its sub-requests.
    RouteOptions options(*routeOptions_);
    options.isRoutingOptimized = false;
    setRouteOptions(options);
    // Sub-requests are shared with copies of this request too: each is replaced by an updated copy.
    HashMap<int32_t, RouteRequest> subRequests;
    for (const auto& [key, subRequest] : routeRequestsByBuilding_) {
        if (!subRequest) {
            continue;
        }
        auto updated = std::make_shared<RouteRequest>(*subRequest);
        auto stops = std::make_shared<WaypointList>();
        for (const std::shared_ptr<Waypoint>& stop : *ordered) {
            if (stop && stop->getBuildingId() == updated->getBuildingId()) {
                stops->push_back(stop);
            }
        }
        updated->setDestinationWaypoints(stops);
        updated->setRouteOptions(options);
        subRequests.set(key, std::move(updated));
    }
    routeRequestsByBuilding_ = std::move(subRequests);
    return RouteErrorType::NO_FAILURE;
}

void RouteRequest::dropStopsMissingFromSubRequests() {
    // A request without sub-requests (the copy that a one-building split stores) has nothing to check
    // against: dropping every stop of a building there would empty its list.
    if (routeRequestsByBuilding_.empty()) {
        return;
    }
    const auto heldBySubRequest = [this](const Waypoint& stop) {
        const std::shared_ptr<RouteRequest> subRequest = routeRequestsByBuilding_.get(stop.getBuildingId());
        const WaypointListPtr held = subRequest ? subRequest->getDestinationWaypoints() : nullptr;
        return held &&
               std::any_of(held->begin(), held->end(), [&stop](const std::shared_ptr<Waypoint>& entry) {
                   return entry && standsFor(*entry, stop);
               });
    };
    // Works on a new list: the current one may be shared with copies of this request.
    auto kept = std::make_shared<WaypointList>(*destinationWaypoints_);
    bool dropped = false;
    for (size_t i = 0; i < kept->size();) {
        const std::shared_ptr<Waypoint>& stop = (*kept)[i];
        if (!stop || stop->getBuildingId() < 0 || heldBySubRequest(*stop)) {
            ++i;
            continue;
        }
        // The last stop takes the dropped one's place, and is looked at next.
        (*kept)[i] = kept->back();
        kept->pop_back();
        dropped = true;
    }
    if (dropped) {
        destinationWaypoints_ = std::move(kept);
    }
}

void RouteRequest::debugRouteRequest() const {
    std::string text = "pId: " + std::to_string(propertyId_) + ", bId: " + std::to_string(buildingId_) + ", ";
    if (destinationWaypoints_) {
        if (destinationWaypoints_->empty()) {
            text += "PossibleDestination IS EMPTY ";
        }
        for (size_t i = 0; i < destinationWaypoints_->size(); ++i) {
            text += "\n";
            text += (*destinationWaypoints_)[i] ? "PossibleDestination: [" + std::to_string(i) + "] \n"
                                                : std::string("PossibleDestination IS NULL ");
        }
    } else {
        text += "\nDESTINATIONS ARE NULL";
    }
    debugLog.d("%s %s", kLogTag, text.c_str());
}

RouteRequest::Builder::Builder() : destinationWaypoints_(std::make_shared<WaypointList>()) {}

RouteRequest::Builder& RouteRequest::Builder::setRouteOptions(std::shared_ptr<RouteOptions> options) {
    routeOptions_ = std::move(options);
    return *this;
}

RouteRequest::Builder& RouteRequest::Builder::setStartWaypoint(const Waypoint* waypoint) {
    startWaypoint_ = waypoint ? waypoint->clone() : nullptr;
    return *this;
}

RouteRequest::Builder& RouteRequest::Builder::addDestinationWaypoint(const Waypoint* waypoint) {
    if (waypoint) {
        destinationWaypoints_->push_back(waypoint->clone());
    }
    return *this;
}

// Leaves the builder's contents in place, so it can go on collecting stops and build again.
std::shared_ptr<RouteRequest> RouteRequest::Builder::build() const {
    return std::make_shared<InitRouteRequest>(startWaypoint_, destinationWaypoints_, routeOptions_);
}

}  // namespace VelnoraCpp
