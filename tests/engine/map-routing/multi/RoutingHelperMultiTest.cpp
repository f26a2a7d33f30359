// Routes for an itinerary of stops, the two candidate pickers and the response the host is shown, on a
// venue whose building 1 has two wings joined only through building 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/WingLoopVenue.h"

namespace VelnoraCpp {
namespace {

using V = TestSupport::WingLoopVenue;
using NodePath = std::vector<std::shared_ptr<Node>>;

constexpr int kP = V::kPropertyId;

// Shared base of the routing and picker tests. Tests that need map data call install() first, and
// venue nodes are then looked up by id through node() and nodes(). Two things outlive a single
// call: the distance maps in maps_, which last for one test, and process-wide state such as
// RoutingCommon::multithread and Current::user_position, which does not belong to the fixture
// object.
class RoutingHelperMultiTest : public TestSupport::WingLoopFixture {
  protected:
    void TearDown() override {
        // The user position is global, so a position set by one test would otherwise become the
        // start of a later test's route from the current location. It is cleared before the base
        // fixture takes the venue down.
        Current::user_position.sync([] { Current::user_position.getMutable().reset(); });
        WingLoopFixture::TearDown();
    }

    // The node of that id: a property node below 1000, else a node of building id / 10000.
    std::shared_ptr<Node> node(int id) const {
        // The id alone tells where to look: 7 is a property node, while 20003 gives 20003 / 10000
        // = 2 and is looked up in building 2. The cached data is dereferenced unchecked, so
        // install() has to come first.
        if (id < 1000) return manager().getCachedPropertyData(kP)->getNode(id);
        return manager().getCachedBuildingDataUi(id / 10000)->getNode(id);
    }
    // The nodes of those ids; 0 stands for a null entry.
    NodePath nodes(const std::vector<int>& ids) const {
        // Order and repeats are kept, since an itinerary may visit a stop twice and the pickers
        // break ties by the caller's order.
        NodePath path;
        for (const int id : ids) path.push_back(id == 0 ? nullptr : node(id));
        return path;
    }

    // A waypoint with one location and a name.
    static std::shared_ptr<Waypoint> place(int buildingId, int floorId, double x, double y,
                                           const std::string& name) {
        const MercatorZone zone(kP, buildingId, floorId, x, y);
        return Waypoint::Builder().addLocation(&zone, name).build();
    }

    // A request from `start` (from the current location when null) to the destinations.
    static std::shared_ptr<RouteRequest> request(const std::shared_ptr<Waypoint>& start,
                                                 const std::vector<std::shared_ptr<Waypoint>>& destinations) {
        RouteRequest::Builder builder;
        // Leaving the start waypoint out is what makes a request start from the current location;
        // the builder then sets isFromCurrentLocation, which the current-location test asserts
        // before relying on it.
        if (start != nullptr) builder.setStartWaypoint(start.get());
        // The order matters: the first destination names the end of the first leg, the second that
        // of the second leg, and so on.
        for (const std::shared_ptr<Waypoint>& destination : destinations)
            builder.addDestinationWaypoint(destination.get());
        return builder.build();
    }
    // It names one start and one destination, which fits a single leg. Tests that use it with
    // longer itineraries therefore compare node ids, buildings or errors and leave landmark names
    // alone.
    static std::shared_ptr<RouteRequest> plainRequest() {
        return request(place(V::kWings, V::kWingsFloor, 15.0, 80.0, "Lobby"),
                       {place(V::kWings, V::kWingsFloor, 58.0, 80.0, "Cafe")});
    }

    // Calls within one test share maps_, so a later call may find distances that an earlier one
    // left there. Tests that compare the two threading modes use routeOnFreshCaches() instead.
    std::shared_ptr<RouteResponse> route(const NodePath& itinerary, const RouteRequest& request) {
        return RoutingHelper::findRoutesGeneral_MultiThread(itinerary, request, maps_, nullptr);
    }

    // The itinerary's response on caches of its own, with the pools' threads switched on or off.
    static std::shared_ptr<RouteResponse> routeOnFreshCaches(const NodePath& itinerary,
                                                             const RouteRequest& request, bool multithread) {
        // The switch is static and keeps this value after the return. The local maps start empty
        // on each call, so a run in the second mode has to search for itself and cannot read back
        // the distances of the first.
        RoutingCommon::multithread = multithread;
        ThreadSafeDistanceMaps maps;
        return RoutingHelper::findRoutesGeneral_MultiThread(itinerary, request, maps, nullptr);
    }

