/*
 * Checks route search and route length inside a building. Most tests build a small graph, install
 * it in the shared MapDataManager and question BuildingRouting with a request and a distance
 * cache. A link costs its stored length, or the straight line where none is stored, plus a term
 * per floor changed and, at the start of a ride, the largest penalty among the transitions both
 * nodes share. The cache knows building ids and node pairs but not graphs, so tests that install
 * several graphs with different same-floor links under one id take a new cache for each.
 */
#include "engine/map-routing/BuildingRouting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGridGraph.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::SyntheticBuildingGraph;
using TestSupport::SyntheticGridGraph;
using TestSupport::SyntheticGridSpec;

constexpr int32_t kProperty = 70;
constexpr int32_t kBuilding = 7;

// The parameters SyntheticBuildingGraph starts from (real metres).
constexpr float kFloorPenalty = 20.0f;
// The tests multiply these penalties and the floor term by realToMap() before adding them to link
// lengths, which are used as stored.
constexpr float kStairsPenalty = 10.0f;
constexpr float kElevatorPenalty = 15.0f;
constexpr float kEscalatorPenalty = 8.0f;
constexpr float kRampPenalty = 5.0f;

class BuildingRoutingTest : public TestSupport::MapDataFixture {
  protected:
    void TearDown() override {
        // The reset comes before the base class teardown and runs after every test, so nothing a
        // test leaves in RoutingCommon reaches the next one.
        RoutingCommon::resetForTesting();
        TestSupport::MapDataFixture::TearDown();
    }

    // The real-to-map factor of the installed property.
    static float realToMap(int32_t propertyId = kProperty) {
        // Call this only after a graph or venue has been installed: the property info is
        // dereferenced without a check.
        return manager().getPropertyInfo(propertyId)->getGeoMagneticInfo().getRealToMap();
    }

    // The request names the ids the synthetic graphs are installed under. Tests pass other options
    // to restrict which transitions the search may use.
    static InitRouteRequest request(const RouteOptions& options = RouteOptions()) {
        return InitRouteRequest(kProperty, kBuilding, options);
    }

    BuildingRouting routing_{MapDataManager::getInstance()};
    // New for each test but kept through a test's own loop, so it suits loops only where the
    // cached links do not change between rounds.
    ThreadSafeDistanceMaps maps_;
};

