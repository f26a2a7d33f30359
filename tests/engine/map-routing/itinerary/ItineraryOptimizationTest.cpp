// The node choice of itineraries over the standard venue's building 1, floor 0: candidate nodes of
// waypoints, the start step, the in-order and optimised strategies and the straight-line shortlist.
#include "engine/map-routing/ItineraryOptimization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/EntranceExitType.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/Waypoint.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kF0 = StandardVenue::kB1Floor0;
// A third building whose only entrance is a secondary one, with a property node of its own outline.
constexpr int kKiosk = 3;

// Elements of building 1, floor 0, and their door (or only) nodes.
constexpr int kRoom = StandardVenue::b1Entity(0, StandardVenue::kB1Room);              // node 10007 (17,21)
constexpr int kStore = StandardVenue::b1Entity(0, StandardVenue::kB1Store);            // node 10008 (28,21)
constexpr int kNorthStore = StandardVenue::b1Entity(0, StandardVenue::kB1NorthStore);  // 10009 (18,29)
constexpr int kWashroom = StandardVenue::b1Entity(0, StandardVenue::kB1Washroom);      // 10010 (27,29)
constexpr int kBench = StandardVenue::b1Entity(0, StandardVenue::kB1Bench);            // no node
constexpr int kStairs = StandardVenue::b1Entity(0, StandardVenue::kB1Stairs);          // 10011 (37,13)
constexpr int kElevator = StandardVenue::b1Entity(0, StandardVenue::kB1Elevator);      // 10012 (47,13)
constexpr int kEscalator = StandardVenue::b1Entity(0, StandardVenue::kB1Escalator);    // 10013 (42,19)
constexpr int kEntrance = StandardVenue::kB1Entrance;                                  // 10014 (10.5,25)

constexpr int node(int k) { return StandardVenue::b1Node(0, k); }

std::vector<int> idsOf(const std::vector<std::shared_ptr<Node>>& nodes) {
    std::vector<int> ids;
    for (const std::shared_ptr<Node>& n : nodes) ids.push_back(n ? n->getNodeId() : 0);
    return ids;
}

std::vector<std::string> namesOf(const Itinerary& itinerary) {
    std::vector<std::string> names;
    for (const std::shared_ptr<Waypoint>& waypoint : itinerary.getDestinationsInOrder()) {
        names.push_back(waypoint->getName());
    }
    return names;
}

// An entity waypoint over the given entities of building 1, floor 0.
std::shared_ptr<Waypoint> entities(const std::vector<int>& entityIds, const std::string& name) {
    EntityWaypoint::Builder builder;
    for (const int entityId : entityIds) builder.add(kP, kB1, kF0, entityId, name);
    return builder.build();
}

MercatorZone atB1F0(double x, double y) { return MercatorZone(kP, kB1, kF0, x, y); }

class ItineraryOptimizationTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        venue_ = TestSupport::standardVenue();
        // A closet without a door in the open space east of the escalator: a point inside it sees no
        // node and lies in no entity with nodes.
        venue_->building(kB1).floor(0).room(TestSupport::rect(44.5, 16.5, 49.5, 21.5), "closet");
        TestSupport::BuildingBuilder& kiosk = venue_->building(kKiosk);
        kiosk.name("Kiosk").outline(TestSupport::rect(60.0, 40.0, 70.0, 50.0));
        kiosk.floor(0).pathway(TestSupport::rect(61.0, 44.0, 69.0, 46.0), {{62.0, 45.0}, {68.0, 45.0}});
        kiosk.entrance(0, TestSupport::rect(60.0, 44.0, 61.0, 46.0), {60.5, 45.0}, {58.0, 45.0}, "Kiosk Door",
                       SECONDARY_ENTRANCE);
        kioskOwnNode_ = venue_->addPropertyNode({65.0, 52.0}, kiosk.outlineEntityId(), false);
        kioskOutline_ = kiosk.outlineEntityId();

        TestSupport::installVenueBuilding(*venue_, kKiosk);
        building_ = TestSupport::installVenueBuilding(*venue_, kB1);
        ASSERT_NE(building_, nullptr);
        building_->setBuildingParams(std::make_shared<BuildingParams>(venue_->buildingParams(kB1)));
    }

    void TearDown() override {
        RoutingCommon::resetForTesting();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    std::shared_ptr<Node> b1Node(int id) const { return building_->getNode(id); }

    static std::shared_ptr<RouteRequest> request(const std::shared_ptr<Waypoint>& start,
                                                 const std::vector<std::shared_ptr<Waypoint>>& stops,
                                                 bool optimized) {
        auto options = std::make_shared<RouteOptions>();
        options->isRoutingOptimized = optimized;
        RouteRequest::Builder builder;
        builder.setRouteOptions(options).setStartWaypoint(start.get());
        for (const std::shared_ptr<Waypoint>& stop : stops) builder.addDestinationWaypoint(stop.get());
        return builder.build();
    }

    static RoutingCommon::NodeBlacklistPtr blocking(std::initializer_list<int> nodeIds) {
        auto blacklist = std::make_shared<RoutingCommon::NodeBlacklist>();
        auto ids = std::make_shared<HashSet<int32_t>>();
        for (const int id : nodeIds) ids->insert(id);
        blacklist->set(kB1, ids);
        return blacklist;
    }

    ItineraryOptimization::Result run(bool optimized, const RouteRequest& request,
                                      const std::shared_ptr<const IPosition>& position,
                                      const RoutingCommon::NodeBlacklistPtr& blacklist) {
        ItineraryOptimization optimization(MapDataManager::getInstance());
        return optimized ? optimization.getOptimizedNodeItineraryGeneral(request, position, maps_, blacklist)
                         : optimization.getNodeItineraryGeneral(request, position, maps_, blacklist);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::shared_ptr<TestSupport::TestBuildingDataUI> building_;
    ThreadSafeDistanceMaps maps_;
    int kioskOwnNode_ = 0;
    int kioskOutline_ = 0;
};

// ---- Candidate nodes

TEST_F(ItineraryOptimizationTest, ALaterLocationWithoutANodeInSightAddsNothingOnceOneWasFound) {
    const MercatorZone corridor = atB1F0(12.0, 25.0);
    const MercatorZone closet = atB1F0(47.0, 19.0);
    // What the venue is meant to give: no node in sight of the closet, one without sight.
    ASSERT_EQ(RoutingHelper::getNearestNode(closet, true), nullptr);
    const std::shared_ptr<Node> outOfSight = RoutingHelper::getNearestNode(closet, false);
    ASSERT_NE(outOfSight, nullptr);

    ItineraryOptimization optimization(MapDataManager::getInstance());
    const std::shared_ptr<Waypoint> both =
        Waypoint::Builder().addLocation(&corridor, "both").addLocation(&closet, "both").build();
    EXPECT_EQ(idsOf(optimization.getAllWaypointNodes(both.get())), (std::vector<int>{node(1)}));
    // Alone, the closet falls back to the nearest node without sight.
    const std::shared_ptr<Waypoint> closetOnly = Waypoint::Builder().addLocation(&closet, "closet").build();
    EXPECT_EQ(idsOf(optimization.getAllWaypointNodes(closetOnly.get())),
              (std::vector<int>{outOfSight->getNodeId()}));
    EXPECT_TRUE(optimization.getAllWaypointNodes(nullptr).empty());
}

TEST_F(ItineraryOptimizationTest, ABuildingEntityOffersItsEntrancesElseItsOwnNodes) {
    struct Case {
        const char* what;
        int entityId;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"building 1 has a primary entrance", StandardVenue::kB1Outline, {StandardVenue::kB1EntranceNode}},
        {"the kiosk has only a secondary entrance", kioskOutline_, {kioskOwnNode_}},
    };
    ItineraryOptimization optimization(MapDataManager::getInstance());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<Waypoint> building =
            EntityWaypoint::Builder().add(kP, -1, -1, c.entityId, "b").build();
        EXPECT_EQ(idsOf(optimization.getAllWaypointNodes(building.get())), c.expected);
    }
}