    // The building ids of a route's segments, with repeats in a row merged.
    static std::vector<int> buildingsOf(const Route& route) {
        // Segments in buildings 1, 1, -1, 2, 2, -1, 1 give {1, -1, 2, -1, 1}: -1 stands for the
        // outdoor stretches, and building 1 appears twice because a repeat is merged only with its
        // direct neighbour.
        std::vector<int> ids;
        for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
            if (ids.empty() || ids.back() != segment->getBuildingId())
                ids.push_back(segment->getBuildingId());
        }
        return ids;
    }
    // Neither front() is checked, so the route must have a segment with at least one node; a leg
    // from a stop to itself has none and must be handled before. The reference points into the
    // route's data, so the response has to be kept while it is used.
    static const RouteNode& firstNode(const Route& route) {
        return route.getSegments().front()->getRouteNodes().front();
    }
    static const RouteNode& lastNode(const Route& route) {
        return route.getSegments().back()->getRouteNodes().back();
    }
    // The landmark names and instructions of every route node, in order.
    static std::vector<std::string> landmarksOf(const Route& route) {
        // Nodes without a name add an empty string, so the list has one entry per route node and
        // its first and last entries belong to the route's two ends.
        std::vector<std::string> names;
        for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
            for (const RouteNode& n : segment->getRouteNodes()) names.push_back(n.getLandmarkName());
        }
        return names;
    }
    static int countInstructions(const Route& route, InstructionType type) {
        int count = 0;
        for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
            // The comparison is a bool and adds 1 for a match and 0 otherwise.
            for (const RouteNode& n : segment->getRouteNodes()) count += n.getInstructionType() == type;
        }
        return count;
    }

    // Each entry is a (building id, node id) pair, and property nodes go under building -1. So
    // {{-1, 7}, {-1, 2}} gives one set for -1 that holds both 7 and 2.
    static RoutingCommon::NodeBlacklistPtr blacklist(std::initializer_list<std::pair<int, int>> entries) {
        auto list = std::make_shared<RoutingCommon::NodeBlacklist>();
        for (const auto& [buildingId, nodeId] : entries) {
            // The set is made only for a building's first entry. Making it for each entry would
            // replace the earlier set and leave just the last node of that building blocked.
            if (list->get(buildingId) == nullptr) list->set(buildingId, std::make_shared<HashSet<int32_t>>());
            list->get(buildingId)->insert(nodeId);
        }
        return list;
    }

    // Checks a picker's result: (null, FLT_MAX) when `expected` is 0, else that node with `value`.
    static void expectPicked(const std::pair<std::shared_ptr<Node>, float>& picked, int expected,
                             float value) {
        // A search that ran but found no winner gives FLT_MAX, which differs from the zero given
        // when the picker cannot start at all; the test of unusable starts covers that one.
        // `value` is not looked at here, so callers may pass anything for such a case.
        if (expected == 0) {
            EXPECT_EQ(picked.first, nullptr);
            EXPECT_EQ(picked.second, FLT_MAX);
            return;
        }
        // A failed ASSERT leaves this helper and not the calling test, so the caller's loop goes
        // on to its next case. The check must come first because the next line dereferences the
        // node.
        ASSERT_NE(picked.first, nullptr);
        EXPECT_EQ(picked.first->getNodeId(), expected);
        EXPECT_FLOAT_EQ(picked.second, value);
    }

    // The straight-line estimate that the pickers compare (real metres).
    float estimate(int from, int to) const {
        // The estimate is dereferenced unchecked and is null when nothing joins the two nodes, as
        // with a node of no property. Both ids must therefore be nodes of the installed venue.
        return RoutingHelper::requestSimplifiedEstimate(*node(from), *node(to))->getDistanceInMeters();
    }

    // GoogleTest builds a new fixture object for each test, so these maps start empty in every
    // test and fill up over the calls made within it.
    ThreadSafeDistanceMaps maps_;
};

// ---- Routes for an itinerary.

