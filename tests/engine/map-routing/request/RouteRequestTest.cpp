/*
 * Pins down how a route request is built, copied, split by building and reordered, together with
 * the waypoints it is made of. Most tests go through the builder, then read back ids, route type
 * and sub-requests; pointer comparisons tell whether a list or options object is shared or was
 * copied. That sharing is the main theme: copies of a request hold the same lists and options, so
 * a change must replace an object where a copy may still be using it. The user's building is
 * global state in Current, which the fixture resets around each test and which must be set before
 * a request is built. The last part runs on installed map data, because entity zones and routes
 * need real nodes and buildings.
 */
#include "engine/map-routing/models/RouteRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-routing/models/Itinerary.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// One property id for nearly all zones here. It differs from -1, the value the tests expect when
// no id can be derived.
constexpr int kProperty = 1;

// A location waypoint at (x, y) of the building's floor 1 (a property-level stop for building -1).
std::shared_ptr<Waypoint> stopAt(int buildingId, double x = 1.0, double y = 2.0,
                                 const std::string& name = "") {
    // The floor id follows from the building: building 5 gives floor 51 and building 6 gives 61,
    // while a property-level stop gets -1. The zone is a local passed by address, so the returned
    // waypoint relies on the builder having copied it.
    const MercatorZone zone(kProperty, buildingId, buildingId > 0 ? 10 * buildingId + 1 : -1, x, y);
    return Waypoint::Builder().addLocation(&zone, name).build();
}

// A request for stops a and c in building 5 and b in building 6, from "start" in building 5, on the
// given options object.
std::shared_ptr<RouteRequest> acrossTwoBuildings(std::shared_ptr<RouteOptions> options) {
    // The raw pointers come from temporaries that live until the end of this full expression, so
    // build() has to stay in the same chain. The request keeps clones, which is why nothing
    // dangles afterwards.
    return RouteRequest::Builder()
        .setRouteOptions(std::move(options))
        .setStartWaypoint(stopAt(5, 0, 0, "start").get())
        .addDestinationWaypoint(stopAt(5, 1, 1, "a").get())
        .addDestinationWaypoint(stopAt(6, 2, 2, "b").get())
        .addDestinationWaypoint(stopAt(5, 3, 3, "c").get())
        .build();
}

// The same with optimisation on.
std::shared_ptr<RouteRequest> optimisedAcrossTwoBuildings() {
    // The flag is set before the request is built, so the options that the split hands to the
    // sub-requests carry it too.
    auto options = std::make_shared<RouteOptions>();
    options->isRoutingOptimized = true;
    return acrossTwoBuildings(options);
}

// A routing node at (x, y) of the given entity, outside any building data.
Node nodeAt(double x, double y, int entityId = 0) {
    // The default entity id 0 is used as "belongs to no entity of interest", which leaves distance
    // as the only way to pick a location. The protobuf fields are floats; the small coordinates
    // used here survive the cast exactly, so ties stay ties.
    PositioningProto::Node message;
    message.set_xlocal(static_cast<float>(x));
    message.set_ylocal(static_cast<float>(y));
    message.set_entityid(entityId);
    return Node(message, nullptr, 1);
}