TEST_F(BuildingRoutingTest, AnElevatorRideOverThreeFloorsPaysThePenaltyOnceAndTheFloorTermOnEveryLink) {
    // Near the equator (real-to-map factor 1) and at latitude 60 degrees (factor 2).
    for (const TestSupport::XY origin : {TestSupport::XY{0.0, 0.0}, TestSupport::XY{0.0, 8.4e6}}) {
        SCOPED_TRACE("origin y " + std::to_string(origin.y));
        SyntheticBuildingGraph graph(kProperty, kBuilding, origin);
        // Declared after the graph: empties the manager before the graph goes.
        const TestSupport::ScopedMapData scoped;
        // An approach on floor 0, then one elevator shaft through floors 0 to 3 (nodes 1 to 4).
        graph.addNode(10, 0, 10.0, 0.0);
        // All four shaft nodes share one position, so the straight line between any two of them is
        // 0 and only the floor term remains in an estimate.
        for (int floor = 0; floor < 4; ++floor) graph.addNode(1 + floor, floor, 0.0, 0.0);
        graph.linkBoth(10, 1, 10.0f);
        for (int floor = 0; floor < 3; ++floor) {
            // Each floor pair has a transition id of its own, 101 to 103. Paying the penalty once
            // therefore cannot depend on the id staying the same during the ride.
            graph.addTransition(101 + floor, ELEVATOR_TYPE, 1 + floor, 2 + floor, true);
            graph.linkBoth(1 + floor, 2 + floor, 4.5f);
        }
        graph.install();
        const InitRouteRequest req = request();
        const float s = realToMap();
        EXPECT_NEAR(s, origin.y > 0.0 ? 2.0f : 1.0f, 0.01f);
        ThreadSafeDistanceMaps maps;

        const std::vector<int32_t> path = routing_.getAStarRouteBuilding(10, 4, req, maps, nullptr);
        EXPECT_EQ(path, (std::vector<int32_t>{10, 1, 2, 3, 4}));

        // With factor 1 a ride link costs 4.5 + 20 = 24.5, with factor 2 it costs 4.5 + 40 = 44.5.
        // The length 4.5 is not scaled.
        const float ride = 4.5f + kFloorPenalty * s;
        // The first argument is the node visited before the link. Node 10 lies on the same floor
        // as node 1, so the ride begins here and the penalty is due: 39.5 in all with factor 1.
        EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(10, 1, 2, req, maps),
                        ride + kElevatorPenalty * s);
        // Here the predecessor, node 1, is on another floor than node 2, so the ride is already
        // under way and no penalty is added.
        EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(1, 2, 3, req, maps), ride);
        EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(2, 3, 4, req, maps), ride);
        // With factor 1 the route costs 10 + 3 * 24.5 + 15 = 98.5, with factor 2 it costs 10 + 3 *
        // 44.5 + 30 = 173.5.
        EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding(path, req, maps),
                        10.0f + 3.0f * ride + kElevatorPenalty * s);
        // Three floors apart: the estimate holds the floor term three times and no penalty.
        EXPECT_FLOAT_EQ(routing_.distanceBuilding(1, 4, req), 3.0f * kFloorPenalty * s);

        // Only the floor-0 link is cached: the cost of a floor change depends on the predecessor.
        EXPECT_EQ(maps.getBuildingLink(kBuilding, 10, 1), std::optional<float>(10.0f));
        // A cached value for 1 to 2 would be wrong for one of its uses: 39.5 when the ride starts
        // there, 24.5 when it goes on from a floor below.
        EXPECT_FALSE(maps.getBuildingLink(kBuilding, 1, 2).has_value());
        EXPECT_FALSE(maps.getBuildingLink(kBuilding, 2, 3).has_value());
    }
}

TEST_F(BuildingRoutingTest, NodesSharingTransitionsOfDifferentTypesPayTheLargerPenalty) {
    struct Case {
        const char* name;
        std::vector<int32_t> types;
        float penalty;  // real metres
    };
    // The penalties are compared, not summed: stairs with an escalator give max(10, 8) = 10 and
    // not 18. A gate has no penalty, so beside a ramp it leaves the ramp's 5 and alone it gives 0.
    const std::vector<Case> cases = {
        {"stairs alone", {STAIRS_TYPE}, kStairsPenalty},
        {"escalator alone", {ESCALATOR_TYPE}, kEscalatorPenalty},
        {"stairs and escalator", {STAIRS_TYPE, ESCALATOR_TYPE}, kStairsPenalty},
        {"escalator and elevator", {ESCALATOR_TYPE, ELEVATOR_TYPE}, kElevatorPenalty},
        {"ramp and gate", {ACCESSIBLE_RAMP_TYPE, GATE_TYPE}, kRampPenalty},
        {"gate alone", {GATE_TYPE}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticBuildingGraph graph(kProperty, kBuilding);
        // Declared after the graph: empties the manager before the graph goes.
        const TestSupport::ScopedMapData scoped;
        graph.addNode(1, 0, 0.0, 0.0);
        // The straight line to this node is 5 and the stored link is 6, so the expected total also
        // shows that the stored length is used.
        graph.addNode(2, 1, 3.0, 4.0);
        graph.linkBoth(1, 2, 6.0f);
        // All transitions of a case join the same two nodes, so both nodes share every type
        // listed.
        for (size_t k = 0; k < c.types.size(); ++k) {
            graph.addTransition(static_cast<int32_t>(11 + k), c.types[k], 1, 2, true);
        }
        const std::shared_ptr<BuildingDataUI> building = graph.install();
        const float s = realToMap();
        const std::shared_ptr<PropertyInfo> info = manager().getPropertyInfo(kProperty);
        EXPECT_FLOAT_EQ(
            BuildingRouting::getIndoorTransitionPenalty(nullptr, *building->getNode(1), *building->getNode(2),
                                                        info->getGeoMagneticInfo(), *building),
            c.penalty * s);
        // The predecessor -1 is no node of the graph, so the link counts as the start of a ride.
        // Sharing maps_ between the cases does no harm because the cost of a floor change is not
        // cached.
        EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(-1, 1, 2, request(), maps_),
                        6.0f + kFloorPenalty * s + c.penalty * s);
    }
}