TEST_F(RoutingHelperMultiTest, ItinerariesOfFewerThanTwoStopsGiveNoRouteAndTwoStopsGiveOne) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    struct Case {
        const char* name;
        NodePath itinerary;
        size_t routes;
    };
    // A leg joins two neighbouring stops, so n stops give n - 1 routes: two stops give one. With
    // none or one there is nothing to search, and the answer is still a success with an empty
    // route list, not an error.
    const std::vector<Case> cases = {
        {"no stop", {}, 0},
        {"one stop", nodes({V::westWing(1)}), 0},
        {"two stops", nodes({V::westWing(1), V::westWing(4)}), 1},
        // A one-node path makes no sub-route: the leg's route has no segments.
        {"the same stop twice", nodes({V::westWing(1), V::westWing(1)}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RouteResponse> response = route(c.itinerary, *r);
        ASSERT_NE(response, nullptr);
        EXPECT_TRUE(response->isSuccessful());
        EXPECT_EQ(response->getErrorType(), RouteErrorType::NO_FAILURE);
        EXPECT_EQ(response->getPropertyId(), kP);
        ASSERT_EQ(response->getRoutes().size(), c.routes);
        // front() on an empty route list would be undefined, so the cases without a route end
        // here.
        if (c.routes == 0) continue;
        const Route& leg = response->getRoutes().front();
        EXPECT_TRUE(leg.isSuccessful());
        // This compares the node pointers, not the ids. It works because looking up the same id
        // twice yields the same cached node object.
        if (c.itinerary.front() == c.itinerary.back()) {
            EXPECT_TRUE(leg.getSegments().empty());
        } else {
            EXPECT_EQ(buildingsOf(leg), (std::vector<int>{V::kWings}));
            EXPECT_EQ(firstNode(leg).getLandmarkName(), "Lobby");
            EXPECT_EQ(lastNode(leg).getLandmarkName(), "Cafe");
        }
    }
}

// The leg from the west wing to the node outside the east wing's north door leaves building 1, crosses
// building 2 and enters building 1 again; the path's last node, alone outside, makes no sub-route.
TEST_F(RoutingHelperMultiTest, ALegThroughBuildingsOneTwoOneJoinsItsSubRoutesInPathOrder) {
    install();
    const std::shared_ptr<RouteRequest> r = request(place(V::kWings, V::kWingsFloor, 15.0, 80.0, "Lobby"),
                                                    {place(V::kWings, V::kWingsFloor, 170.0, 98.0, "Gate")});
    const NodePath itinerary = nodes({V::westWing(1), V::kOutsideEastWingNorth});
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        const std::shared_ptr<RouteResponse> response = routeOnFreshCaches(itinerary, *r, multithread);
        ASSERT_TRUE(response->isSuccessful()) << response->getError();
        ASSERT_EQ(response->getRoutes().size(), 1u);
        const Route& leg = response->getRoutes().front();
        // Five runs: west wing, outdoors, link hall, outdoors, east wing. Both wings carry the id
        // of building 1, so the list starts and ends with the same id, and runs joined out of
        // order would show up as a different sequence.
        EXPECT_EQ(buildingsOf(leg), (std::vector<int>{V::kWings, -1, V::kLinkHall, -1, V::kWings}));
        // Only the first sub-route took the start, and only the last one the destination; the three
        // before it end in CONTINUE.
        const std::vector<std::string> names = landmarksOf(leg);
        // Guards front() and back() below, which are undefined on an empty list.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), "Lobby");
        EXPECT_EQ(names.back(), "Gate");
        EXPECT_EQ(std::count(names.begin(), names.end(), "Lobby"), 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Gate"), 1);
        EXPECT_EQ(countInstructions(leg, InstructionType::DESTINATION), 1);
        EXPECT_EQ(lastNode(leg).getInstructionType(), InstructionType::DESTINATION);
        EXPECT_EQ(countInstructions(leg, InstructionType::START), 1);
        // The dropped last node: the leg ends inside the east wing, at its north door.
        EXPECT_EQ(leg.getSegments()
                      .back()
                      ->getRouteNodes()
                      .at(leg.getSegments().back()->getRouteNodes().size() - 2)
                      .getNodeId(),
                  V::kEastWingNorthDoor);
    }
}

TEST_F(RoutingHelperMultiTest, LaterLegsStartAtThePreviousStopAndEndAtTheirOwn) {
    install();
    // Three stops and two destinations give two legs. "Cafe" is the end of the first leg and the
    // start of the second, so leg i ends at destination i and, from the second leg on, starts at
    // destination i - 1.
    const std::shared_ptr<RouteRequest> r = request(place(V::kWings, V::kWingsFloor, 15.0, 80.0, "Lobby"),
                                                    {place(V::kWings, V::kWingsFloor, 30.0, 81.0, "Cafe"),
                                                     place(V::kWings, V::kWingsFloor, 58.0, 81.0, "Shop")});
    const std::shared_ptr<RouteResponse> response =
        route(nodes({V::westWing(1), V::westWing(2), V::westWing(4)}), *r);
    ASSERT_TRUE(response->isSuccessful()) << response->getError();
    ASSERT_EQ(response->getRoutes().size(), 2u);
    const struct {
        const char* start;
        const char* end;
    } expected[] = {{"Lobby", "Cafe"}, {"Cafe", "Shop"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Route& leg = response->getRoutes()[i];
        EXPECT_EQ(firstNode(leg).getLandmarkName(), expected[i].start);
        EXPECT_EQ(lastNode(leg).getLandmarkName(), expected[i].end);
    }
}

// Legs are searched on several threads at once and their sub-routes finish in any order; each leg's
// route still lands in its place with its runs in path order.
TEST_F(RoutingHelperMultiTest, ManyLegsGiveTheSameRoutesWithAndWithoutThreads) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    // Six stops give five legs that mix short walks within one wing with long ones through
    // building 2. Legs of such different length tend to finish out of order when threads are on,
    // and the outside stop is used twice so that legs both end and start at it.
    const NodePath itinerary = nodes({V::westWing(1), V::kOutsideEastWingNorth, V::westWing(2),
                                      V::westWing(4), V::kOutsideEastWingNorth, V::eastWing(2)});
    // Indexed by mode, then by leg; the innermost list holds the leg's node ids in path order,
    // across its segments.
    std::vector<std::vector<std::vector<int>>> runs;
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        const std::shared_ptr<RouteResponse> response = routeOnFreshCaches(itinerary, *r, multithread);
        ASSERT_TRUE(response->isSuccessful()) << response->getError();
        ASSERT_EQ(response->getRoutes().size(), itinerary.size() - 1);
        std::vector<std::vector<int>> legs;
        for (const Route& leg : response->getRoutes()) {
            // The leg's list is added before its segments are read, so a leg without segments
            // would still take its place and the later legs would keep their index.
            legs.emplace_back();
            for (const std::shared_ptr<RouteSegment>& segment : leg.getSegments()) {
                for (const RouteNode& n : segment->getRouteNodes()) legs.back().push_back(n.getNodeId());
            }
        }
        runs.push_back(legs);
        EXPECT_EQ(buildingsOf(response->getRoutes()[0]),
                  (std::vector<int>{V::kWings, -1, V::kLinkHall, -1, V::kWings}));
        // Back from outside the north door: through the east wing, the hall and into the west wing; the
        // first node, alone outside, makes no sub-route.
        EXPECT_EQ(buildingsOf(response->getRoutes()[1]),
                  (std::vector<int>{V::kWings, -1, V::kLinkHall, -1, V::kWings}));
        EXPECT_EQ(buildingsOf(response->getRoutes()[2]), (std::vector<int>{V::kWings}));
        EXPECT_EQ(buildingsOf(response->getRoutes()[4]), (std::vector<int>{V::kWings}));
    }
    ASSERT_EQ(runs.size(), 2u);
    // Equal nested lists mean the same legs in the same order with the same nodes, so a swapped
    // leg or a swapped run within a leg fails here even where the building lists agree.
    EXPECT_EQ(runs[0], runs[1]);
}