// Keys are sorted so that expectations do not depend on the map's iteration order. A request that
// was not split gives an empty vector.
std::vector<int> subRequestKeys(const RouteRequest& request) {
    std::vector<int> keys;
    for (const auto& [key, subRequest] : request.getRouteRequestsByBuilding()) {
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Resetting on both sides keeps a building id set by one test from reaching the next one, in this
// suite or another that reads Current.
class RouteRequestTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

TEST_F(RouteRequestTest, OptionsDefaultToAllTransitionsAndGivenOrder) {
    // Pins the defaults, because most tests below build on a plain RouteOptions and state only the
    // flags they change.
    const RouteOptions defaults;
    EXPECT_TRUE(defaults.includeStairs && defaults.includeEscalators && defaults.includeElevators);
    EXPECT_FALSE(defaults.isAccessibleOnly || defaults.isFromCurrentLocation || defaults.isRoutingOptimized ||
                 defaults.includeRestricted || defaults.revisitBuildings);

    // The two-argument constructor touches only the position and optimisation flags; the
    // transitions stay on and the restrictions stay off.
    const RouteOptions fromHere(true, true);
    EXPECT_TRUE(fromHere.isFromCurrentLocation && fromHere.isRoutingOptimized);
    EXPECT_TRUE(fromHere.includeStairs && fromHere.includeEscalators && fromHere.includeElevators);
    EXPECT_FALSE(fromHere.isAccessibleOnly || fromHere.includeRestricted || fromHere.revisitBuildings);
}

TEST_F(RouteRequestTest, RequestWithoutStartStartsAtTheUserOnTheCallersOptionsObject) {
    // With neither options nor a start, the builder supplies an options object itself and marks it
    // as starting from the user's position.
    const std::shared_ptr<RouteRequest> withoutOptions =
        RouteRequest::Builder().addDestinationWaypoint(stopAt(5).get()).build();
    ASSERT_NE(withoutOptions->getRouteOptions(), nullptr);
    EXPECT_TRUE(withoutOptions->getRouteOptions()->isFromCurrentLocation);
    EXPECT_TRUE(withoutOptions->getRouteOptions()->includeStairs);

    // When options are passed in, the flag is written into the caller's own object, not into a
    // copy. A caller who reuses one options object for several requests therefore sees it change.
    auto options = std::make_shared<RouteOptions>();
    const std::shared_ptr<RouteRequest> withOptions =
        RouteRequest::Builder().setRouteOptions(options).addDestinationWaypoint(stopAt(5).get()).build();
    EXPECT_EQ(withOptions->getRouteOptions(), options);
    EXPECT_TRUE(options->isFromCurrentLocation);

    // An explicit start leaves the flag as the caller had it, here false.
    auto startOptions = std::make_shared<RouteOptions>();
    const std::shared_ptr<RouteRequest> withStart = RouteRequest::Builder()
                                                        .setRouteOptions(startOptions)
                                                        .setStartWaypoint(stopAt(5).get())
                                                        .addDestinationWaypoint(stopAt(5).get())
                                                        .build();
    EXPECT_FALSE(startOptions->isFromCurrentLocation);
}

TEST_F(RouteRequestTest, BuilderIgnoresNullStopsAndClearsTheStartWithNull) {
    const std::shared_ptr<Waypoint> stop = stopAt(5);
    // The second start call undoes the first, so null is the way to clear a start. A null
    // destination is skipped instead of stored, which is why one stop is left and not two.
    const std::shared_ptr<RouteRequest> request = RouteRequest::Builder()
                                                      .setStartWaypoint(stopAt(5).get())
                                                      .setStartWaypoint(nullptr)
                                                      .addDestinationWaypoint(nullptr)
                                                      .addDestinationWaypoint(stop.get())
                                                      .build();
    EXPECT_EQ(request->getStartWaypoint(), nullptr);
    ASSERT_EQ(request->getDestinationWaypoints()->size(), 1u);
    // The request holds its own clone, not the caller's waypoint.
    EXPECT_NE(request->getDestinationWaypoints()->front(), stop);
    EXPECT_EQ(request->getDestinationWaypoints()->front()->getBuildingId(), 5);
}

// How the stops' buildings and the user's building decide the request's building, route type and split.
TEST_F(RouteRequestTest, BuildingsOfTheStopsDecideRouteTypeAndSubRequests) {
    // One row describes the input (start, stops, user) and the three results derived from it. In
    // these rows type 1 goes with a request that has a building id, 2 with one that was split, and
    // 3 with a single property-level stop.
    struct Case {
        const char* name;
        int startBuilding;  // 0: no start
        std::vector<int> stopBuildings;
        bool fromCurrentLocation;
        int userBuilding;
        int expectedBuilding;
        int expectedType;
        std::vector<int> expectedKeys;
    };
    // Being in the same building is not enough: stops in 5 with the user in 7 and the route
    // starting at the user give building -1 and one sub-request under key 5. With the user in 5
    // the same stops give building 5 and no split. Property-level stops do not share a key: {-1,
    // 5, -1} yields -3, -2 and 5, so the two stay apart in sub-requests of their own.
    const Case cases[] = {
        {"one building, user inside", 5, {5, 5}, false, 5, 5, 1, {}},
        {"one building from the user's position, user elsewhere", 5, {5, 5}, true, 7, -1, 2, {5}},
        {"one building from the user's position, user inside", 5, {5, 5}, true, 5, 5, 1, {}},
        {"two buildings", 5, {5, 6}, false, 5, -1, 2, {5, 6}},
        {"two property-level stops and a building", 0, {-1, 5, -1}, false, -1, -1, 2, {-3, -2, 5}},
        {"one property-level stop", 0, {-1}, false, -1, -1, 3, {}},
        {"no stop", 5, {}, false, 5, 5, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's building is an input of the case, so it is in place before anything is built.
        Current::building_id = c.userBuilding;
        auto options = std::make_shared<RouteOptions>();
        options->isFromCurrentLocation = c.fromCurrentLocation;
        RouteRequest::Builder builder;
        builder.setRouteOptions(options);
        // Without a start the builder turns the position flag on itself, so the false in the
        // property-level rows does not last beyond build().
        if (c.startBuilding != 0) {
            builder.setStartWaypoint(stopAt(c.startBuilding).get());
        }
        for (const int building : c.stopBuildings) {
            builder.addDestinationWaypoint(stopAt(building).get());
        }
        // The builder was filled step by step through a named variable, since the number of stops
        // varies per row; each temporary stop only has to live until its own add call returns, as
        // the builder clones it.
        const std::shared_ptr<RouteRequest> request = builder.build();
        EXPECT_EQ(request->getPropertyId(), kProperty);
        EXPECT_EQ(request->getBuildingId(), c.expectedBuilding);
        EXPECT_EQ(request->getRouteType(), c.expectedType);
        EXPECT_EQ(subRequestKeys(*request), c.expectedKeys);
    }
}

TEST_F(RouteRequestTest, StopsInTwoBuildingsSplitWithTheStartAndSharedOptionsInTheStartsBuilding) {
    auto options = std::make_shared<RouteOptions>();
    // Elevators are on by default, so switching them off works as a marker: a sub-request with
    // fresh default options could not pass the check for building 6 below.
    options->includeElevators = false;
    const std::shared_ptr<RouteRequest> request = acrossTwoBuildings(options);
    const std::shared_ptr<RouteRequest> inStartBuilding = request->getRouteRequestsByBuilding().get(5);
    const std::shared_ptr<RouteRequest> inOtherBuilding = request->getRouteRequestsByBuilding().get(6);
    ASSERT_NE(inStartBuilding, nullptr);
    ASSERT_NE(inOtherBuilding, nullptr);

    // The start belongs to building 5, so only that sub-request receives it, and it receives the
    // very same options object as the whole request. A change to those options is seen by both.
    ASSERT_NE(inStartBuilding->getStartWaypoint(), nullptr);
    EXPECT_EQ(inStartBuilding->getStartWaypoint()->getName(), "start");
    EXPECT_EQ(inStartBuilding->getRouteOptions(), options);
    EXPECT_EQ(inStartBuilding->getBuildingId(), 5);
    EXPECT_EQ(inStartBuilding->getRouteType(), 1);
    // Stops keep their relative order inside a building: from a, b, c building 5 gets a and c,
    // although b lay between them.
    ASSERT_EQ(inStartBuilding->getDestinationWaypoints()->size(), 2u);
    EXPECT_EQ(inStartBuilding->getDestinationWaypoints()->at(0)->getName(), "a");
    EXPECT_EQ(inStartBuilding->getDestinationWaypoints()->at(1)->getName(), "c");

    // The other building has no start of its own, yet its position flag must stay false, since the
    // user's position is not where that part begins. Its options are a separate copy that keeps
    // the caller's choices, here the disabled elevators.
    EXPECT_EQ(inOtherBuilding->getStartWaypoint(), nullptr);
    EXPECT_NE(inOtherBuilding->getRouteOptions(), options);
    EXPECT_FALSE(inOtherBuilding->getRouteOptions()->isFromCurrentLocation);
    EXPECT_FALSE(inOtherBuilding->getRouteOptions()->includeElevators);
    EXPECT_EQ(inOtherBuilding->getBuildingId(), 6);
    ASSERT_EQ(inOtherBuilding->getDestinationWaypoints()->size(), 1u);
    EXPECT_EQ(inOtherBuilding->getDestinationWaypoints()->at(0)->getName(), "b");
}

TEST_F(RouteRequestTest, OneBuildingAwayFromTheUserGivesOneSubRequestSharingTheWholeRequest) {
    // The user is in 7 and the stops are in 5. Together with the position flag this forces a split
    // even though only one building is involved.
    Current::building_id = 7;
    auto options = std::make_shared<RouteOptions>();
    options->isFromCurrentLocation = true;
    const std::shared_ptr<RouteRequest> request = RouteRequest::Builder()
                                                      .setRouteOptions(options)
                                                      .setStartWaypoint(stopAt(5).get())
                                                      .addDestinationWaypoint(stopAt(5).get())
                                                      .addDestinationWaypoint(stopAt(5).get())
                                                      .build();
    ASSERT_EQ(request->getRouteRequestsByBuilding().size(), 1u);
    const std::shared_ptr<RouteRequest> only = request->getRouteRequestsByBuilding().get(5);
    ASSERT_NE(only, nullptr);
    // Same pointers, not equal contents: the single sub-request shares the start, the list and the
    // options with the request. Code that edits one of these in place edits both.
    EXPECT_EQ(only->getStartWaypoint(), request->getStartWaypoint());
    EXPECT_EQ(only->getDestinationWaypoints(), request->getDestinationWaypoints());
    EXPECT_EQ(only->getRouteOptions(), request->getRouteOptions());
    // The sub-request keeps building id -1, so the map key 5 is what names its building. Its own
    // sub-request map is empty, which ends the nesting after one level.
    EXPECT_EQ(only->getBuildingId(), -1);
    EXPECT_TRUE(only->getRouteRequestsByBuilding().empty());
}

TEST_F(RouteRequestTest, RouteInThisBuildingAsksTheSubRequestsOfARequestAcrossBuildings) {
    const std::shared_ptr<RouteRequest> across = RouteRequest::Builder()
                                                     .setStartWaypoint(stopAt(5).get())
                                                     .addDestinationWaypoint(stopAt(5).get())
                                                     .addDestinationWaypoint(stopAt(6).get())
                                                     .build();
    // The request itself has no building id here, so the answer has to come from its sub-requests:
    // 5 and 6 exist, 7 does not.
    EXPECT_TRUE(across->routeInThisBuilding(5));
    EXPECT_TRUE(across->routeInThisBuilding(6));
    EXPECT_FALSE(across->routeInThisBuilding(7));

    // With the user in the stop's building the request is not split, and the answer comes from its
    // own building id.
    Current::building_id = 6;
    const std::shared_ptr<RouteRequest> inSix =
        RouteRequest::Builder().addDestinationWaypoint(stopAt(6).get()).build();
    EXPECT_EQ(inSix->getBuildingId(), 6);
    EXPECT_FALSE(inSix->routeInThisBuilding(5));
    EXPECT_TRUE(inSix->routeInThisBuilding(6));
}

TEST_F(RouteRequestTest, SettersCloneAndDetachOnlyThisRequest) {
    const std::shared_ptr<RouteRequest> request = RouteRequest::Builder()
                                                      .setStartWaypoint(stopAt(5).get())
                                                      .addDestinationWaypoint(stopAt(5).get())
                                                      .build();
    // The copy constructor is shallow: both requests now point to the same list and options. The
    // rest of the test relies on this to tell a setter that swaps in a new object from one that
    // edits the shared object.
    const RouteRequest copy(*request);
    EXPECT_EQ(copy.getDestinationWaypoints(), request->getDestinationWaypoints());
    EXPECT_EQ(copy.getRouteOptions(), request->getRouteOptions());

    // A null list turns into a new empty list, so the getter still returns something that can be
    // dereferenced. Clearing the shared list instead would also empty the copy, which must keep
    // its one stop.
    request->setDestinationWaypoints(nullptr);
    ASSERT_NE(request->getDestinationWaypoints(), nullptr);
    EXPECT_TRUE(request->getDestinationWaypoints()->empty());
    EXPECT_EQ(request->getRouteType(), 1);  // building 5 still set
    // With neither stops nor a building there is nothing left to derive a type from, and it falls
    // to 0.
    request->setBuildingId(-1);
    EXPECT_EQ(request->getRouteType(), 0);
    EXPECT_EQ(copy.getDestinationWaypoints()->size(), 1u);

    RouteOptions changed;
    changed.includeStairs = false;
    // The options are passed by value and land in a new object for this request. The copy keeps
    // the old object with stairs still on.
    request->setRouteOptions(changed);
    EXPECT_NE(request->getRouteOptions(), copy.getRouteOptions());
    EXPECT_FALSE(request->getRouteOptions()->includeStairs);
    EXPECT_TRUE(copy.getRouteOptions()->includeStairs);

    const std::shared_ptr<Waypoint> start = stopAt(5, 9, 9, "new start");
    // The setter stores a clone, so later changes to the caller's waypoint object do not replace
    // the request's start; null clears it, as in the builder.
    request->setStartWaypoint(start);
    EXPECT_NE(request->getStartWaypoint(), start);
    EXPECT_EQ(request->getStartWaypoint()->getName(), "new start");
    EXPECT_NE(copy.getStartWaypoint()->getName(), "new start");
    request->setStartWaypoint(nullptr);
    EXPECT_EQ(request->getStartWaypoint(), nullptr);
}

TEST_F(RouteRequestTest, RecalculationStartsAtThePositionAndFlagsTheSharedOptions) {
    const std::shared_ptr<RouteRequest> request = RouteRequest::Builder()
                                                      .setStartWaypoint(stopAt(5, 0, 0, "entrance").get())
                                                      .addDestinationWaypoint(stopAt(5).get())
                                                      .build();
    // Taken before the call, to see which effects reach a request that shares the options.
    const RouteRequest copy(*request);
    request->prepForRecalculation(MercatorZone(kProperty, 5, 51, 12.5, 7.5));

    // Unlike setRouteOptions, recalculation writes into the shared options object, so the copy
    // turns to the user's position as well. The start is replaced in this request alone: the copy
    // still begins at the entrance.
    EXPECT_TRUE(copy.getRouteOptions()->isFromCurrentLocation);
    EXPECT_EQ(copy.getStartWaypoint()->getName(), "entrance");
    const std::shared_ptr<Waypoint> start = request->getStartWaypoint();
    ASSERT_NE(start, nullptr);
    // The new start has no name and exactly one location, the given position. Nothing of the old
    // entrance is carried over.
    EXPECT_EQ(start->getName(), "");
    ASSERT_NE(start->getLocations(), nullptr);
    ASSERT_EQ(start->getLocations()->size(), 1u);
    EXPECT_DOUBLE_EQ(start->getLocations()->front().getX(), 12.5);
    EXPECT_EQ(start->getLocations()->front().getFloorId(), 51);
}

TEST_F(RouteRequestTest, IdConstructorMakesABuildingLevelRequestWithItsOwnOptions) {
    RouteOptions options;
    options.includeEscalators = false;
    const InitRouteRequest request(kProperty, 5, options);
    EXPECT_EQ(request.getPropertyId(), kProperty);
    EXPECT_EQ(request.getBuildingId(), 5);
    EXPECT_EQ(request.getStartWaypoint(), nullptr);
    // This constructor leaves the destination list null, not empty. Code that takes requests made
    // this way has to check for null before it walks the stops.
    EXPECT_EQ(request.getDestinationWaypoints(), nullptr);
    EXPECT_FALSE(request.getRouteOptions()->includeEscalators);
    // Changing the caller's object afterwards has no effect, so this constructor copies the
    // options. The builder, in contrast, keeps the caller's object.
    options.includeEscalators = true;
    EXPECT_FALSE(request.getRouteOptions()->includeEscalators);
    EXPECT_TRUE(request.getRouteRequestsByBuilding().empty());
}

TEST_F(RouteRequestTest, ListConstructorsTakeIdsFromTheFirstStopAndCopyTheOptions) {
    // The vector builder supplies a one-element list whose placeholder is then replaced; the list
    // owned the raw object, so the assignment on the next line also releases it.
    const WaypointListPtr stops = Waypoint::VectorBuilder().add(new WaypointImpl()).build();
    stops->front() = stopAt(5);
    stops->push_back(stopAt(6));

    // Given only a list, the request takes building 5 from the first stop, is not split although
    // the second stop is in 6, and starts at the user's position. Its list is a different object
    // from the caller's.
    const InitRouteRequest withDefaults(stops);
    EXPECT_EQ(withDefaults.getBuildingId(), 5);
    EXPECT_TRUE(withDefaults.getRouteOptions()->isFromCurrentLocation);
    EXPECT_TRUE(withDefaults.getRouteRequestsByBuilding().empty());
    EXPECT_NE(withDefaults.getDestinationWaypoints(), stops);

    RouteOptions options;
    options.includeStairs = false;
    // The same stops with explicit options behave differently: two buildings give id -1 and a
    // split into 5 and 6. The position flag stays false even though there is no start, because the
    // options are taken as given.
    const InitRouteRequest withOptions(stops, options);
    EXPECT_EQ(withOptions.getBuildingId(), -1);
    EXPECT_FALSE(withOptions.getRouteOptions()->isFromCurrentLocation);
    EXPECT_FALSE(withOptions.getRouteOptions()->includeStairs);
    EXPECT_EQ(subRequestKeys(withOptions), (std::vector<int>{5, 6}));

    // A null list is accepted and gives a request without ids, with the same type 0 as a request
    // that has neither stops nor a building.
    const InitRouteRequest none(nullptr);
    EXPECT_EQ(none.getPropertyId(), -1);
    EXPECT_EQ(none.getRouteType(), 0);
}

TEST_F(RouteRequestTest, DebugDumpNamesIdsAndStops) {
    testing::internal::CaptureStdout();
    // The result is discarded because the text is printed while the request is being made. The
    // destination must be present for the indexed line "[0]" to appear.
    RouteRequest::Builder().setStartWaypoint(stopAt(5).get()).addDestinationWaypoint(stopAt(5).get()).build();
    const std::string withStops = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(withStops, "RouteRequest: pId: 1, bId: 5, "), 1u);
    EXPECT_EQ(TestSupport::countOf(withStops, "PossibleDestination: [0] "), 1u);

    // GoogleTest allows one stdout capture at a time, so the first has to be collected before this
    // one begins.
    testing::internal::CaptureStdout();
    RouteRequest::Builder().setStartWaypoint(stopAt(5).get()).build();
    EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(), "PossibleDestination IS EMPTY"),
              1u);
}