TEST_F(BuildingRoutingTest, FloorChangesWithoutASharedTransitionPayTheFloorTermOnly) {
    SyntheticBuildingGraph graph(kProperty, kBuilding);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    graph.addNode(1, 0, 0.0, 0.0);
    graph.addNode(2, 2, 0.0, 0.0);
    graph.addNode(3, 0, 5.0, 0.0);
    graph.linkBoth(1, 2, 9.0f);
    // The stairs touch node 1 but join it to node 3. Node 2 does not have them, so the link from 1
    // to 2 has no transition in common and gets no penalty.
    graph.addTransition(21, STAIRS_TYPE, 3, 1, true);
    const std::shared_ptr<BuildingDataUI> building = graph.install();
    const float s = realToMap();
    EXPECT_FLOAT_EQ(BuildingRouting::getIndoorTransitionPenalty(
                        nullptr, *building->getNode(1), *building->getNode(2),
                        manager().getPropertyInfo(kProperty)->getGeoMagneticInfo(), *building),
                    0.0f);
    // The floor term counts floors, not links: one link from floor 0 to floor 2 pays it twice, 9 +
    // 2 * 20 = 49 with factor 1.
    EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(-1, 1, 2, request(), maps_),
                    9.0f + 2.0f * kFloorPenalty * s);
}

TEST_F(BuildingRoutingTest, AStoredLengthBeatsTheStraightLineAndTheUnstoredDirectionUsesTheStraightLine) {
    SyntheticBuildingGraph graph(kProperty, kBuilding);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    graph.addNode(1, 0, 0.0, 0.0);
    graph.addNode(2, 0, 3.0, 4.0);
    // Stored in one direction only, and longer than the straight line of 5 between (0, 0) and (3,
    // 4), so each result shows which source it came from.
    graph.link(1, 2, 7.0f);
    graph.install();
    const InitRouteRequest req = request();
    EXPECT_FLOAT_EQ(routing_.distanceBuilding(1, 2, req), 7.0f);
    EXPECT_FLOAT_EQ(routing_.distanceBuilding(2, 1, req), 5.0f);
    EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(-1, 1, 2, req, maps_), 7.0f);
    // Both directions go through the same cache, which must keep 7 for 1 to 2 and 5 for 2 to 1.
    // That cached 5 does not make the reverse link usable: the search takes its neighbours from
    // the stored links.
    EXPECT_FLOAT_EQ(routing_.distanceBuildingAndUpdateMap(-1, 2, 1, req, maps_), 5.0f);
    EXPECT_EQ(routing_.getAStarRouteBuilding(1, 2, req, maps_, nullptr), (std::vector<int32_t>{1, 2}));
    // The link is stored on node 1 only, so the search cannot travel it backwards.
    EXPECT_TRUE(routing_.getAStarRouteBuilding(2, 1, req, maps_, nullptr).empty());
}

TEST_F(BuildingRoutingTest, StartEqualToEndOrAnAbsentEndGivesTheStartAlone) {
    SyntheticBuildingGraph graph(kProperty, kBuilding);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    graph.addNode(1, 0, 0.0, 0.0);
    graph.addNode(2, 0, 5.0, 0.0);
    graph.linkBoth(1, 2, 5.0f);
    graph.install();
    const InitRouteRequest req = request();
    // Node 999 is not in the building, yet the path is returned: start and end are compared before
    // either is looked up.
    EXPECT_EQ(routing_.getAStarRouteBuilding(999, 999, req, maps_, nullptr), (std::vector<int32_t>{999}));
    EXPECT_EQ(routing_.getAStarRouteBuilding(1, 1, req, maps_, nullptr), (std::vector<int32_t>{1}));
    // An unknown end also gives the start alone, so a path that is not empty does not prove
    // arrival. Callers have to compare its last node with the end.
    EXPECT_EQ(routing_.getAStarRouteBuilding(1, 999, req, maps_, nullptr), (std::vector<int32_t>{1}));
    // Without the building's data there is no route at all.
    const InitRouteRequest elsewhere(kProperty, 8, RouteOptions());
    // The building is looked up before start and end are compared, so even a search from a node to
    // itself gives an empty path here.
    EXPECT_TRUE(routing_.getAStarRouteBuilding(1, 1, elsewhere, maps_, nullptr).empty());
}