// Four stops make three legs, and the first and third each stay within one wing, where a path
// exists. One failed leg is enough to fail the whole response: the good legs are not answered, and
// the route list holds the failed one alone, without segments.
TEST_F(RoutingHelperMultiTest, WhenTheSecondOfThreeLegsFailsOnlyItsFailedRouteIsAnswered) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    // Leg 2 runs from the west wing to the east wing inside building 1, which does not join them.
    const NodePath itinerary = nodes({V::westWing(1), V::westWing(4), V::eastWing(1), V::eastWing(4)});
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        RoutingCommon::multithread = multithread;
        const std::shared_ptr<RouteResponse> response = route(itinerary, *r);
        EXPECT_FALSE(response->isSuccessful());
        EXPECT_EQ(response->getError(), "Couldn't determine one of the routes");
        EXPECT_EQ(response->getErrorType(), RouteErrorType::MISCELLANEOUS);
        ASSERT_EQ(response->getRoutes().size(), 1u);
        EXPECT_FALSE(response->getRoutes().front().isSuccessful());
        EXPECT_TRUE(response->getRoutes().front().getSegments().empty());
    }
}

// Stops and paths come from map data: a missing stop, or a run whose segments cannot be cut (here building
// 2 has no parameters), fails the response instead of answering a route with a hole.
TEST_F(RoutingHelperMultiTest, AMissingStopOrARunThatCannotBeCutFailsTheResponse) {
    // The argument names the building that is left without parameters. Its nodes and paths still
    // exist, so a path through building 2 is found and the failure comes later, when that run is
    // cut into segments.
    install(V::kLinkHall);
    const std::shared_ptr<RouteRequest> r = plainRequest();
    struct Case {
        const char* name;
        NodePath itinerary;
        std::vector<int> failedRouteBuildings;
    };
    // In the second case the leg from node 1 to node 4 is fine and the leg to the null stop fails,
    // so the answered route is empty. In the third the path has the five runs 1, -1, 2, -1, 1;
    // cutting fails at the third, which leaves the first two.
    const std::vector<Case> cases = {
        {"a null first stop", nodes({0, V::westWing(4)}), {}},
        {"a null last stop", nodes({V::westWing(1), V::westWing(4), 0}), {}},
        // The segments of the runs before the one that failed stay in the failed route.
        {"building 2's run", nodes({V::westWing(1), V::kOutsideEastWingNorth}), {V::kWings, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RouteResponse> response = route(c.itinerary, *r);
        EXPECT_FALSE(response->isSuccessful());
        EXPECT_EQ(response->getError(), "Couldn't determine one of the routes");
        ASSERT_EQ(response->getRoutes().size(), 1u);
        EXPECT_FALSE(response->getRoutes().front().isSuccessful());
        EXPECT_EQ(buildingsOf(response->getRoutes().front()), c.failedRouteBuildings);
    }
}

TEST_F(RoutingHelperMultiTest, WithoutPropertyDataNoLegIsSearched) {
    const std::shared_ptr<RouteRequest> r = plainRequest();
    // Without install() there is no property data, so node() cannot be used and the itinerary is
    // empty. With the venue installed an empty itinerary succeeds, so the failure here can come
    // only from the missing data.
    const std::shared_ptr<RouteResponse> response = route({}, *r);
    EXPECT_FALSE(response->isSuccessful());
    EXPECT_EQ(response->getError(), "Do not have property data deserialized before routing.");
    EXPECT_EQ(response->getErrorType(), RouteErrorType::MISCELLANEOUS);
    EXPECT_TRUE(response->getRoutes().empty());
}

TEST_F(RoutingHelperMultiTest, AFirstLegFromTheCurrentLocationStartsAtTheUserWhenThePositionIsKnown) {
    install();
    // No start waypoint: the request starts from the current location.
    const std::shared_ptr<RouteRequest> r =
        request(nullptr, {place(V::kWings, V::kWingsFloor, 58.0, 81.0, "Shop")});
    ASSERT_TRUE(r->getRouteOptions()->isFromCurrentLocation);
    const NodePath itinerary = nodes({V::westWing(1), V::westWing(4)});

    // This call has to come before the position is set. The route is still marked as starting at
    // the user, but with no position to use it begins at the itinerary's first node.
    const std::shared_ptr<RouteResponse> unknown = route(itinerary, *r);
    ASSERT_TRUE(unknown->isSuccessful()) << unknown->getError();
    EXPECT_TRUE(unknown->getRoutes().front().isStartAtUserLocation());
    EXPECT_EQ(firstNode(unknown->getRoutes().front()).getNodeId(), V::westWing(1));

    // From here the same itinerary and request must give a different first node. TearDown() clears
    // this position again.
    Current::user_position.set(
        Position(MercatorZone(kP, V::kWings, V::kWingsFloor, 18.0, 81.0), 3.0f, 1.0e12));
    const std::shared_ptr<RouteResponse> known = route(itinerary, *r);
    ASSERT_TRUE(known->isSuccessful()) << known->getError();
    const RouteNode& start = firstNode(known->getRoutes().front());
    // The first route node now carries the user's own coordinates, not those of a graph node. Its
    // name is empty because the request has no start waypoint to take one from.
    EXPECT_DOUBLE_EQ(start.getX(), 18.0);
    EXPECT_DOUBLE_EQ(start.getY(), 81.0);
    EXPECT_EQ(start.getLandmarkName(), "");
    EXPECT_EQ(start.getInstructionType(), InstructionType::START);
}

// ---- The pickers.

TEST_F(RoutingHelperMultiTest, TheStartPickerSumsTheNearestCandidateOfEveryGroupAndSkipsBlockedNodes) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    struct Case {
        const char* name;
        std::vector<int> starts;
        std::vector<std::vector<int>> groups;
        RoutingCommon::NodeBlacklistPtr blacklist;
        int expected;  // 0: none
        // The (from, to) pairs whose estimates add up to the expected value, one pair per group:
        // the chosen start and the nearest candidate that group can still offer.
        std::vector<std::pair<int, int>> sum;
    };
    // The first case lists the farther start first, so taking the first of the list would fail. In
    // the case of the blocked group, both starts can reach the first group, yet neither may win: a
    // start needs a usable candidate in every group, and one group without any rules them all out.
    const std::vector<Case> cases = {
        {"the nearest start wins",
         {V::kEastWalk1, V::kWestWalk1},
         {{V::kOutsideLinkWest}, {V::kWestWalk2}},
         nullptr,
         V::kWestWalk1,
         {{V::kWestWalk1, V::kOutsideLinkWest}, {V::kWestWalk1, V::kWestWalk2}}},
        {"a blacklisted start is skipped",
         {V::kWestWalk1, V::kEastWalk1},
         {{V::kOutsideLinkWest}},
         blacklist({{-1, V::kWestWalk1}}),
         V::kEastWalk1,
         {{V::kEastWalk1, V::kOutsideLinkWest}}},
        {"a property node that is no valid start, and a null start, are skipped",
         {V::kOutsideService, 0, V::kEastWalk1},
         {{V::kOutsideLinkWest}},
         nullptr,
         V::kEastWalk1,
         {{V::kEastWalk1, V::kOutsideLinkWest}}},
        {"each group gives its nearest usable candidate",
         {V::kOutsideLinkWest},
         {{V::kOutsideService, V::kOutsideLinkEast, V::kWestWalk2}},
         blacklist({{-1, V::kWestWalk2}}),
         V::kOutsideLinkWest,
         {{V::kOutsideLinkWest, V::kOutsideLinkEast}}},
        {"a group whose candidates are all blocked",
         {V::kWestWalk1, V::kEastWalk1},
         {{V::kOutsideLinkWest}, {0, V::kOutsideService, V::kWestWalk2}},
         blacklist({{-1, V::kWestWalk2}}),
         0,
         {}},
        {"no start", {}, {{V::kOutsideLinkWest}}, nullptr, 0, {}},
    };
    for (const bool multithread : {true, false}) {
        RoutingCommon::multithread = multithread;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (multithread ? " (multithreaded)" : " (one thread)"));
            std::vector<NodePath> groups;
            for (const std::vector<int>& group : c.groups) groups.push_back(nodes(group));
            float sum = 0.0f;
            for (const auto& [from, to] : c.sum) sum += estimate(from, to);
            // The fallback of a million metres should not come into play, since the venue's nodes
            // have estimates between them. If it were used by mistake, the sum would be far off
            // the expected one.
            expectPicked(RoutingHelper::findNearestStartNodeToAllDestinationsMultiThread(
                             *r, nodes(c.starts), groups, maps_, 1.0e6f, c.blacklist),
                         c.expected, sum);
        }
    }
}