// ---- Waypoints

TEST_F(RouteRequestTest, WaypointIdsComeFromTheSharedBuildingOfItsLocations) {
    // The property and building ids are derived separately: locations in buildings 5 and 6 still
    // agree on the property, so only the building falls back to -1.
    struct Case {
        const char* name;
        std::vector<int> buildings;
        int expectedProperty;
        int expectedBuilding;
    };
    const Case cases[] = {
        {"no location", {}, -1, -1},
        {"one building", {5, 5}, kProperty, 5},
        {"two buildings", {5, 6}, kProperty, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waypoint::Builder locations;
        EntityWaypoint::Builder entities;
        // A null location adds nothing to the list. In the row without buildings this leaves the
        // location waypoint with no location at all, hence both ids are -1.
        locations.addLocation(nullptr, "none");
        for (const int building : c.buildings) {
            // The zone dies at the end of each round while the builder lives on, so addLocation
            // has to copy it.
            const MercatorZone zone(kProperty, building, 10 * building, 0, 0);
            locations.addLocation(&zone, "stop");
            entities.add(kProperty, building, 10 * building, 7, "stop");
        }
        // Location and entity waypoints must follow the same rule for their ids, which is why both
        // are checked against one expected value.
        EXPECT_EQ(locations.build()->getPropertyId(), c.expectedProperty);
        EXPECT_EQ(locations.build()->getBuildingId(), c.expectedBuilding);
        EXPECT_EQ(entities.build()->getPropertyId(), c.expectedProperty);
        EXPECT_EQ(entities.build()->getBuildingId(), c.expectedBuilding);
    }
}

TEST_F(RouteRequestTest, BuildersHandOutTheObjectTheyHold) {
    Waypoint::Builder builder;
    const MercatorZone first(kProperty, 5, 51, 1, 1);
    // build() returns the object the builder is still working on, not a snapshot. Adding to the
    // builder later changes the waypoint already handed out: it grows to two locations and takes
    // the latest name, "second". Use a new builder for each independent waypoint.
    const std::shared_ptr<Waypoint> built = builder.addLocation(&first, "first").build();
    const MercatorZone second(kProperty, 5, 51, 2, 2);
    builder.addLocation(&second, "second");
    EXPECT_EQ(built, builder.build());
    EXPECT_EQ(built->getLocations()->size(), 2u);
    EXPECT_EQ(built->getName(), "second");

    EntityWaypoint::Builder entities;
    const std::shared_ptr<EntityWaypoint> entity = entities.add(kProperty, 5, 51, 7, "a").build();
    // The overload with a ready-made zone and the one with separate ids fill the same object, so
    // both zones end up in the waypoint returned earlier.
    entities.add(EntityZone(kProperty, 5, 51, 8), "b");
    EXPECT_EQ(entity->getEntityZones().size(), 2u);
    EXPECT_EQ(entity->getName(), "b");
}

TEST_F(RouteRequestTest, CopiesOfALocationWaypointShareTheLocationList) {
    const std::shared_ptr<Waypoint> original = stopAt(5, 1, 1, "stop");
    // A clone is a new waypoint around the same location list. The push into the original below
    // therefore shows up in the copy, which goes from one location to two.
    const std::shared_ptr<Waypoint> copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getLocations(), original->getLocations());
    original->getLocations()->push_back(MercatorZone(kProperty, 5, 51, 3, 3));
    EXPECT_EQ(copy->getLocations()->size(), 2u);
    EXPECT_EQ(copy->getName(), "stop");

    const std::shared_ptr<Waypoint> entity = EntityWaypoint::Builder().add(kProperty, 5, 51, 7, "e").build();
    // An entity waypoint keeps its kind when cloned and copies its zones, so clearing the original
    // leaves the copy with one. Callers cannot assume the same depth of copy for both kinds.
    const std::shared_ptr<Waypoint> entityCopy = entity->clone();
    ASSERT_NE(dynamic_cast<EntityWaypoint*>(entityCopy.get()), nullptr);
    dynamic_cast<EntityWaypoint&>(*entity).getEntityZones().clear();
    EXPECT_EQ(entityCopy->getEntityZones().size(), 1u);
}