TEST_F(BuildingRoutingTest, AnOpenSetOfOnlyUnselectableEstimatesEndsWithAnEmptyPath) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The chain 1 (0, 0) -> 2 (middleX, 0) -> 4 (8, 0) -> 3 (10, 0), searched from `start` to 3.
    struct Case {
        const char* name;
        double middleX;
        float link12;
        float link24;
        int32_t start;
        std::vector<int32_t> path;
    };
    // With a middleX that is not a number, the estimate at node 2 cannot be compared and the node
    // is never selected. In the overflow case each link is finite and accepted, but 3e38 + 3e38
    // exceeds the float limit of about 3.4e38, so the cost of node 4 becomes infinity. Both break
    // the only chain to node 3.
    const std::vector<Case> cases = {
        {"finite values", 5.0, 5.0f, 3.0f, 1, {1, 2, 4, 3}},
        {"an estimate that is not a number", static_cast<double>(nan), 5.0f, 3.0f, 1, {}},
        {"link costs that overflow to infinity", 5.0, 3.0e38f, 3.0e38f, 1, {}},
        {"a start that is not in the building", 5.0, 5.0f, 3.0f, 42, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticBuildingGraph graph(kProperty, kBuilding);
        // Declared after the graph: empties the manager before the graph goes.
        const TestSupport::ScopedMapData scoped;
        graph.addNode(1, 0, 0.0, 0.0);
        graph.addNode(2, 0, c.middleX, 0.0);
        graph.addNode(4, 0, 8.0, 0.0);
        graph.addNode(3, 0, 10.0, 0.0);
        // The links run one way and form a single chain, so no other route can hide a node that
        // was not selected.
        graph.link(1, 2, c.link12);
        graph.link(2, 4, c.link24);
        graph.link(4, 3, 2.0f);
        graph.install();
        ThreadSafeDistanceMaps maps;  // the cache of one graph only
        EXPECT_EQ(routing_.getAStarRouteBuilding(c.start, 3, request(), maps, nullptr), c.path);
    }
}