TEST_F(ItineraryOptimizationTest, TheCandidateDumpIsWrittenOnlyWithDebugLogging) {
    ItineraryOptimization optimization(MapDataManager::getInstance());
    const std::shared_ptr<Waypoint> stairs = entities({kStairs}, "stairs");
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug logging" : "quiet");
        RoutingCommon::debug_logging = debug;
        testing::internal::CaptureStdout();
        EXPECT_EQ(idsOf(optimization.getValidDestinationWaypointNodes(*stairs)),
                  (std::vector<int>{node(11)}));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, "ItineraryOptimization: ValidEndNodes("), debug ? 1u : 0u);
        EXPECT_EQ(TestSupport::countOf(log,
                                       " => Waypoint: stairs (1, 1):  => NodeIds: [10011, ] => "
                                       "TransitionIds: [101, ]"),
                  debug ? 1u : 0u);
    }
}

// ---- The start

TEST_F(ItineraryOptimizationTest, ABlockedNodeAtTheUsersPositionFailsBeforeAnyStop) {
    const auto position = std::make_shared<Position>(kP, kB1, kF0, 12.0, 25.0, 3.0f, 0.0);
    // The bench has no candidate: reaching the stops would fail with MISCELLANEOUS.
    const std::shared_ptr<RouteRequest> fromHere = request(nullptr, {entities({kBench}, "bench")}, false);
    ASSERT_TRUE(fromHere->getRouteOptions()->isFromCurrentLocation);
    for (const bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "optimised" : "in order");
        const auto [blocked, blockedError] = run(optimized, *fromHere, position, blocking({node(1)}));
        EXPECT_EQ(blockedError, RouteErrorType::ALERT_BLOCKING_ROUTE);
        EXPECT_EQ(blocked.size(), 0);

        // Unblocked, the in-order strategy fails at the bench; the optimised one leaves it out.
        const auto [free, freeError] = run(optimized, *fromHere, position, nullptr);
        EXPECT_EQ(freeError, optimized ? RouteErrorType::NO_FAILURE : RouteErrorType::MISCELLANEOUS);
        ASSERT_EQ(free.size(), 1);
        EXPECT_EQ(free.getNode(0)->getNodeId(), node(1));
        // The start is a location waypoint at the position, without a name.
        EXPECT_EQ(free.getWaypoint(0)->getName(), "");
        ASSERT_NE(free.getWaypoint(0)->getLocations(), nullptr);
        EXPECT_EQ(free.getWaypoint(0)->getLocations()->at(0).getX(), 12.0);
    }
}

TEST_F(ItineraryOptimizationTest, AUserPositionThatIsNotANumberHasNoStartNode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto position = std::make_shared<Position>(kP, kB1, kF0, nan, 25.0, 3.0f, 0.0);
    const std::shared_ptr<RouteRequest> fromHere = request(nullptr, {entities({kStore}, "store")}, false);
    for (const bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "optimised" : "in order");
        const auto [itinerary, error] = run(optimized, *fromHere, position, nullptr);
        EXPECT_EQ(error, RouteErrorType::ALERT_BLOCKING_ROUTE);
        EXPECT_EQ(itinerary.size(), 0);
    }
}

