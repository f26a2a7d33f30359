/*
 * Checks the node lists that findBestRoutePropertyMultiThread returns for trips across a property
 * whose buildings are joined by walkways. The tests seed map data through the fixture, look up
 * start and end nodes in the cached data, run the search and compare node ids, cached link lengths
 * or counts of log lines. A ThreadSafeDistanceMaps carries lengths from one search to the next, so
 * a new one gives a cold run and a reused one a warm run. RoutingCommon::multithread is shared by
 * all searches, so tests that depend on it set it before they call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PropertyRoutingVenue.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::PropertyRoutingVenue;
using TestSupport::PropertyVenueSpec;
using TestSupport::StandardVenue;
using V = PropertyRoutingVenue;

// Order and repeats are kept, so whole routes can be compared with ==. Property and building nodes
// end up in one list, and an id alone does not tell which data it came from; tests that care read
// getMapDataType instead. Each entry is dereferenced, so a null node in a route would crash here.
std::vector<int> idsOf(const std::vector<std::shared_ptr<Node>>& route) {
    std::vector<int> ids;
    for (const std::shared_ptr<Node>& node : route) ids.push_back(node->getNodeId());
    return ids;
}

// The venue with two exits from the west building (east door and south door) and two entrances into the
// east building (west door and south door), so that four pairs compete; no two of their routes are
// equally long.
PropertyVenueSpec fourPairSpec() {
    // The default spec already holds one west exit and one east entrance. They stay at index 0,
    // and the doors added below become index 1 in entrance(). The first point is the door and the
    // second the node outside it, here 4 m apart (30 - 26).
    PropertyVenueSpec spec;
    spec.westExits.push_back({{20.0, 30.0}, {20.0, 26.0}, 10});
    spec.eastEntrances.push_back({{170.0, 30.0}, {170.0, 26.0}, 10});
    return spec;
}

// Wraps the router so that most tests can state a route as a plain list of ids. Nodes are fetched
// from the cache at the time of the call, so a helper sees whatever data the test installed last.
class PropertyRoutingBestRouteTest : public TestSupport::PropertyRoutingFixture {
  protected:
    // The cached data is dereferenced without a check, so install() has to run before this; the
    // same holds for buildingNode.
    std::shared_ptr<Node> propertyNode(int id) {
        return manager().getCachedPropertyData(V::kPropertyId)->getNode(id);
    }
    std::shared_ptr<Node> buildingNode(int buildingId, int id) {
        return manager().getCachedBuildingDataUi(buildingId)->getNode(id);
    }

    // The caller passes the distance maps by reference, which lets a test choose between a cold
    // and a warm search and inspect the lengths left behind. Tests that also need map types or
    // floors call the router directly, because the nodes are reduced to ids here.
    std::vector<int> bestRoute(const Node& start, const Node& end, ThreadSafeDistanceMaps& maps,
                               const RoutingCommon::NodeBlacklistPtr& blacklist = nullptr) {
        // The -1 takes the place of a building id: the request is for the property as a whole, and
        // the buildings at both ends are found from the nodes themselves.
        return idsOf(routing_.findBestRoutePropertyMultiThread(
            InitRouteRequest(V::kPropertyId, -1, RouteOptions()), start, end, maps, blacklist));
    }

    PropertyRouting routing_{MapDataManager::getInstance()};
};

TEST_F(PropertyRoutingBestRouteTest, BetweenPropertyNodesTheRouteIsThePropertyLegWithTheCrossingsNodes) {
    install();
    // Index 0 is the middle building's west door and index 1 its east door, so a trip eastwards
    // goes in at the first and out at the second.
    const auto west = entrance(V::kMiddleBuilding, 0);
    const auto east = entrance(V::kMiddleBuilding, 1);
    ThreadSafeDistanceMaps maps;
    // Two linked walkway nodes need no crossing, so the route is just the pair. The same maps go
    // on to the longer search below, which therefore starts with some lengths cached.
    EXPECT_EQ(bestRoute(*propertyNode(V::kWest1), *propertyNode(V::kWest2), maps),
              (std::vector<int>{V::kWest1, V::kWest2}));
    const std::vector<std::shared_ptr<Node>> route = routing_.findBestRoutePropertyMultiThread(
        InitRouteRequest(V::kPropertyId, -1, RouteOptions()), *propertyNode(V::kWest1),
        *propertyNode(V::kEast2), maps, nullptr);
    EXPECT_EQ(idsOf(route),
              (std::vector<int>{V::kWest1, V::kWest2, west.propertyNodeId, west.buildingNodeId,
                                V::corridorNode(2, 1), V::corridorNode(2, 2), V::corridorNode(2, 3),
                                east.buildingNodeId, east.propertyNodeId, V::kEast1, V::kEast2}));
    // Property ids are nodes of the property data, the crossing's ids nodes of the middle building.
    ASSERT_EQ(route.size(), 11u);
    // Indices 0 to 2 are nodes 1, 2 and the one outside the west door; 3 to 7 are the door, three
    // corridor nodes and the other door; 8 to 10 are outside again. The size is asserted first
    // because these bounds only fit a route of 11 nodes.
    for (size_t i = 0; i < route.size(); ++i) {
        SCOPED_TRACE(i);
        const bool inside = i >= 3 && i <= 7;
        EXPECT_EQ(route[i]->getMapDataType(), inside ? MapDataLevel::kBuilding : MapDataLevel::kProperty);
    }
    // The pair's length is cached: the property leg with its crossing.
    EXPECT_EQ(maps.getPropertyLink(V::kPropertyId, V::kWest1, V::kEast2),
              std::optional<float>(24.0f + 4.0f + 30.0f + 4.0f + 24.0f));
}

TEST_F(PropertyRoutingBestRouteTest, FromBuildingToBuildingTheRouteHasBothBuildingLegs) {
    install();
    const auto b1 = entrance(V::kWestBuilding, 0);
    const auto west = entrance(V::kMiddleBuilding, 0);
    const auto east = entrance(V::kMiddleBuilding, 1);
    const auto b3 = entrance(V::kEastBuilding, 0);
    ThreadSafeDistanceMaps maps;
    // The first leg runs from the corridor to the door, the last from the door into the corridor,
    // so the corridor numbers rise in both. The middle building is crossed on the way although
    // neither end lies in it.
    EXPECT_EQ(
        bestRoute(*buildingNode(1, V::corridorNode(1, 2)), *buildingNode(3, V::corridorNode(3, 2)), maps),
        (std::vector<int>{V::corridorNode(1, 2), V::corridorNode(1, 3), b1.buildingNodeId, b1.propertyNodeId,
                          V::kWest1, V::kWest2, west.propertyNodeId, west.buildingNodeId,
                          V::corridorNode(2, 1), V::corridorNode(2, 2), V::corridorNode(2, 3),
                          east.buildingNodeId, east.propertyNodeId, V::kEast1, V::kEast2, b3.propertyNodeId,
                          b3.buildingNodeId, V::corridorNode(3, 1), V::corridorNode(3, 2)}));
}

TEST_F(PropertyRoutingBestRouteTest, AStartBuildingWithoutPrimaryOrConnectorExitsGivesNoRoute) {
    // With none of these types does the west building's only exit become a start candidate, so no
    // start and end pair can be formed and the search stops before any routing.
    for (const int type : {20, 30, 40}) {
        SCOPED_TRACE("exit type " + std::to_string(type));
        // The map data outlives a loop pass, so it is cleared before the next spec is installed;
        // otherwise the previous exit type could still be found.
        TestSupport::resetMapData();
        PropertyVenueSpec spec;
        spec.westExits.front().type = type;
        install(spec);
        ThreadSafeDistanceMaps maps;
        testing::internal::CaptureStdout();
        const std::vector<int> route =
            bestRoute(*buildingNode(1, V::corridorNode(1, 2)), *buildingNode(3, V::corridorNode(3, 2)), maps);
        // An empty route alone could have other causes. The two log lines pin it to the pairing
        // step and to the start side having 0 candidates.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(route.empty());
        EXPECT_EQ(TestSupport::countOf(log, "PropertyRouting: ordered_start_end_property_node_pairs.empty()"),
                  1u);
        EXPECT_EQ(TestSupport::countOf(log, "all_start_property_nodes_size: 0,"), 1u);
    }
}

TEST_F(PropertyRoutingBestRouteTest, TheRouteIsTheSameWithOneThreadAndWithSeveralColdOrWarm) {
    install(fourPairSpec());
    const std::shared_ptr<Node> start = buildingNode(1, V::corridorNode(1, 1));
    const std::shared_ptr<Node> end = buildingNode(3, V::corridorNode(3, 3));
    ThreadSafeDistanceMaps reference;
    // The expected route comes from a run on one thread, not from a list written by hand. That run
    // also fills `reference`, which later serves as the warm cache.
    RoutingCommon::multithread = false;
    const std::vector<int> expected = bestRoute(*start, *end, reference);
    // Without this, two empty routes would compare equal further down, and front() and back()
    // would be undefined.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front(), start->getNodeId());
    EXPECT_EQ(expected.back(), end->getNodeId());
    // The east door out of the west building and the west door into the east building win.
    EXPECT_NE(std::find(expected.begin(), expected.end(), entrance(V::kWestBuilding, 0).propertyNodeId),
              expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), entrance(V::kEastBuilding, 0).propertyNodeId),
              expected.end());

    RoutingCommon::multithread = true;
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        ThreadSafeDistanceMaps cold;
        // The first call fills `cold`, the second repeats the search on those lengths, and the
        // third uses lengths cached by the single-threaded run. All three have to agree, so
        // neither thread timing nor the origin of a cached length may change the winner.
        EXPECT_EQ(bestRoute(*start, *end, cold), expected);
        EXPECT_EQ(bestRoute(*start, *end, cold), expected);
        EXPECT_EQ(bestRoute(*start, *end, reference), expected);
    }
}

TEST_F(PropertyRoutingBestRouteTest, OfEquallyLongPairsTheSameWinsWithOneThreadAndWithSeveral) {
    // A second east entrance where the first one is: both pairs' routes are equally long.
    PropertyVenueSpec spec;
    // The copy has the same coordinates but gets its own node ids, so the two routes differ in ids
    // while their lengths match. That makes the tie visible in the result.
    spec.eastEntrances.push_back(spec.eastEntrances.front());
    install(spec);
    const std::shared_ptr<Node> start = buildingNode(1, V::corridorNode(1, 2));
    const std::shared_ptr<Node> end = buildingNode(3, V::corridorNode(3, 2));
    const int exit = entrance(V::kWestBuilding, 0).propertyNodeId;
    RoutingCommon::multithread = false;
    ThreadSafeDistanceMaps maps;
    const std::vector<int> expected = bestRoute(*start, *end, maps);
    ASSERT_FALSE(expected.empty());
    const std::optional<float> first =
        maps.getPropertyLink(V::kPropertyId, exit, entrance(V::kEastBuilding, 0).propertyNodeId);
    // Proves that the tie is real: both links have to be cached with exactly the same float. If
    // they differed, the loop below would only repeat an ordinary shortest-route check.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(maps.getPropertyLink(V::kPropertyId, exit, entrance(V::kEastBuilding, 1).propertyNodeId),
              first);

    RoutingCommon::multithread = true;
    // Threads may finish in a different order on each run, so one pass would prove little. Each
    // pass starts with empty maps so that both pairs are really computed again.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        ThreadSafeDistanceMaps cold;
        EXPECT_EQ(bestRoute(*start, *end, cold), expected);
    }
}

TEST_F(PropertyRoutingBestRouteTest, APairWhoseCachedLinkExceedsTheBestRunsNoSearch) {
    install(fourPairSpec());
    // With one thread the pairs run one after the other, so the first pair's length is already the
    // best when the second is looked at. With several threads the number of searches could depend
    // on timing.
    RoutingCommon::multithread = false;
    const std::shared_ptr<Node> start = buildingNode(1, V::corridorNode(1, 2));
    const std::shared_ptr<Node> end = propertyNode(V::kEast2);
    // The node outside the south door is at (20,26) and node 4 at (142,45), which gives sqrt(122 *
    // 122 + 19 * 19), about 123.5 m.
    const int southExit = entrance(V::kWestBuilding, 1).propertyNodeId;
    struct Case {
        const char* name;
        bool seedSouthPair;
        size_t searches;
    };
    // Two pairs: (east exit, node 4), 98 m apart, runs first; (south exit, node 4), 123.5 m apart, second.
    const std::vector<Case> cases = {
        {"nothing cached: both pairs search", false, 2u},
        {"the south pair's link cached above the best: no search for it", true, 1u},
    };
    std::vector<int> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New maps for each case: lengths cached by the first case would otherwise decide how many
        // searches the second one runs.
        ThreadSafeDistanceMaps maps;
        // A million metres is far above the first pair's route, so comparing the cached length
        // with the best one is enough to drop this pair. The link is seeded from exit to
        // destination, the direction of travel.
        if (c.seedSouthPair) maps.addToProperty(V::kPropertyId, southExit, V::kEast2, 1.0e6f);
        testing::internal::CaptureStdout();
        const std::vector<int> route = bestRoute(*start, *end, maps);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, "PropertyRouting: getAStarRouteProperty pId"), c.searches);
        EXPECT_EQ(
            TestSupport::countOf(log, "getConnectionThroughBuilding: bId: 1 => startBuildingNode: " +
                                          std::to_string(start->getNodeId()) +
                                          ", exitPropertyNode: " + std::to_string(southExit)),
            // The reduction asks for the south leg's end points once; the pair asks again unless dropped.
            c.seedSouthPair ? 1u : 2u);
        ASSERT_FALSE(route.empty());
        // The case without a seeded link supplies the expected route, so skipping the search must
        // not change the answer.
        if (first.empty()) first = route;
        EXPECT_EQ(route, first);
    }
}

TEST_F(PropertyRoutingBestRouteTest,
       OnTheStandardVenueARouteBetweenTheBuildingsTakesBothEntrancesAndTheWalkway) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    for (const int buildingId : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
        // The building's parameters are set on the installed data separately; both buildings need
        // this before the search starts.
        TestSupport::installVenueBuilding(*venue, buildingId)
            ->setBuildingParams(std::make_shared<BuildingParams>(venue->buildingParams(buildingId)));
    }
    const std::shared_ptr<Node> start =
        manager().getCachedBuildingDataUi(StandardVenue::kBuilding1)->getNode(StandardVenue::b1Node(1, 3));
    const std::shared_ptr<Node> end =
        manager().getCachedBuildingDataUi(StandardVenue::kBuilding2)->getNode(StandardVenue::b2Node(1, 3));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    ThreadSafeDistanceMaps maps;
    const std::vector<std::shared_ptr<Node>> route = routing_.findBestRoutePropertyMultiThread(
        InitRouteRequest(StandardVenue::kPropertyId, -1, RouteOptions()), *start, *end, maps, nullptr);
    const std::vector<int> ids = idsOf(route);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), start->getNodeId());
    EXPECT_EQ(ids.back(), end->getNodeId());
    // Out through building 1's entrance, along the south sidewalk, in through building 2's entrance.
    const std::vector<int> outside = {StandardVenue::kB1EntranceNode, StandardVenue::kOutsideB1Node, 1, 2, 3,
                                      StandardVenue::kOutsideB2Node,  StandardVenue::kB2EntranceNode};
    // Looks for the outdoor nodes as one unbroken run, so a detour between the two entrances would
    // make the check fail even if all seven ids were present.
    const auto at = std::search(ids.begin(), ids.end(), outside.begin(), outside.end());
    EXPECT_NE(at, ids.end());
    // Building nodes before and after the walk outside, on floor 1 at both ends and floor 0 at the doors.
    for (size_t i = 0; i < route.size(); ++i) {
        SCOPED_TRACE(i);
        // The run has 7 ids, the first and last being entrance nodes inside the buildings. With
        // the run at offset k, indices k + 1 to k + 5 are property nodes and all others are
        // building nodes.
        const size_t offset = static_cast<size_t>(at - ids.begin());
        const bool onProperty = i > offset && i < offset + outside.size() - 1;
        EXPECT_EQ(route[i]->getMapDataType(), onProperty ? MapDataLevel::kProperty : MapDataLevel::kBuilding);
    }
    EXPECT_EQ(route.front()->getFloorId(), StandardVenue::kB1Floor1);
    EXPECT_EQ(route.back()->getFloorId(), StandardVenue::kB2Floor1);
}

}  // namespace
}  // namespace VelnoraCpp