TEST_F(BuildingRoutingTest, StoredLengthsThatAreNegativeOrNotFiniteAreRefusedAndLogged) {
    for (const float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(std::to_string(bad));
        SyntheticBuildingGraph graph(kProperty, kBuilding);
        // Declared after the graph: empties the manager before the graph goes.
        const TestSupport::ScopedMapData scoped;
        graph.addNode(1, 0, 0.0, 0.0);
        // Node 2 lies off the direct line, which makes the detour cost 12 against a straight line
        // of 10. The search should take it only because the direct link is refused.
        graph.addNode(2, 0, 5.0, 3.0);
        graph.addNode(3, 0, 10.0, 0.0);
        // The bad length is stored in both directions, but the log check below counts only the
        // message for 1 to 3.
        graph.linkBoth(1, 3, bad);
        graph.linkBoth(1, 2, 6.0f);
        graph.linkBoth(2, 3, 6.0f);
        graph.install();
        ThreadSafeDistanceMaps maps;  // the cache of one graph only
        // The capture covers the search alone. It has to be ended by GetCapturedStdout() in the
        // same round, since the next round starts a capture of its own.
        testing::internal::CaptureStdout();
        const std::vector<int32_t> path = routing_.getAStarRouteBuilding(1, 3, request(), maps, nullptr);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(path, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(
            TestSupport::countOf(log, "BuildingRouting: getAStarRouteBuilding: refused the link 1 -> 3"), 1u);
        // An estimate over that link falls back to the straight line.
        EXPECT_FLOAT_EQ(routing_.distanceBuilding(1, 3, request()), 10.0f);
    }
}

TEST_F(BuildingRoutingTest, WithoutBuildingParametersEveryCostIsZeroAndARouteIsStillFound) {
    SyntheticGridSpec spec;
    spec.propertyId = kProperty;
    spec.buildingId = kBuilding;
    spec.nodeCount = 32;
    spec.floors = 2;
    SyntheticGridGraph grid(spec);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    const std::shared_ptr<TestSupport::TestBuildingDataUI> building = grid.install();
    // Removed after the installation, so the nodes and links are still there and only the cost
    // parameters are missing.
    building->setBuildingParams(nullptr);
    const InitRouteRequest req = request();
    const int32_t start = grid.nodeId(0, 0, 0);
    const int32_t end = grid.nodeId(1, grid.rows() - 1, grid.cols() - 1);
    EXPECT_FLOAT_EQ(routing_.distanceBuilding(start, end, req), 0.0f);
    const std::vector<int32_t> path = routing_.getAStarRouteBuilding(start, end, req, maps_, nullptr);
    // This has to stop the test on a shorter path, because front() and back() need a filled
    // vector.
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), end);
    // At zero cost all routes tie, so no particular path is expected, only that each step follows
    // a stored link. Writing i + 1 < size() instead of i < size() - 1 avoids unsigned wraparound
    // on an empty path.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        EXPECT_EQ(building->getNode(path[i])->getLinkedNodes().count(path[i + 1]), 1u) << "link " << i;
    }
    EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding(path, req, maps_), 0.0f);
}

TEST_F(BuildingRoutingTest, TheSearchHonoursTheRouteOptionsAndTheBlacklist) {
    // Floor 0 node 1 and floor 1 node 2, joined through an elevator (nodes 11, 12) and, longer, through
    // stairs (nodes 21, 22).
    SyntheticBuildingGraph graph(kProperty, kBuilding);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    graph.addNode(1, 0, 0.0, 0.0);
    graph.addNode(2, 1, 0.0, 0.0);
    graph.addNode(11, 0, 2.0, 0.0);
    graph.addNode(12, 1, 2.0, 0.0);
    graph.addNode(21, 0, 0.0, 20.0);
    graph.addNode(22, 1, 0.0, 20.0);
    // With factor 1 the elevator route costs 2 + 4.5 + 20 + 15 + 2 = 43.5 and the stairs route 20
    // + 4.5 + 20 + 10 + 20 = 74.5. The elevator wins despite its higher penalty, so the stairs
    // appear only when it is ruled out.
    graph.linkBoth(1, 11, 2.0f);
    graph.linkBoth(12, 2, 2.0f);
    graph.linkBoth(1, 21, 20.0f);
    graph.linkBoth(22, 2, 20.0f);
    graph.linkBoth(11, 12, 4.5f);
    graph.linkBoth(21, 22, 4.5f);
    graph.addTransition(1, ELEVATOR_TYPE, 11, 12, true);
    graph.addTransition(2, STAIRS_TYPE, 21, 22, true);
    graph.install();

    const std::vector<int32_t> viaElevator{1, 11, 12, 2};
    const std::vector<int32_t> viaStairs{1, 21, 22, 2};
    RouteOptions noElevators;
    noElevators.includeElevators = false;
    // Copied from noElevators, so this one excludes both ways between the floors.
    RouteOptions noTransitions = noElevators;
    noTransitions.includeStairs = false;
    auto blocked = std::make_shared<RoutingCommon::NodeBlacklist>();
    // The blacklist holds a set of nodes per building id. The set must be stored first, as the
    // next line dereferences what get() returns.
    blocked->set(kBuilding, std::make_shared<HashSet<int32_t>>());
    // Blocking only the upper elevator node is enough, because the route has to pass through it.
    blocked->get(kBuilding)->insert(12);

    // The unrestricted search runs first and fills the cache the others share. Lengths cached here
    // must not let a later search use a transition or node that is closed to it.
    EXPECT_EQ(routing_.getAStarRouteBuilding(1, 2, request(), maps_, nullptr), viaElevator);
    EXPECT_EQ(routing_.getAStarRouteBuilding(1, 2, request(noElevators), maps_, nullptr), viaStairs);
    EXPECT_EQ(routing_.getAStarRouteBuilding(1, 2, request(), maps_, blocked), viaStairs);
    EXPECT_TRUE(routing_.getAStarRouteBuilding(1, 2, request(noTransitions), maps_, nullptr).empty());
}