// A waypoint of neither kind, to see what clone and the single-location pick make of a kind they do not
// know: the locations, in a new list.
class OtherWaypoint : public Waypoint {
  public:
    std::shared_ptr<std::vector<MercatorZone>> getLocations() const override { return locations_; }
    const std::vector<EntityZone>& getEntityZones() const override { return zones_; }
    const std::string& getName() const override { return name_; }

    // The two locations lie at x = 0 and x = 9, so a node at x = 8 has a clear nearest one:
    // distance 8 against 1. It is not the first entry, so a pick of the front element would fail.
    std::shared_ptr<std::vector<MercatorZone>> locations_ =
        std::make_shared<std::vector<MercatorZone>>(std::vector<MercatorZone>{
            MercatorZone(kProperty, 5, 51, 0, 0), MercatorZone(kProperty, 5, 51, 9, 0)});
    // Present only so that the test can show that it does not come along in the clone.
    std::vector<EntityZone> zones_{EntityZone(kProperty, 5, 51, 7)};
    std::string name_ = "other";
};

TEST_F(RouteRequestTest, AnUnknownKindOfWaypointBecomesALocationWaypointWithCopiedLocations) {
    const auto other = std::make_shared<OtherWaypoint>();
    // For a kind it does not know, clone falls back to a plain location waypoint: the locations go
    // into a new list, while the name and the entity zones are lost.
    const std::shared_ptr<Waypoint> copy = other->clone();
    ASSERT_NE(dynamic_cast<WaypointImpl*>(copy.get()), nullptr);
    ASSERT_NE(copy->getLocations(), nullptr);
    EXPECT_NE(copy->getLocations(), other->getLocations());
    EXPECT_EQ(copy->getLocations()->size(), 2u);
    EXPECT_EQ(copy->getName(), "");
    EXPECT_TRUE(copy->getEntityZones().empty());

    // The single-location pick keeps the name that clone drops. The node at (8, 0) selects the
    // location at x = 9, and the source still has both of its locations afterwards.
    const std::shared_ptr<Waypoint> single = other->getSingleLocationWaypoint(nodeAt(8, 0));
    ASSERT_NE(single->getLocations(), nullptr);
    ASSERT_EQ(single->getLocations()->size(), 1u);
    EXPECT_DOUBLE_EQ(single->getLocations()->front().getX(), 9.0);
    EXPECT_EQ(single->getName(), "other");
    EXPECT_EQ(other->getLocations()->size(), 2u);
}