TEST_F(ItineraryOptimizationTest, AStartEntityWithoutUsableCandidatesFails) {
    struct Case {
        const char* what;
        int startEntity;
        RoutingCommon::NodeBlacklistPtr blacklist;
        RouteErrorType expected;
    };
    const Case cases[] = {
        {"every candidate blocked", kRoom, blocking({node(7)}), RouteErrorType::ALERT_BLOCKING_ROUTE},
        {"no candidate at all", kBench, nullptr, RouteErrorType::MISCELLANEOUS},
        {"a usable candidate", kRoom, blocking({node(8)}), RouteErrorType::NO_FAILURE},
    };
    for (const Case& c : cases) {
        for (const bool optimized : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (optimized ? ", optimised" : ", in order"));
            const std::shared_ptr<RouteRequest> r =
                request(entities({c.startEntity}, "start"), {entities({kNorthStore}, "stop")}, optimized);
            const auto [itinerary, error] = run(optimized, *r, nullptr, c.blacklist);
            EXPECT_EQ(error, c.expected);
            if (c.expected == RouteErrorType::NO_FAILURE) {
                EXPECT_EQ(idsOf(itinerary.getNodesInOrder()), (std::vector<int>{node(7), node(9)}));
            } else {
                EXPECT_EQ(itinerary.size(), 0);
            }
        }
    }
}

// ---- In order

TEST_F(ItineraryOptimizationTest, InOrderEachStopTakesTheCandidateNearestToThePreviousNode) {
    // From the store door (28,21): the washroom (8.1 m) beats the room (11 m); from the washroom the
    // north store (9 m) beats the stairs (18.9 m), although the stairs lie nearer to the start; from the
    // north store the room (8.1 m) beats the elevator.
    const std::shared_ptr<RouteRequest> r =
        request(entities({kStore}, "start"),
                {entities({kRoom, kWashroom}, "first"), entities({kStairs, kNorthStore}, "second"),
                 entities({kElevator, kRoom}, "third")},
                false);
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        RoutingCommon::multithread = multithread;
        const auto [itinerary, error] = run(false, *r, nullptr, nullptr);
        EXPECT_EQ(error, RouteErrorType::NO_FAILURE);
        EXPECT_EQ(idsOf(itinerary.getNodesInOrder()),
                  (std::vector<int>{node(8), node(10), node(9), node(7)}));
        EXPECT_EQ(namesOf(itinerary), (std::vector<std::string>{"start", "first", "second", "third"}));
    }
}

TEST_F(ItineraryOptimizationTest, InOrderWithSeveralStartsTheNearestPairPlacesTheFirstStop) {
    // Start candidates: the room (17,21) and the elevator (47,13); the first stop: the store (28,21) or
    // the escalator (42,19). The elevator and the escalator are the nearest pair (7.8 m).
    const std::shared_ptr<RouteRequest> r =
        request(entities({kRoom, kElevator}, "start"),
                {entities({kStore, kEscalator}, "first"), entities({kRoom, kNorthStore}, "second")}, false);
    const auto [itinerary, error] = run(false, *r, nullptr, nullptr);
    EXPECT_EQ(error, RouteErrorType::NO_FAILURE);
    EXPECT_EQ(idsOf(itinerary.getNodesInOrder()), (std::vector<int>{node(12), node(13), node(7)}));
    EXPECT_EQ(namesOf(itinerary), (std::vector<std::string>{"start", "first", "second"}));
}

