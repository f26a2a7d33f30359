// A new route from where the user left the route to the request's destination, the failures that keep
// navigation going, and the later legs of the current response that the new one keeps.
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-routing/RouteRecalculation.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteErrorType.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/Waypoint.h"
#include "tests/engine/map-routing/recalc/RecalcTestSupport.h"

namespace VelnoraCpp {
namespace {

// Cast from the number, so expectFailure pins the numeric value: if the failure type is
// renumbered, every failure check here breaks.
constexpr RouteErrorType kRecalculationError = static_cast<RouteErrorType>(5);

class RouteRecalculationGeneralTest : public TestSupport::RecalcVenueFixture {
  protected:
    // The base class goes first because it resets the routing state and installs both buildings;
    // the distance maps are initialised for a property that must already be in place.
    void SetUp() override {
        RecalcVenueFixture::SetUp();
        RoutingHelper::initDistanceMaps(kProperty, maps_);
    }

    // A request to the entity of building 81 that holds the node at (x, y) of floor `floorNumber`.
    std::shared_ptr<RouteRequest> requestTo(int floorNumber, double x, double y) const {
        // The node only serves to find its entity. The stop is the entity as a whole, so where an
        // entity has several nodes the recalculation chooses among them: requestTo(2, 80, 40) asks
        // for the gallery, not for the node at (80, 40).
        const std::shared_ptr<Node> target = building_->getNode(node(floorNumber, x, y));
        EXPECT_NE(target, nullptr);
        const std::shared_ptr<Entity> entity = building_->getEntity(target->getEntityId());
        EXPECT_NE(entity, nullptr);
        // The vector builder takes a raw pointer, so the stop is held in a local that stays alive
        // through build().
        const std::shared_ptr<Waypoint> stop = EntityWaypoint::Builder().add(*entity, "stop").build();
        return std::make_shared<InitRouteRequest>(Waypoint::VectorBuilder().add(stop.get()).build());
    }
    // The kiosk has a single node, which fixes the end of the route: tests can expect exactly
    // (105, 40).
    std::shared_ptr<RouteRequest> requestToKiosk() const { return requestTo(2, 105, 40); }

    // Each call makes its own RouteRecalculation; what the calls share through the fixture is the
    // manager and maps_. The defaults stand for no excluded nodes and no current legs to keep.
    std::shared_ptr<RouteResponse> recalculate(const RouteRequest& request, const MercatorZone& user,
                                               const RoutingCommon::NodeBlacklistPtr& blacklist = nullptr,
                                               const RouteResponse& current = RouteResponse()) {
        return RouteRecalculation(&manager())
            .recalculateRouteGeneral(user, request, current, maps_, blacklist);
    }

    // The blacklist maps a building id to a set of node ids, so an id is excluded only under the
    // building it is filed for.
    static RoutingCommon::NodeBlacklistPtr blacklistOf(int building, const std::vector<int32_t>& nodeIds) {
        auto ids = std::make_shared<HashSet<int32_t>>();
        for (const int32_t id : nodeIds) ids->insert(id);
        auto blacklist = std::make_shared<RoutingCommon::NodeBlacklist>();
        blacklist->set(building, ids);
        return blacklist;
    }

    // A failed ASSERT leaves only this helper, and the calling test goes on to its next case. The
    // error text must match exactly, and a failed response must carry no routes.
    static void expectFailure(const std::shared_ptr<RouteResponse>& response, const std::string& error) {
        ASSERT_NE(response, nullptr);
        EXPECT_FALSE(response->isSuccessful());
        EXPECT_EQ(response->getError(), error);
        EXPECT_EQ(response->getErrorType(), kRecalculationError);
        EXPECT_TRUE(response->getRoutes().empty());
    }