TEST_F(RouteRequestTest, EntityWaypointEqualityIsOneSidedAndIgnoresNames) {
    const EntityZone a(kProperty, 5, 51, 7);
    const EntityZone b(kProperty, 5, 51, 8);
    const std::shared_ptr<EntityWaypoint> aa = EntityWaypoint::Builder().add(a, "x").add(a, "x").build();
    const std::shared_ptr<EntityWaypoint> ab = EntityWaypoint::Builder().add(a, "y").add(b, "y").build();
    const std::shared_ptr<EntityWaypoint> ba = EntityWaypoint::Builder().add(b, "z").add(a, "z").build();
    const std::shared_ptr<EntityWaypoint> justA = EntityWaypoint::Builder().add(a, "x").build();

    // The zones of the left side are looked for in the right. In {a, a} == {a, b} both lookups
    // find a; the other way round b is missing from {a, a}. The order of zones does not count, so
    // {a, b} equals {b, a}. The differing names x, y and z have no influence.
    EXPECT_TRUE(*aa == *ab);
    EXPECT_FALSE(*ab == *aa);
    EXPECT_TRUE(*ab == *ba);
    // The number of zones has to agree as well: {a} and {a, a} differ although a is found.
    EXPECT_FALSE(*justA == *aa);
    EXPECT_TRUE(*justA != *aa);
}

TEST_F(RouteRequestTest, SingleLocationOfALocationWaypointIsTheNearestAndTheFirstOnTies) {
    Waypoint::Builder builder;
    // West and east are both 3 away from the origin, so the tie is decided by the order of adding.
    // The far location goes in first, so taking the first entry without comparing distances would
    // give 50 instead of -3.
    const MercatorZone west(kProperty, 5, 51, -3, 0);
    const MercatorZone east(kProperty, 5, 51, 3, 0);
    const MercatorZone far(kProperty, 5, 51, 50, 0);
    const std::shared_ptr<Waypoint> stops =
        builder.addLocation(&far, "stops").addLocation(&west, "stops").addLocation(&east, "stops").build();

    const std::shared_ptr<Waypoint> tie = stops->getSingleLocationWaypoint(nodeAt(0, 0));
    ASSERT_NE(tie->getLocations(), nullptr);
    ASSERT_EQ(tie->getLocations()->size(), 1u);
    EXPECT_DOUBLE_EQ(tie->getLocations()->front().getX(), -3.0);
    EXPECT_EQ(tie->getName(), "stops");
    // The pick works on a new waypoint and leaves the original's three locations in place.
    EXPECT_EQ(stops->getLocations()->size(), 3u);

    const std::shared_ptr<Waypoint> one = stopAt(5, 1, 1, "one");
    // With a single location there is nothing to choose. The result is still a new waypoint, but
    // it shares the location list with the original, so an edit of that list reaches both.
    const std::shared_ptr<Waypoint> sameOne = one->getSingleLocationWaypoint(nodeAt(40, 40));
    EXPECT_NE(sameOne, one);
    EXPECT_EQ(sameOne->getLocations(), one->getLocations());

    // A null location leaves the location list itself null, not empty, while the name is still
    // taken. The pick must cope with that null list.
    const std::shared_ptr<Waypoint> empty = Waypoint::Builder().addLocation(nullptr, "nowhere").build();
    const std::shared_ptr<Waypoint> stillEmpty = empty->getSingleLocationWaypoint(nodeAt(0, 0));
    EXPECT_EQ(stillEmpty->getLocations(), nullptr);
    EXPECT_EQ(stillEmpty->getName(), "nowhere");
}

TEST_F(RouteRequestTest, EntityWaypointWithoutZonesGivesAnEmptyWaypointWithItsName) {
    const std::shared_ptr<Waypoint> none = EntityWaypoint::Builder().build();
    // The node carries entity 7, but there is no zone to match it and none to measure a distance
    // to. The result stays an entity waypoint instead of turning into null or another kind.
    const std::shared_ptr<Waypoint> result = none->getSingleLocationWaypoint(nodeAt(0, 0, 7));
    ASSERT_NE(dynamic_cast<EntityWaypoint*>(result.get()), nullptr);
    EXPECT_TRUE(result->getEntityZones().empty());
    EXPECT_EQ(result->getBuildingId(), -1);
}

TEST_F(RouteRequestTest, VectorBuilderTakesRawPointersWithoutFreeingAnyTwice) {
    Waypoint::VectorBuilder builder;
    // Nobody owns this object until the first add. From then on the list does, so the test must
    // not delete it.
    auto* raw = new WaypointImpl();
    const std::shared_ptr<Waypoint> built = stopAt(5);
    // Null is kept as an entry here, giving four elements, whereas the request builder drops null
    // stops. Code that walks such a list has to expect null entries.
    builder.add(raw).add(nullptr).add(raw).add(built.get());
    const WaypointListPtr list = builder.build();
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ(list->at(0).get(), raw);
    EXPECT_EQ(list->at(1), nullptr);
    // The second add of the same pointer and the add of a waypoint that lives in a shared pointer join
    // the existing owners (the sanitizer build would report a second free).
    EXPECT_EQ(list->at(2), list->at(0));
    EXPECT_EQ(list->at(3), built);
    // As with the waypoint builders, a second build() returns the same list object.
    EXPECT_EQ(builder.build(), list);
}

// ---- Destination optimisation

// The stop of `request` named `name`, or null.
std::shared_ptr<Waypoint> stopNamed(const RouteRequest& request, const std::string& name) {
    // Returns the request's own entry, not a clone, so itineraries made from it refer to the very
    // waypoints the request holds. The first match wins; the names within a test request are
    // distinct.
    for (const std::shared_ptr<Waypoint>& stop : *request.getDestinationWaypoints()) {
        if (stop->getName() == name) return stop;
    }
    return nullptr;
}

// Dereferences the list and its entries, so it suits only lists known to hold no null.
std::vector<std::string> stopNames(const WaypointListPtr& stops) {
    std::vector<std::string> names;
    for (const std::shared_ptr<Waypoint>& stop : *stops) names.push_back(stop->getName());
    return names;
}

// An itinerary visiting the waypoints in the given order, each at a node of its own.
Itinerary itineraryOf(const std::vector<std::shared_ptr<Waypoint>>& places) {
    // Node i lies at (i, 0), so no two places coincide. Each item keeps the waypoint pointer it
    // was given, which ties the itinerary to the stops of the request.
    Itinerary itinerary;
    for (size_t i = 0; i < places.size(); ++i) {
        itinerary.addItem(std::make_shared<Node>(nodeAt(static_cast<double>(i), 0.0)), places[i]);
    }
    return itinerary;
}