TEST_F(ItineraryOptimizationTest, InOrderAStopWithoutUsableCandidatesFails) {
    struct Case {
        const char* what;
        RoutingCommon::NodeBlacklistPtr blacklist;
        int stopEntity;
        RouteErrorType expected;
    };
    const Case cases[] = {
        {"every candidate blocked", blocking({node(9)}), kNorthStore, RouteErrorType::ALERT_BLOCKING_ROUTE},
        {"no candidate at all", nullptr, kBench, RouteErrorType::MISCELLANEOUS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<RouteRequest> r =
            request(entities({kRoom}, "start"),
                    {entities({kStore}, "first"), entities({c.stopEntity}, "second")}, false);
        const auto [itinerary, error] = run(false, *r, nullptr, c.blacklist);
        EXPECT_EQ(error, c.expected);
        // The itinerary built so far comes back with the error.
        EXPECT_EQ(idsOf(itinerary.getNodesInOrder()), (std::vector<int>{node(7), node(8)}));
    }
}

// ---- Optimised

TEST_F(ItineraryOptimizationTest, OptimisedVisitsTheNearestStopFirstAndABuildingsEntranceLast) {
    // From the room door (17,21): A the elevator (31 m), B the north store (8.1 m), C the entrance
    // (7.6 m, the nearest, but an entrance node waits while another stop remains).
    const std::shared_ptr<RouteRequest> r =
        request(entities({kRoom}, "start"),
                {entities({kElevator}, "A"), entities({kNorthStore}, "B"), entities({kEntrance}, "C")}, true);
    ASSERT_TRUE(b1Node(node(14))->isEntrance());
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        RoutingCommon::multithread = multithread;
        const auto [itinerary, error] = run(true, *r, nullptr, nullptr);
        EXPECT_EQ(error, RouteErrorType::NO_FAILURE);
        EXPECT_EQ(namesOf(itinerary), (std::vector<std::string>{"start", "B", "A", "C"}));
        EXPECT_EQ(idsOf(itinerary.getNodesInOrder()),
                  (std::vector<int>{node(7), node(9), node(12), node(14)}));
    }
}

TEST_F(ItineraryOptimizationTest, OptimisedWithSeveralStartsTakesTheStartNearestToAllStops) {
    // Start candidates: the room (17,21) and the elevator (47,13); both stops lie west, near the room.
    const std::shared_ptr<RouteRequest> r = request(
        entities({kElevator, kRoom}, "start"), {entities({kNorthStore}, "B"), entities({kStore}, "S")}, true);
    const auto [itinerary, error] = run(true, *r, nullptr, nullptr);
    EXPECT_EQ(error, RouteErrorType::NO_FAILURE);
    ASSERT_GE(itinerary.size(), 1);
    EXPECT_EQ(itinerary.getNode(0)->getNodeId(), node(7));
    EXPECT_EQ(itinerary.size(), 3);
}

TEST_F(ItineraryOptimizationTest, OptimisedTiesGoToTheEarlierStopOfTheRemainingList) {
    // A shares the start's node; B, C and D share the store door, so they tie every time. Taking A (the
    // first stop) moves D into its place, so the remaining list reads D, B, C; taking D moves C forward.
    const std::shared_ptr<RouteRequest> r = request(
        entities({kRoom}, "start"),
        {entities({kRoom}, "A"), entities({kStore}, "B"), entities({kStore}, "C"), entities({kStore}, "D")},
        true);
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        RoutingCommon::multithread = multithread;
        const auto [itinerary, error] = run(true, *r, nullptr, nullptr);
        EXPECT_EQ(error, RouteErrorType::NO_FAILURE);
        EXPECT_EQ(namesOf(itinerary), (std::vector<std::string>{"start", "A", "D", "C", "B"}));
    }
}

// ---- The shortlist

TEST_F(ItineraryOptimizationTest, ShortlistKeepsTheStartsNearestDestinations) {
    std::vector<std::shared_ptr<Node>> destinations;
    for (int k = 2; k <= 11; ++k) destinations.push_back(b1Node(node(k)));
    destinations.push_back(nullptr);
    const std::vector<std::shared_ptr<Node>> starts{nullptr, b1Node(node(1))};
    // From corridor node 1 (12,25): room door 6.4 m, north store 7.2 m, corridor node 2 8 m, washroom
    // 15.5 m, store 16.5 m; then corridor node 3 at 18 m.
    const auto [startIds, destinationIds] =
        ItineraryOptimization::reduceNumberOfPermutationsWithSimplifiedDistanceEstimates(starts, destinations,
                                                                                         1, 5);
    EXPECT_EQ(startIds.size(), 1u);
    EXPECT_TRUE(startIds.containsKey(node(1)));
    std::vector<int> kept(destinationIds.begin(), destinationIds.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int>{node(2), node(7), node(8), node(9), node(10)}));
}

}  // namespace
}  // namespace VelnoraCpp