    // Passed by reference to each recalculation. GoogleTest creates a new fixture object for each
    // test, so nothing cached here passes from one test to another.
    ThreadSafeDistanceMaps maps_;
};

// The user at (21, -1) is about 1.4 map metres from the node (20, 0) and about 9.1 from (30, 0),
// so the route starts at (20, 0).
TEST_F(RouteRecalculationGeneralTest, TheNewRouteRunsFromTheNodeNearestTheUserToTheDestination) {
    const std::shared_ptr<RouteResponse> response = recalculate(*requestToKiosk(), at(kFloor1, 21.0, -1.0));
    ASSERT_NE(response, nullptr);
    ASSERT_TRUE(response->isSuccessful()) << response->getError();
    ASSERT_EQ(response->getRoutes().size(), 1u);
    const Route& route = response->getRoutes().front();
    EXPECT_EQ(route.getStartNodeId(), node(1, 20, 0));
    EXPECT_EQ(route.getDestinationNodeId(), node(2, 105, 40));
    // One segment for each floor: the corridor and branch up to the stairs, then the gallery into
    // the kiosk.
    EXPECT_EQ(route.getSegments().size(), 2u);
}

TEST_F(RouteRecalculationGeneralTest, EachMissingPieceGivesItsError) {
    const MercatorZone user = at(kFloor1, 21.0, -1.0);
    const std::shared_ptr<RouteRequest> kiosk = requestToKiosk();
    {
        SCOPED_TRACE("the user's nearest node is blacklisted");
        // The neighbours (10, 0) and (30, 0) are still allowed, yet the call fails: a blacklisted
        // nearest node is not replaced by the next one.
        expectFailure(recalculate(*kiosk, user, blacklistOf(kBuilding, {node(1, 20, 0)})),
                      "Error finding nearest node to user");
    }
    {
        SCOPED_TRACE("a user position that is not a number");
        expectFailure(recalculate(*kiosk, at(kFloor1, std::nan(""), 0.0)),
                      "Error finding nearest node to user");
    }
    {
        SCOPED_TRACE("a request without destinations");
        expectFailure(recalculate(InitRouteRequest(kProperty, kBuilding, RouteOptions()), user),
                      "Error accessing destination");
    }
    {
        SCOPED_TRACE("every destination node is blacklisted");
        // The start stays usable here, so the error comes from the destination. One id is enough,
        // as the kiosk has no other node.
        expectFailure(recalculate(*kiosk, user, blacklistOf(kBuilding, {node(2, 105, 40)})),
                      "Error finding nearest node to destination");
    }
    {
        SCOPED_TRACE("no provider");
        // Calls the engine directly, because the recalculate helper passes the fixture's manager.
        expectFailure(RouteRecalculation(nullptr).recalculateRouteGeneral(user, *kiosk, RouteResponse(),
                                                                          maps_, nullptr),
                      "Do not have property data deserialized before routing.");
    }
    {
        SCOPED_TRACE("a property without data");
        // The fixture installs no property 99, while the user stands in property 8, which has
        // data. The error therefore depends on the property the request names, not on the user's.
        const std::shared_ptr<Waypoint> elsewhere =
            EntityWaypoint::Builder().add(99, 991, 9911, 5, "far").build();
        const InitRouteRequest request(Waypoint::VectorBuilder().add(elsewhere.get()).build());
        expectFailure(recalculate(request, user), "Do not have property data deserialized before routing.");
    }
}

TEST_F(RouteRecalculationGeneralTest, ADestinationPickerThatFindsNothingFailsInsteadOfAnsweringWithNoRoute) {
    // The gallery has five nodes upstairs. Without building parameters no straight-line estimate across
    // floors exists, so the picker finds no node; searching with the start alone would answer success
    // without routes, which navigation would take for arrival.
    const std::shared_ptr<RouteRequest> gallery = requestTo(2, 80, 40);
    const MercatorZone user = at(kFloor1, 21.0, -1.0);
    // Keeps the parameters alive so that the same object can be put back. The recalculation reads
    // this very building, so both changes take effect at the next call.
    const std::shared_ptr<BuildingParams> params = building_->getBuildingParams();
    building_->setBuildingParams(nullptr);
    expectFailure(recalculate(*gallery, user), "Error finding nearest node to destination");

    // With the parameters back the picker chooses one and the recalculation succeeds.
    building_->setBuildingParams(params);
    const std::shared_ptr<RouteResponse> response = recalculate(*gallery, user);
    ASSERT_TRUE(response->isSuccessful()) << response->getError();
    ASSERT_EQ(response->getRoutes().size(), 1u);
    // The end is the gallery node nearest the user in a straight line, not the (80, 40) used to
    // name the gallery: from (21, -1) it is about 56.6 map metres to (60, 40) and 63.9 to (70,
    // 40).
    EXPECT_EQ(response->getRoutes().front().getDestinationNodeId(), node(2, 60, 40));
}

TEST_F(RouteRecalculationGeneralTest, LaterLegsIntoOtherBuildingsAreKeptAfterTheNewRoute) {
    // The route with both flags true is the intermediate one of the case names; the other three
    // pass false.
    const Route a(nodes(1, {{0, 0}, {10, 0}, {20, 0}}), kBuilding, kProperty, true, true);
    const Route b(nodes(1, {{20, 0}, {30, 0}, {40, 0}}), kBuilding, kProperty, false, false);
    const Route cOther(nodes(1, {{170, 0}, {200, 0}, {230, 0}}, kOtherBuilding), kOtherBuilding, kProperty,
                       false, false);
    const Route cSame(nodes(2, {{70, 40}, {80, 40}, {90, 40}}), kBuilding, kProperty, false, false);
    // A route reports a bad node list through isSuccessful, so this rules out a leg being dropped
    // below merely because it was malformed.
    for (const Route* route : {&a, &b, &cOther, &cSame}) ASSERT_TRUE(route->isSuccessful());
    ASSERT_EQ(cOther.getBuildingId(), kOtherBuilding);

    struct Case {
        const char* name;
        std::vector<Route> current;
        std::vector<int32_t> expectedBuildings;
    };
    // The new route stands in for A and B. With {a, b, cOther} the buildings become 81, 82; with
    // {a, b, cSame} the last leg is in 81 like B, and only the new route remains.
    const Case cases[] = {
        {"A intermediate, B, C in another building: C kept", {a, b, cOther}, {kBuilding, kOtherBuilding}},
        {"A intermediate, B, C in B's building: C dropped", {a, b, cSame}, {kBuilding}},
        {"every route intermediate: nothing kept", {a, a}, {kBuilding}},
        {"no current routes", {}, {kBuilding}},
    };
    const std::shared_ptr<RouteRequest> kiosk = requestToKiosk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteResponse current;
        current.setRoutes(c.current);
        const std::shared_ptr<RouteResponse> response =
            recalculate(*kiosk, at(kFloor1, 21.0, -1.0), nullptr, current);
        ASSERT_TRUE(response->isSuccessful()) << response->getError();
        EXPECT_EQ(response->getErrorType(), RouteErrorType::NO_FAILURE);
        std::vector<int32_t> buildings;
        for (const Route& route : response->getRoutes()) buildings.push_back(route.getBuildingId());
        EXPECT_EQ(buildings, c.expectedBuildings);
        // The new route comes first and ends at the kiosk, whereas B ended at (40, 0).
        EXPECT_EQ(response->getRoutes().front().getDestinationNodeId(), node(2, 105, 40));
    }
}

TEST_F(RouteRecalculationGeneralTest, RecalculationsOnSeveralThreadsShareTheCachesAndAgree) {
    const std::shared_ptr<RouteRequest> kiosk = requestToKiosk();
    const MercatorZone user = at(kFloor1, 21.0, -1.0);
    // A run on one thread gives the start node that the parallel runs must reproduce.
    const std::shared_ptr<RouteResponse> alone = recalculate(*kiosk, user);
    ASSERT_TRUE(alone->isSuccessful());
    const int32_t start = alone->getRoutes().front().getStartNodeId();

    constexpr int kThreads = 4;
    // Sized before the threads start, so each thread writes only its own element and the vector
    // never reallocates under them.
    std::vector<std::shared_ptr<RouteResponse>> responses(kThreads);
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The index is captured by value because the loop changes it while threads run; the
            // rest is captured by reference and outlives the joins.
            threads.emplace_back([&, t] { responses[t] = recalculate(*kiosk, user); });
        }
        // Joining must come before the vector of threads is destroyed, since destroying a joinable
        // std::thread terminates the program. It also makes the responses visible to the checks
        // below, which run on the test's own thread.
        for (std::thread& thread : threads) thread.join();
    }
    for (const std::shared_ptr<RouteResponse>& response : responses) {
        ASSERT_NE(response, nullptr);
        ASSERT_TRUE(response->isSuccessful()) << response->getError();
        ASSERT_EQ(response->getRoutes().size(), 1u);
        EXPECT_EQ(response->getRoutes().front().getStartNodeId(), start);
        EXPECT_EQ(response->getRoutes().front().getDestinationNodeId(), node(2, 105, 40));
    }
}

}  // namespace
}  // namespace VelnoraCpp