TEST_F(RouteRequestTest, DestinationOptimisationTakesTheItinerarysOrderAndLeavesEarlierCopiesAlone) {
    const std::shared_ptr<RouteRequest> request = optimisedAcrossTwoBuildings();
    // The host's object: a copy made before the routing works on the request.
    const RouteRequest host(*request);
    const WaypointListPtr hostList = host.getDestinationWaypoints();
    // Copies the vector of pointers. Comparing the list pointer alone would miss entries that were
    // swapped inside the shared list; this snapshot reveals it.
    const WaypointList hostEntries = *hostList;
    const std::shared_ptr<RouteOptions> hostOptions = host.getRouteOptions();
    const std::shared_ptr<RouteRequest> hostSub5 = host.getRouteRequestsByBuilding().get(5);
    ASSERT_NE(hostSub5, nullptr);
    const WaypointListPtr hostSub5List = hostSub5->getDestinationWaypoints();

    // An itinerary begins with the start, followed by the stops in visiting order: four places for
    // three stops.
    const Itinerary itinerary = itineraryOf({request->getStartWaypoint(), stopNamed(*request, "c"),
                                             stopNamed(*request, "b"), stopNamed(*request, "a")});
    EXPECT_EQ(request->shallowItineraryCheck(itinerary), RouteErrorType::NO_FAILURE);
    ASSERT_EQ(request->applyDestinationOptimization(itinerary), RouteErrorType::NO_FAILURE);

    EXPECT_EQ(stopNames(request->getDestinationWaypoints()), (std::vector<std::string>{"c", "b", "a"}));
    // The order is now settled, so the flag goes off. It is switched off in a new options object,
    // as the host's copy still holds the old one with the flag on.
    EXPECT_FALSE(request->getRouteOptions()->isRoutingOptimized);
    EXPECT_EQ(request->getStartWaypoint()->getName(), "start");
    // Fetched only now, because the request gets new sub-request objects: the ones that existed
    // before still belong to the host's copy and keep their old lists.
    const std::shared_ptr<RouteRequest> sub5 = request->getRouteRequestsByBuilding().get(5);
    const std::shared_ptr<RouteRequest> sub6 = request->getRouteRequestsByBuilding().get(6);
    ASSERT_NE(sub5, nullptr);
    ASSERT_NE(sub6, nullptr);
    // The sub-requests follow the overall order c, b, a: building 5 gets c then a, building 6 gets
    // b. Leaving them in the old order would make the parts contradict the whole.
    EXPECT_EQ(stopNames(sub5->getDestinationWaypoints()), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(stopNames(sub6->getDestinationWaypoints()), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(sub5->getRouteOptions()->isRoutingOptimized);
    EXPECT_FALSE(sub6->getRouteOptions()->isRoutingOptimized);

    // The copy keeps its list object, its entries, its options and its sub-requests as they were.
    EXPECT_EQ(host.getDestinationWaypoints(), hostList);
    EXPECT_EQ(*hostList, hostEntries);
    EXPECT_EQ(stopNames(hostList), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(host.getRouteOptions(), hostOptions);
    EXPECT_TRUE(hostOptions->isRoutingOptimized);
    EXPECT_EQ(host.getRouteRequestsByBuilding().get(5), hostSub5);
    EXPECT_EQ(hostSub5->getDestinationWaypoints(), hostSub5List);
    EXPECT_EQ(stopNames(hostSub5List), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(hostSub5->getRouteOptions()->isRoutingOptimized);
}

TEST_F(RouteRequestTest, DestinationOptimisationFromTheUsersPositionTakesTheItinerarysStart) {
    const std::shared_ptr<RouteRequest> request = RouteRequest::Builder()
                                                      .addDestinationWaypoint(stopAt(5, 1, 1, "a").get())
                                                      .addDestinationWaypoint(stopAt(5, 3, 3, "b").get())
                                                      .build();
    ASSERT_EQ(request->getStartWaypoint(), nullptr);
    // Plays the user's position: no name, and coordinates (7, 8) that no stop has, so the check
    // below can recognise it as the new start.
    const std::shared_ptr<Waypoint> user = stopAt(5, 7, 8, "");
    // The request has no start to compare with, so the first place is taken as the start and only
    // the remaining two are matched against the stops.
    const Itinerary itinerary = itineraryOf({user, stopNamed(*request, "b"), stopNamed(*request, "a")});
    ASSERT_EQ(request->applyDestinationOptimization(itinerary), RouteErrorType::NO_FAILURE);
    ASSERT_NE(request->getStartWaypoint(), nullptr);
    EXPECT_NE(request->getStartWaypoint(), user);  // a clone
    EXPECT_EQ(request->getStartWaypoint()->getLocations()->at(0).getX(), 7.0);
    EXPECT_EQ(stopNames(request->getDestinationWaypoints()), (std::vector<std::string>{"b", "a"}));
}

TEST_F(RouteRequestTest, ItinerariesThatDoNotFitTheStopsAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> places;  // "start", a stop's name, or "x" for a stranger
        RouteErrorType shallow;
    };
    // With a start and three stops, an itinerary must have four places. The first three rows have
    // three, none and five and already fail the shallow check. The last has four, so it gets past
    // that check, and only applying it uncovers the stranger.
    const Case cases[] = {
        {"the start is missing", {"c", "b", "a"}, RouteErrorType::MISCELLANEOUS},
        {"nothing", {}, RouteErrorType::MISCELLANEOUS},
        {"one place too many", {"start", "a", "b", "c", "c"}, RouteErrorType::MISCELLANEOUS},
        // The stops are matched from the last: c and b match before a is missed.
        {"a stranger instead of the first stop", {"start", "x", "b", "c"}, RouteErrorType::NO_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<RouteRequest> request = optimisedAcrossTwoBuildings();
        // Shares the list and the options with the request, so a half-finished change to either
        // would show in both.
        const RouteRequest host(*request);
        const WaypointListPtr list = request->getDestinationWaypoints();
        const std::shared_ptr<RouteOptions> options = request->getRouteOptions();
        std::vector<std::shared_ptr<Waypoint>> places;
        for (const std::string& name : c.places) {
            // The stranger is a new waypoint that the request does not hold; the other names
            // resolve to the request's own start and stops.
            places.push_back(name == "start" ? request->getStartWaypoint()
                             : name == "x"   ? stopAt(5, 4, 4, "x")
                                             : stopNamed(*request, name));
        }
        const Itinerary itinerary = itineraryOf(places);
        EXPECT_EQ(request->shallowItineraryCheck(itinerary), c.shallow);
        EXPECT_EQ(request->applyDestinationOptimization(itinerary), RouteErrorType::MISCELLANEOUS);
        for (const RouteRequest* r : std::vector<const RouteRequest*>{request.get(), &host}) {
            // After a refusal the request must still hold the same objects, not equal
            // replacements, and so must the copy.
            EXPECT_EQ(r->getDestinationWaypoints(), list);
            EXPECT_EQ(r->getRouteOptions(), options);
        }
        // Guards the contents as well: the last row fails only after c and b have matched, so
        // writing results into the list while matching would leave it partly changed.
        EXPECT_EQ(stopNames(list), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_TRUE(options->isRoutingOptimized);
        EXPECT_EQ(stopNames(request->getRouteRequestsByBuilding().get(5)->getDestinationWaypoints()),
                  (std::vector<std::string>{"a", "c"}));
    }
    // A request without a destination list fits no itinerary.
    InitRouteRequest buildingLevel(kProperty, 5, RouteOptions());
    // One place would be the right number if a missing list counted as zero stops. The null list
    // must still be refused, and the attempt must not create a list.
    const Itinerary startOnly = itineraryOf({stopAt(5, 0, 0, "start")});
    EXPECT_EQ(buildingLevel.shallowItineraryCheck(startOnly), RouteErrorType::MISCELLANEOUS);
    EXPECT_EQ(buildingLevel.applyDestinationOptimization(startOnly), RouteErrorType::MISCELLANEOUS);
    EXPECT_EQ(buildingLevel.getDestinationWaypoints(), nullptr);
}

// ---- On the standard venue's map data

class RouteRequestMapDataTest : public RouteRequestTest {
  protected:
    void SetUp() override {
        // The base reset runs first, so the venue is installed onto state that is already reset.
        // The venue object must exist before installVenueBuilding dereferences it.
        RouteRequestTest::SetUp();
        venue_ = TestSupport::standardVenue();
        // Route building reads the building's parameters too.
        TestSupport::installVenueBuilding(*venue_, StandardVenue::kBuilding1)
            ->setBuildingParams(
                std::make_shared<BuildingParams>(venue_->buildingParams(StandardVenue::kBuilding1)));
    }

    // A fixture member, so it exists before SetUp and outlasts TearDown. Being declared before
    // venue_, it is also destroyed after it.
    TestSupport::ScopedMapData mapData_;
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(RouteRequestMapDataTest, SingleLocationOfAnEntityWaypointPrefersTheNodesEntityOverTheNearest) {
    // An entity zone is given by ids alone, without coordinates. Its position has to come from the
    // installed building, which is why this test needs the map data fixture.
    const EntityZone room(kProperty, StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                          StandardVenue::b1Entity(0, StandardVenue::kB1Room));
    const EntityZone store(kProperty, StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                           StandardVenue::b1Entity(0, StandardVenue::kB1Store));
    const std::shared_ptr<Waypoint> both =
        EntityWaypoint::Builder().add(room, "shops").add(store, "shops").build();
    ASSERT_EQ(both->getLocations()->size(), 2u);

    struct Case {
        const char* name;
        double x;
        double y;
        int nodeEntity;
        int expectedEntity;
    };
    // The first row sets the two rules against each other: at (16, 16) the room is nearer, but the
    // node carries the store's entity id, so the store wins. The other rows use id 0, which
    // matches neither, and distance decides: (29, 16) gives the store, (15, 15) the room.
    const Case cases[] = {
        {"the node's entity wins although the room is nearer", 16, 16, store.getEntityId(),
         store.getEntityId()},
        {"no entity matches: the nearest zone", 29, 16, 0, store.getEntityId()},
        {"no entity matches: the first zone near the room", 15, 15, 0, room.getEntityId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Waypoint> single =
            both->getSingleLocationWaypoint(nodeAt(c.x, c.y, c.nodeEntity));
        ASSERT_EQ(single->getEntityZones().size(), 1u);
        EXPECT_EQ(single->getEntityZones().front().getEntityId(), c.expectedEntity);
        EXPECT_EQ(single->getName(), "shops");
    }
    // The pick returns a new waypoint; the original must still offer both zones for the next node.
    EXPECT_EQ(both->getEntityZones().size(), 2u);
}

TEST_F(RouteRequestMapDataTest, StartFromEntranceOffersEveryEntranceOfTheFirstStopsBuilding) {
    auto options = std::make_shared<RouteOptions>();
    const std::shared_ptr<RouteRequest> request =
        RouteRequest::Builder()
            .setRouteOptions(options)
            .addDestinationWaypoint(stopAt(StandardVenue::kBuilding1, 20, 25).get())
            .build();
    // Precondition for the check further down: without a start the builder has set the flag, so a
    // false later on can only come from setStartFromEntrance.
    ASSERT_TRUE(options->isFromCurrentLocation);
    request->setStartFromEntrance();

    const std::shared_ptr<Waypoint> start = request->getStartWaypoint();
    ASSERT_NE(start, nullptr);
    // The building is taken from the first stop, and its data yields one entrance, as an entity
    // zone on floor 0.
    ASSERT_EQ(start->getEntityZones().size(), 1u);
    EXPECT_EQ(start->getEntityZones().front(),
              EntityZone(kProperty, StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                         StandardVenue::kB1Entrance));
    EXPECT_EQ(start->getName(), "");
    // The route no longer begins at the user, so the flag must go off. It is cleared in the
    // caller's own options object.
    EXPECT_FALSE(options->isFromCurrentLocation);

    // A building without data leaves the request as it is.
    const std::shared_ptr<RouteRequest> elsewhere =
        RouteRequest::Builder().addDestinationWaypoint(stopAt(9).get()).build();
    elsewhere->setStartFromEntrance();
    EXPECT_EQ(elsewhere->getStartWaypoint(), nullptr);
    EXPECT_TRUE(elsewhere->getRouteOptions()->isFromCurrentLocation);
}

// Stops at the room and the store of building 1's floor 0, and routes along the corridor to their doors.
class ReorderDestinationsTest : public RouteRequestMapDataTest {
  protected:
    // The last node of a route decides which stop it reaches, so these two doors stand for "the
    // room" and "the store" in the cases below.
    static constexpr int kRoomDoor = StandardVenue::b1Node(0, 7);
    static constexpr int kStoreDoor = StandardVenue::b1Node(0, 8);

    // An entity stop can be matched to the one route that ends at its door. Location stops do not
    // discriminate between routes, as a later test shows.
    static std::shared_ptr<Waypoint> entityStop(int element, const std::string& name) {
        return EntityWaypoint::Builder()
            .add(kProperty, StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                 StandardVenue::b1Entity(0, element), name)
            .build();
    }

    static Route routeTo(int doorNode, bool intermediate = false) {
        Route route({StandardVenue::b1Node(0, 1), StandardVenue::b1Node(0, 2), doorNode},
                    StandardVenue::kBuilding1, kProperty, false, intermediate);
        // EXPECT and not ASSERT, since GoogleTest's fatal assertions work only in functions that
        // return void. A failure here points to broken venue data and not to the reordering.
        EXPECT_TRUE(route.isSuccessful());
        return route;
    }

    static RouteResponse responseOf(std::vector<Route> routes) {
        RouteResponse response;
        response.setRoutes(std::move(routes));
        return response;
    }

    static std::vector<std::string> namesOf(const WaypointListPtr& stops) {
        std::vector<std::string> names;
        for (const std::shared_ptr<Waypoint>& stop : *stops) {
            // A hole left in a reordered list appears as "null" in the failure message instead of
            // crashing the test.
            names.push_back(stop ? stop->getName() : "null");
        }
        return names;
    }

    // A request from the user's position for the store, then the room, with the routes optimised.
    std::shared_ptr<RouteRequest> storeThenRoom(int userBuilding) {
        // Decides the shape of the request: building 1 gives a request with that building id,
        // another building gives id -1 and a sub-request. It has to be set before build().
        Current::building_id = userBuilding;
        return RouteRequest::Builder()
            .setRouteOptions(std::make_shared<RouteOptions>(true, true))
            .addDestinationWaypoint(entityStop(StandardVenue::kB1Store, "store").get())
            .addDestinationWaypoint(entityStop(StandardVenue::kB1Room, "room").get())
            .build();
    }
};

TEST_F(ReorderDestinationsTest, StopsTakeTheOrderOfTheRoutesThatReachEachOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> routes;  // (door node, intermediate)
        std::vector<std::string> expected;
        bool optimisedAfter;
    };
    // The new order is taken only if each stop is reached by exactly one final route. Routes to
    // the room and then the store turn store, room into room, store. A missing route, an
    // intermediate one, or two routes to the same door leave both order and flag alone. In the
    // second row the order does not change, so the cleared flag is the only sign that the routes
    // were accepted.
    const Case cases[] = {
        {"room first, then the store", {{kRoomDoor, false}, {kStoreDoor, false}}, {"room", "store"}, false},
        {"the given order", {{kStoreDoor, false}, {kRoomDoor, false}}, {"store", "room"}, false},
        {"a stop not reached", {{kRoomDoor, false}}, {"store", "room"}, true},
        {"an intermediate route does not count",
         {{kRoomDoor, true}, {kStoreDoor, false}},
         {"store", "room"},
         true},
        {"a stop reached twice",
         {{kRoomDoor, false}, {kRoomDoor, false}, {kStoreDoor, false}},
         {"store", "room"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RouteRequest> request = storeThenRoom(StandardVenue::kBuilding1);
        // Makes sure the row tests the unsplit path; a split request is covered separately below.
        ASSERT_EQ(request->getBuildingId(), StandardVenue::kBuilding1);
        std::vector<Route> routes;
        for (const auto& [door, intermediate] : c.routes) {
            routes.push_back(routeTo(door, intermediate));
        }
        request->reorderDestinations(responseOf(routes));
        EXPECT_EQ(namesOf(request->getDestinationWaypoints()), c.expected);
        EXPECT_EQ(request->getRouteOptions()->isRoutingOptimized, c.optimisedAfter);
    }
}

TEST_F(ReorderDestinationsTest, LocationStopsMatchEveryRouteSoTwoRoutesLeaveTheOrder) {
    Current::building_id = StandardVenue::kBuilding1;
    const std::shared_ptr<RouteRequest> request =
        RouteRequest::Builder()
            .setRouteOptions(std::make_shared<RouteOptions>(true, true))
            .addDestinationWaypoint(stopAt(StandardVenue::kBuilding1, 28, 21, "first").get())
            .addDestinationWaypoint(stopAt(StandardVenue::kBuilding1, 17, 21, "second").get())
            .build();
    // Both routes count for both stops, so each stop is reached twice instead of once. The given
    // order therefore stays, and the flag stays on to show that nothing was settled.
    request->reorderDestinations(responseOf({routeTo(kRoomDoor), routeTo(kStoreDoor)}));
    EXPECT_EQ(namesOf(request->getDestinationWaypoints()), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(request->getRouteOptions()->isRoutingOptimized);
}

// The user is in another building, so the request is split into one sub-request that is a copy sharing
// the request's list: reordering must neither empty that list nor change the list of a copy.
TEST_F(ReorderDestinationsTest,
       ARequestAcrossBuildingsReordersItselfAndItsSubRequestsWithoutEmptyingSharedLists) {
    const std::shared_ptr<RouteRequest> request = storeThenRoom(7);
    ASSERT_EQ(request->getBuildingId(), -1);
    const std::shared_ptr<RouteRequest> subRequest = request->getRouteRequestsByBuilding().get(1);
    ASSERT_NE(subRequest, nullptr);
    // The precondition that makes this case hard: request and sub-request point to one list, so
    // whichever is reordered first must not take away the entries the other still has to read.
    ASSERT_EQ(subRequest->getDestinationWaypoints(), request->getDestinationWaypoints());
    // A third holder of the same list, standing for a caller who kept a copy before the routing
    // began.
    const RouteRequest callersCopy(*request);
    const WaypointListPtr callersList = callersCopy.getDestinationWaypoints();

    request->reorderDestinations(responseOf({routeTo(kRoomDoor), routeTo(kStoreDoor)}));

    EXPECT_EQ(namesOf(request->getDestinationWaypoints()), (std::vector<std::string>{"room", "store"}));
    // This sub-request was fetched before the reordering, so the existing object is updated here.
    // That differs from applyDestinationOptimization, which leaves old sub-request objects alone
    // and puts new ones in the request.
    EXPECT_EQ(namesOf(subRequest->getDestinationWaypoints()), (std::vector<std::string>{"room", "store"}));
    // The caller's copy keeps both its list object and the order store, room; the request must
    // therefore have received a new list instead of having the shared one rearranged.
    EXPECT_EQ(callersCopy.getDestinationWaypoints(), callersList);
    EXPECT_EQ(namesOf(callersList), (std::vector<std::string>{"store", "room"}));
    EXPECT_FALSE(request->getRouteOptions()->isRoutingOptimized);
}

TEST_F(ReorderDestinationsTest, AStopThatItsBuildingsSubRequestNoLongerHoldsIsDropped) {
    Current::building_id = StandardVenue::kBuilding1;
    const std::shared_ptr<RouteRequest> request =
        RouteRequest::Builder()
            .setStartWaypoint(stopAt(StandardVenue::kBuilding1, 12, 25, "start").get())
            .addDestinationWaypoint(entityStop(StandardVenue::kB1Store, "store").get())
            .addDestinationWaypoint(entityStop(StandardVenue::kB1Room, "room").get())
            .addDestinationWaypoint(EntityWaypoint::Builder()
                                        .add(kProperty, StandardVenue::kBuilding2, StandardVenue::kB2Floor0,
                                             StandardVenue::b2Entity(0, 4), "annex store")
                                        .build()
                                        .get())
            .build();
    // Stops in buildings 1 and 2 give a split request, so the new overall order is put together
    // from the sub-requests' lists.
    ASSERT_EQ(request->getBuildingId(), -1);
    const std::shared_ptr<RouteRequest> inAtrium = request->getRouteRequestsByBuilding().get(1);
    ASSERT_NE(inAtrium, nullptr);
    // Building 1's sub-request lost the store (as an earlier step of the routing manager may leave it).
    WaypointListPtr atriumStops = std::make_shared<WaypointList>(*inAtrium->getDestinationWaypoints());
    atriumStops->erase(atriumStops->begin());
    inAtrium->setDestinationWaypoints(atriumStops);
    const WaypointListPtr before = request->getDestinationWaypoints();

    request->reorderDestinations(responseOf({routeTo(kRoomDoor)}));

    // The store is dropped (the annex store takes its place); one route for three stops leaves the order.
    EXPECT_EQ(namesOf(request->getDestinationWaypoints()), (std::vector<std::string>{"annex store", "room"}));
    // The earlier list still has its three stops in the given order, so the shorter result went
    // into a new list.
    EXPECT_EQ(namesOf(before), (std::vector<std::string>{"store", "room", "annex store"}));
}

}  // namespace
}  // namespace VelnoraCpp