TEST_F(RoutingHelperMultiTest, TheDestinationPickerTakesTheNearestUsableOfTheFiveNearestCandidates) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    // From west walkway node 1 at (40,50), nearest first: 7 (6 m), 2, 10, 12, 11 (97 m), 6 (100 m), 3.
    const std::vector<int> all = {V::kEastWalk1,      V::kNorthPath2,      V::kOutsideLinkEast,
                                  V::kOutsideService, V::kOutsideLinkWest, V::kWestWalk2,
                                  V::kOutsideWestWing};
    struct Case {
        const char* name;
        int start;
        std::vector<int> candidates;
        RoutingCommon::NodeBlacklistPtr blacklist;
        int expected;  // 0: none
    };
    // Blocking the five nearest of the seven candidates leaves two usable ones, nodes 6 and 3, but
    // the result is still none. So the list is cut to five before blocked nodes are dropped, and a
    // blocked node uses up one of the five places.
    const std::vector<Case> cases = {
        {"the nearest wins", V::kWestWalk1, all, nullptr, V::kOutsideWestWing},
        {"a blacklisted nearest is skipped", V::kWestWalk1, all, blacklist({{-1, V::kOutsideWestWing}}),
         V::kWestWalk2},
        {"a property node that is no valid end is skipped",
         V::kOutsideLinkWest,
         {V::kOutsideService, V::kOutsideLinkEast},
         nullptr,
         V::kOutsideLinkEast},
        {"candidates beyond the five nearest are not considered", V::kWestWalk1, all,
         blacklist({{-1, V::kOutsideWestWing},
                    {-1, V::kWestWalk2},
                    {-1, V::kOutsideLinkWest},
                    {-1, V::kOutsideService},
                    {-1, V::kOutsideLinkEast}}),
         0},
        {"null candidates are skipped", V::kWestWalk1, {0, V::kWestWalk2, 0}, nullptr, V::kWestWalk2},
        {"no candidate", V::kWestWalk1, {}, nullptr, 0},
    };
    for (const bool multithread : {true, false}) {
        RoutingCommon::multithread = multithread;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (multithread ? " (multithreaded)" : " (one thread)"));
            // The estimate is skipped when no node is expected: 0 is not a venue node, and
            // estimate() would look it up and dereference it.
            expectPicked(RoutingHelper::findNearestDestinationNodeMultiThread(
                             *r, node(c.start), nodes(c.candidates), maps_, 1.0e6f, c.blacklist),
                         c.expected, c.expected == 0 ? 0.0f : estimate(c.start, c.expected));
        }
    }
}