// The two open sets may pick differently among equal costs, so their paths can be compared only
// where the cheapest route is unique.
TEST_F(BuildingRoutingTest, TheHeapAndTheScanFindTheSamePathsOnTieFreeGrids) {
    const BuildingRouting scan(MapDataManager::getInstance(), BuildingRouting::OpenSet::kScan);
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SyntheticGridSpec spec;
        spec.propertyId = kProperty;
        spec.buildingId = kBuilding;
        spec.nodeCount = 400;
        spec.floors = 4;
        spec.stairsPerFloorPair = 2;
        spec.elevatorShafts = 1;
        spec.seed = seed;
        SyntheticGridGraph grid(spec);
        // Declared after the graph: empties the manager before the graph goes.
        const TestSupport::ScopedMapData scoped;
        grid.install();
        // The same seed shapes the grid and draws the pairs, so the seed in the trace is enough to
        // repeat a failing round.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int32_t> anyNode(1, grid.nodeCount());
        // Each variant fills its own cache, so neither can profit from, or be misled by, costs the
        // other one stored.
        ThreadSafeDistanceMaps heapMaps;
        ThreadSafeDistanceMaps scanMaps;
        for (int pair = 0; pair < 15; ++pair) {
            const int32_t start = anyNode(random);
            const int32_t end = anyNode(random);
            const std::vector<int32_t> byHeap =
                routing_.getAStarRouteBuilding(start, end, request(), heapMaps, nullptr);
            ASSERT_FALSE(byHeap.empty()) << start << " -> " << end;
            EXPECT_EQ(byHeap, scan.getAStarRouteBuilding(start, end, request(), scanMaps, nullptr))
                << start << " -> " << end;
        }
    }
}

TEST_F(BuildingRoutingTest, TheEntrancePenaltiesFollowTheEntranceTypeAndIgnoreTheScale) {
    PositioningProto::RoutingParams message;
    message.set_routingprimaryentranceexitpenaltymeters(1.0f);
    message.set_routingsecondaryentranceexitpenaltymeters(2.0f);
    message.set_routingemergencyentranceexitpenaltymeters(3.0f);
    message.set_routingrestrictedentranceexitpenaltymeters(4.0f);
    message.set_routingbuildingtobuildingentranceexitpenaltymeters(5.0f);
    message.set_routingstairspenaltymeters(10.0f);
    message.set_routingescalatorpenaltymeters(8.0f);
    message.set_routingelevatorpenaltymeters(15.0f);
    message.set_routingramppenaltymeters(6.0f);
    const RoutingParams params(message);
    struct Case {
        // Kept as an integer so that the table can hold 99, a value outside the named types. Like
        // the unknown type it falls back to the secondary penalty of 2.
        int32_t entranceType;
        float penalty;
    };
    for (const Case& c : std::vector<Case>{{PRIMARY_ENTRANCE, 1.0f},
                                           {SECONDARY_ENTRANCE, 2.0f},
                                           {EMERGENCY_EXIT, 3.0f},
                                           {RESTRICTED_ENTRANCE, 4.0f},
                                           {BUILDING_TO_BUILDING_ENTRANCE, 5.0f},
                                           {UNKNOWN_ENTRANCE_TYPE, 2.0f},
                                           {99, 2.0f}}) {
        // An entrance penalty is the same at every scale: a secondary entrance costs 2 at 0.5 and
        // at 3. The transition penalties further down do grow with the scale.
        for (const float scale : {1.0f, 0.5f, 3.0f}) {
            SCOPED_TRACE("entrance type " + std::to_string(c.entranceType) + ", scale " +
                         std::to_string(scale));
            const auto type = static_cast<EntranceExitType>(c.entranceType);
            EXPECT_FLOAT_EQ(PropertyRouting::getEntranceExitPenalty(type, params, scale), c.penalty);
            // For an entrance transition this function must agree with PropertyRouting, as the
            // entrance type alone decides the amount.
            EXPECT_FLOAT_EQ(BuildingRouting::getTransitionPenalty(ENTRANCE_EXIT_TYPE, params, scale, type),
                            c.penalty);
        }
    }
    struct TypeCase {
        TransitionType type;
        float penalty;  // real metres, scaled by 2 below
    };
    for (const TypeCase& c : std::vector<TypeCase>{{STAIRS_TYPE, 10.0f},
                                                   {ESCALATOR_TYPE, 8.0f},
                                                   {ELEVATOR_TYPE, 15.0f},
                                                   {ACCESSIBLE_RAMP_TYPE, 6.0f},
                                                   {GATE_TYPE, 0.0f},
                                                   {UNKNOWN_TRANSITION, 0.0f}}) {
        SCOPED_TRACE("transition type " + std::to_string(c.type));
        // Stairs give 2 * 10 = 20. The entrance type passed here must have no effect: a gate stays
        // at 0 and does not pick up the primary entrance's penalty of 1.
        EXPECT_FLOAT_EQ(BuildingRouting::getTransitionPenalty(c.type, params, 2.0f, PRIMARY_ENTRANCE),
                        2.0f * c.penalty);
    }
}