// These cases stop before any candidate is compared, and the value is 0, neither the fallback of 1
// nor the FLT_MAX of a search without a winner. A caller that looks at the value alone could take
// this 0 for a very near node, so the null node has to be checked.
TEST_F(RoutingHelperMultiTest, PickersWithoutAUsableStartOrPropertyDataGiveNullAndZero) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    const NodePath candidates = nodes({V::kWestWalk2});
    struct Case {
        const char* name;
        std::shared_ptr<Node> start;
        RoutingCommon::NodeBlacklistPtr blacklist;
    };
    const std::vector<Case> cases = {
        {"a null start", nullptr, nullptr},
        {"a blacklisted start", node(V::kWestWalk1), blacklist({{-1, V::kWestWalk1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [best, value] = RoutingHelper::findNearestDestinationNodeMultiThread(
            *r, c.start, candidates, maps_, 1.0f, c.blacklist);
        EXPECT_EQ(best, nullptr);
        EXPECT_EQ(value, 0.0f);
    }

    // The venue's nodes are valid here, but the request names property 99, for which no data is
    // installed. Both pickers look at the request's property and give up, whatever nodes they are
    // handed.
    const InitRouteRequest elsewhere(99, -1, RouteOptions());
    const auto [start, startValue] = RoutingHelper::findNearestStartNodeToAllDestinationsMultiThread(
        elsewhere, nodes({V::kWestWalk1}), {candidates}, maps_, 1.0f, nullptr);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(startValue, 0.0f);
    const auto [end, endValue] = RoutingHelper::findNearestDestinationNodeMultiThread(
        elsewhere, node(V::kWestWalk1), candidates, maps_, 1.0f, nullptr);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(endValue, 0.0f);
}

// A candidate without an estimate competes with the fallback value; a fallback that is not finite can
// never win.
TEST_F(RoutingHelperMultiTest, ACandidateWithoutAnEstimateCompetesWithTheFallbackUnlessItIsNotFinite) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    // A node of no property: no straight-line estimate joins it to the venue's nodes.
    PositioningProto::Node message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    const auto stray = std::make_shared<Node>(message, nullptr, 4242);
    // The cases below mean something only if this pair really has no estimate, so the test stops
    // here if it has one.
    ASSERT_EQ(RoutingHelper::requestSimplifiedEstimate(*node(V::kWestWalk1), *stray), nullptr);
    const NodePath starts = nodes({V::kWestWalk1, V::kEastWalk1});
    // The stray node is alone in its group, so the group's value is the fallback or nothing. The
    // second group has real estimates and decides between the two starts.
    const std::vector<NodePath> groups = {{stray}, nodes({V::kWestWalk2})};
    struct Case {
        const char* name;
        float fallback;
        bool wins;
    };
    // With 50 both starts get 50 for the stray group, and the west start wins by its shorter way
    // to the second group. Negative infinity needs its own case: it is smaller than any estimate
    // and would win each comparison if it were let in. For the three non-finite values the group
    // has no candidate, so no start wins.
    const std::vector<Case> cases = {
        {"a finite fallback", 50.0f, true},
        {"a fallback that is not a number", std::nanf(""), false},
        {"an infinite fallback", INFINITY, false},
        {"a negative infinite fallback", -INFINITY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPicked(RoutingHelper::findNearestStartNodeToAllDestinationsMultiThread(
                         *r, starts, groups, maps_, c.fallback, nullptr),
                     c.wins ? V::kWestWalk1 : 0, c.fallback + estimate(V::kWestWalk1, V::kWestWalk2));
    }
}

// Of equal values the pickers keep the first candidate in the caller's order, whichever item finishes
// first: nodes of no property have no estimate, so each gets the fallback and all of them tie.
TEST_F(RoutingHelperMultiTest, OfEqualValuesThePickersKeepTheFirstCandidate) {
    install();
    const std::shared_ptr<RouteRequest> r = plainRequest();
    NodePath strays;
    // Sixteen starts with ids 4300 to 4315. Each gets the fallback of 30 for both groups, so each
    // sums to 30 + 30 = 60 and nothing but the order can decide.
    for (int32_t id = 4300; id < 4316; ++id) {
        PositioningProto::Node message;
        message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        strays.push_back(std::make_shared<Node>(message, nullptr, id));
    }
    const std::vector<NodePath> groups = {nodes({V::kWestWalk2}), nodes({V::kEastWalk1})};
    for (const bool multithread : {true, false}) {
        RoutingCommon::multithread = multithread;
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        // A result that depends on which thread finishes first may come out right by chance, so
        // the search is repeated in each mode.
        for (int round = 0; round < 50; ++round) {
            const auto [start, sum] = RoutingHelper::findNearestStartNodeToAllDestinationsMultiThread(
                *r, strays, groups, maps_, 30.0f, nullptr);
            // The pointer is compared, so it must be the very first node of the list. The sum may
            // be compared exactly below, because 30 and 60 have exact float values.
            ASSERT_EQ(start, strays.front()) << "round " << round;
            EXPECT_EQ(sum, 60.0f);
        }
    }
}

// ---- The response the host is shown.

class UIRouteResponseTest : public RoutingHelperMultiTest {
  protected:
    // A route along the west wing corridor between two of its nodes.
    static Route corridor(int fromK, int toK, bool intermediate) {
        // Both ends are included: corridor(1, 2, true) holds nodes 1 and 2, and corridor(2, 3,
        // false) starts at node 2 again. Neighbouring routes thus share the node where they are
        // joined.
        std::vector<int32_t> ids;
        for (int k = fromK; k <= toK; ++k) ids.push_back(V::westWing(k));
        return Route(ids, V::kWings, kP, false, intermediate);
    }
};

// Route a (1 to 2) is intermediate and b (2 to 3) is not, so b closes a and they are shown as one
// route from 1 to 3; c (3 to 4) stays on its own. Three routes become two.
TEST_F(UIRouteResponseTest, IntermediateRoutesJoinTheRouteThatClosesThemAndAnOpenOneIsDropped) {
    install();
    const Route a = corridor(1, 2, true);
    const Route b = corridor(2, 3, false);
    const Route c = corridor(3, 4, false);
    ASSERT_TRUE(a.isSuccessful() && b.isSuccessful() && c.isSuccessful());
    // Taken before the call, to show later that joining b onto a did not lengthen the route in the
    // given response.
    const size_t aSegments = a.getSegments().size();

    RouteResponse joined;
    joined.setPropertyId(kP);
    joined.setBuildingId(V::kWings);
    joined.setAlertIds({"alert-1"});
    joined.setRoutes({a, b, c});
    joined.setSuccessful(true);
    const std::shared_ptr<RouteResponse> shown = RoutingHelper::getUIRouteResponse(joined);
    ASSERT_TRUE(shown->isSuccessful());
    EXPECT_EQ(shown->getErrorType(), RouteErrorType::NO_FAILURE);
    EXPECT_EQ(shown->getPropertyId(), kP);
    EXPECT_EQ(shown->getBuildingId(), V::kWings);
    EXPECT_EQ(shown->getAlertIds(), (std::vector<std::string>{"alert-1"}));
    ASSERT_EQ(shown->getRoutes().size(), 2u);
    const Route& ab = shown->getRoutes()[0];
    EXPECT_FALSE(ab.isIntermediateRoute());
    EXPECT_EQ(ab.getStartNodeId(), V::westWing(1));
    EXPECT_EQ(ab.getDestinationNodeId(), V::westWing(3));
    EXPECT_EQ(shown->getRoutes()[1].getStartNodeId(), V::westWing(3));
    EXPECT_EQ(shown->getRoutes()[1].getDestinationNodeId(), V::westWing(4));
    // The given response keeps its three routes as they were.
    ASSERT_EQ(joined.getRoutes().size(), 3u);
    EXPECT_EQ(joined.getRoutes()[0].getSegments().size(), aSegments);
    EXPECT_EQ(joined.getRoutes()[0].getDestinationNodeId(), V::westWing(2));

    RouteResponse open;
    // The second route is intermediate and nothing follows to close it, so it is dropped and the
    // route from 1 to 2 remains. The error text and type must pass through unchanged, because a
    // failed response is shown as well.
    open.setRoutes({corridor(1, 2, false), corridor(2, 3, true)});
    open.setError("Couldn't determine one of the routes", RouteErrorType::MISCELLANEOUS);
    const std::shared_ptr<RouteResponse> shownOpen = RoutingHelper::getUIRouteResponse(open);
    EXPECT_FALSE(shownOpen->isSuccessful());
    EXPECT_EQ(shownOpen->getError(), "Couldn't determine one of the routes");
    EXPECT_EQ(shownOpen->getErrorType(), RouteErrorType::MISCELLANEOUS);
    ASSERT_EQ(shownOpen->getRoutes().size(), 1u);
    EXPECT_EQ(shownOpen->getRoutes()[0].getDestinationNodeId(), V::westWing(2));
    // Two intermediate routes in a row that nothing closes leave nothing.
    open.setRoutes({a, corridor(2, 3, true)});
    EXPECT_TRUE(RoutingHelper::getUIRouteResponse(open)->getRoutes().empty());
}

}  // namespace
}  // namespace VelnoraCpp