TEST_F(BuildingRoutingTest, ARouteLengthAddsThePenaltiesOfEntrancesAtItsEnds) {
    SyntheticBuildingGraph graph(kProperty, kBuilding);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    graph.routingParams().set_routingprimaryentranceexitpenaltymeters(7.0f);
    graph.routingParams().set_routingsecondaryentranceexitpenaltymeters(11.0f);
    graph.addNode(1, 0, 0.0, 0.0);
    graph.addNode(2, 0, 4.0, 0.0);
    graph.addNode(3, 0, 8.0, 0.0);
    graph.linkBoth(1, 2, 4.0f);
    graph.linkBoth(2, 3, 4.0f);
    // Entrances sit on nodes 1 and 3 only. Node 2 has none, so a route that starts or ends there
    // pays nothing on that side.
    graph.addEntrance(1, 501, 51, PRIMARY_ENTRANCE);
    graph.addEntrance(3, 503, 53, SECONDARY_ENTRANCE);
    graph.install();
    const InitRouteRequest req = request();
    EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding({1, 2}, req, maps_), 7.0f + 4.0f);
    EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding({2, 1}, req, maps_), 4.0f + 7.0f);
    // Both ends are entrances of different types, so each adds its own penalty: 7 + 8 + 11 = 26.
    // No scale factor appears, in keeping with the test above.
    EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding({1, 2, 3}, req, maps_), 7.0f + 8.0f + 11.0f);
    // Fewer than two nodes make no route, and the answer is FLT_MAX and not 0, so that such a path
    // never looks like the shortest.
    EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding({2}, req, maps_), FLT_MAX);
    EXPECT_FLOAT_EQ(routing_.routeDistanceBuilding({}, req, maps_), FLT_MAX);
}

TEST_F(BuildingRoutingTest, ARouteAcrossFloorsOfTheStandardVenueUsesATransitionAndCostsTheSumOfItsLinks) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    const std::shared_ptr<TestSupport::TestBuildingDataUI> building =
        TestSupport::installVenueBuilding(*venue, StandardVenue::kBuilding1);
    // The building parameters, as the loading reads them with the display part.
    building->setBuildingParams(
        std::make_shared<BuildingParams>(venue->buildingParams(StandardVenue::kBuilding1)));
    const InitRouteRequest req(StandardVenue::kPropertyId, StandardVenue::kBuilding1, RouteOptions());
    const int32_t start = StandardVenue::b1Node(0, 7);  // room door, floor 0
    const int32_t end = StandardVenue::b1Node(2, 9);    // north store door, floor 2

    const std::vector<int32_t> path = routing_.getAStarRouteBuilding(start, end, req, maps_, nullptr);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), end);

    // The expected length from the map data alone: stored link lengths, the floor term per floor
    // changed, and each ride's largest shared-transition penalty once.
    const float s = realToMap(StandardVenue::kPropertyId);
    const RoutingParams& params = building->getBuildingParams()->getRoutingParams();
    const auto& floors = building->getBuildingInfo()->getFloorInfoMap();
    const auto& transitions = building->getBuildingTransitions()->getTransitions();
    float expected = 0.0f;
    // True while the previous link also changed floors. Going 0 to 1 to 2 without a walk between
    // pays one penalty; a same-floor link in the middle clears the flag and the next floor change
    // pays again.
    bool riding = false;
    int floorChanges = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const std::shared_ptr<Node> from = building->getNode(path[i]);
        const std::shared_ptr<Node> to = building->getNode(path[i + 1]);
        // Asserted before the at() below, which would throw if the link were not stored.
        ASSERT_EQ(from->getLinkedNodes().count(to->getNodeId()), 1u) << "link " << i;
        expected += from->getLinkedNodes().at(to->getNodeId());
        if (from->getFloorId() == to->getFloorId()) {
            riding = false;
            continue;
        }
        ++floorChanges;
        // Floor ids only identify a floor, so the distance is taken from the floor numbers behind
        // them.
        expected += static_cast<float>(std::abs(floors.get(from->getFloorId())->getFloorNumber() -
                                                floors.get(to->getFloorId())->getFloorNumber())) *
                    params.getFloorDistancePenaltyMeters() * s;
        float penalty = 0.0f;
        bool shared = false;
        for (const int32_t id : from->getLinkedTransitionIds()) {
            // A transition counts only if both nodes carry its id; one that merely touches the
            // first node leads elsewhere.
            if (to->getLinkedTransitionIds().count(id) == 0) continue;
            shared = true;
            penalty =
                std::max(penalty, BuildingRouting::getTransitionPenalty(
                                      static_cast<TransitionType>(transitions.get(id)->getTransitionType()),
                                      params, s, UNKNOWN_ENTRANCE_TYPE));
        }
        EXPECT_TRUE(shared) << "floor change " << i << " takes no transition";
        // The sum has no entrance penalty for the start or the end, so it matches only because
        // neither door is an entrance.
        if (!riding) expected += penalty;
        riding = true;
    }
    // Going from floor 0 to floor 2 has to take two links, one per floor, and not a single jump.
    EXPECT_EQ(floorChanges, 2);
    // Compared within a tolerance because float sums depend on the order of the additions, which
    // need not be the same in both calculations.
    EXPECT_NEAR(routing_.routeDistanceBuilding(path, req, maps_), expected, 1e-3f);
}

TEST_F(BuildingRoutingTest, CachePreparationMakesTheMapsOfThePropertyAndEachOfItsBuildings) {
    ThreadSafeDistanceMaps maps;
    RoutingHelper::initDistanceMaps(StandardVenue::kPropertyId, maps);
    // Without the property's description the call leaves the cache as it was, not even adding an
    // empty map for the property.
    EXPECT_FALSE(maps.hasProperty(StandardVenue::kPropertyId));

    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::installVenueDescription(*venue);
    // Stored before the second preparation to show that a building map already in use keeps its
    // links when the caches are prepared.
    maps.addToBuilding(StandardVenue::kBuilding1, 1, 2, 3.0f);
    RoutingHelper::initDistanceMaps(StandardVenue::kPropertyId, maps);
    EXPECT_TRUE(maps.hasProperty(StandardVenue::kPropertyId));
    EXPECT_TRUE(maps.hasBuilding(StandardVenue::kBuilding1));
    EXPECT_TRUE(maps.hasBuilding(StandardVenue::kBuilding2));
    EXPECT_EQ(maps.getBuildingLink(StandardVenue::kBuilding1, 1, 2), std::optional<float>(3.0f));
}

}  // namespace
}  // namespace VelnoraCpp
