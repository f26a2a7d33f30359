// The routing helper's one entry point for a route between two graph nodes (building or property search
// as the nodes require) and the clean-up passes of the paths it returns.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PropertyRoutingVenue.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::PropertyRoutingVenue;
using TestSupport::StandardVenue;
using NodePath = std::vector<std::shared_ptr<Node>>;

constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kB2 = StandardVenue::kBuilding2;

std::vector<int> idsOf(const NodePath& path) {
    std::vector<int> ids;
    for (const std::shared_ptr<Node>& node : path) ids.push_back(node != nullptr ? node->getNodeId() : 0);
    return ids;
}

// ---- Clean-up of paths on the standard venue.

// Building 1 of the standard venue with one extra transition on floor 0: steps straight from corridor
// node 1 to corridor node 5, linked as a transition link, whose flags each test sets.
class PathCleanUpTest : public TestSupport::MapDataFixture {
  protected:
    static constexpr int kSteps = 190;
    static constexpr int kN1 = StandardVenue::b1Node(0, 1);
    static constexpr int kN5 = StandardVenue::b1Node(0, 5);

    void install(bool accessible, bool restricted) {
        venue_ = TestSupport::standardVenue();
        TestSupport::FloorBuilder& floor0 = venue_->building(kB1).floor(0);
        for (const int id : {kN1, kN5}) floor0.findNode(id)->linkedTransitionIds.push_back(kSteps);
        floor0.findNode(kN1)->transitionLinks[kN5] = 36.0f;
        property_ = TestSupport::installVenueProperty(*venue_);

        PositioningProto::BuildingTransitions transitions = venue_->buildingTransitions(kB1);
        PositioningProto::KeyValuePair_Int32_Transition* pair = transitions.add_transitions();
        pair->set_key(kSteps);
        PositioningProto::Transition& steps = *pair->mutable_value();
        steps.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        steps.set_transitiontype(PositioningProto::TRANSITION_TYPE_STAIRS);
        steps.set_reversible(true);
        steps.set_accessible(accessible);
        steps.set_restricted(restricted);
        for (const auto& [node, isStart] : {std::pair{kN1, true}, std::pair{kN5, false}}) {
            const int32_t propertyId = kP;
            const int32_t buildingId = kB1;
            const int32_t floorId = StandardVenue::kB1Floor0;
            if (isStart) {
                steps.set_startpropertyid(propertyId);
                steps.set_startbuildingid(buildingId);
                steps.set_startfloorid(floorId);
                steps.set_startnodeid(node);
            } else {
                steps.set_endpropertyid(propertyId);
                steps.set_endbuildingid(buildingId);
                steps.set_endfloorid(floorId);
                steps.set_endnodeid(node);
            }
        }
        HashMap<int32_t, ByteArray> items = venue_->buildingItems(kB1);
        const std::string bytes = transitions.SerializeAsString();
        items.set(TestSupport::TestBuildingDataUI::kTransitionsCode,
                  std::make_shared<ByteArray>(bytes.data(), bytes.size()));
        building_ =
            std::make_shared<TestSupport::TestBuildingDataUI>(kP, kB1, manager().getBuildingInfo(kB1));
        building_->installCollections(items);
        manager().putBuildingDataUi(kB1, building_);
    }

    NodePath path(const std::vector<int>& ids) const {
        NodePath nodes;
        for (const int id : ids) {
            nodes.push_back(id == 0 ? nullptr : id < 1000 ? property_->getNode(id) : building_->getNode(id));
            if (id != 0) {
                EXPECT_NE(nodes.back(), nullptr) << "node " << id;
            }
        }
        return nodes;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::shared_ptr<PropertyData> property_;
    std::shared_ptr<TestSupport::TestBuildingDataUI> building_;
};

TEST_F(PathCleanUpTest, ShortcutsCutRepeatedNodesAndValidStraightLinksOnOneFloor) {
    install(false, false);
    const auto n = [](int k) { return StandardVenue::b1Node(0, k); };
    const int stairs0 = StandardVenue::b1Node(0, 11);
    const int stairs1 = StandardVenue::b1Node(1, 11);
    const int elevator0 = StandardVenue::b1Node(0, 12);
    const int elevator1 = StandardVenue::b1Node(1, 12);
    RouteOptions defaults;
    RouteOptions accessibleOnly;
    accessibleOnly.isAccessibleOnly = true;
    struct Case {
        const char* what;
        std::vector<int> path;
        RouteOptions options;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // A, B, C, A, D: everything before the second A goes; D is not linked to A.
        {"a node met twice", {n(1), n(2), n(3), n(1), n(4)}, defaults, {n(1), n(4)}},
        // Node 3 links straight to node 4: the hall and washroom door nodes between them go.
        {"the first node links to the fourth", {n(3), n(6), n(10), n(4), n(5)}, defaults, {n(3), n(4), n(5)}},
        // The stairs and elevator nodes link across floors, never on one: nothing to cut.
        {"links to other floors are no shortcut",
         {stairs0, elevator0, elevator1, stairs1},
         defaults,
         {stairs0, elevator0, elevator1, stairs1}},
        // Node 1 links to node 5 by steps that are not accessible: a shortcut without the accessibility
        // option, none with it.
        {"a usable straight link", {n(1), n(2), n(3), n(4), n(5)}, defaults, {n(1), n(5)}},
        {"an inaccessible straight link under isAccessibleOnly",
         {n(1), n(2), n(3), n(4), n(5)},
         accessibleOnly,
         {n(1), n(2), n(3), n(4), n(5)}},
        // Null entries are never matched, never dereferenced, and stay where no cut removes them.
        {"null entries", {0, n(1), 0, n(2), n(1), 0}, defaults, {0, n(1), 0}},
        {"only null entries", {0, 0, 0}, defaults, {0, 0, 0}},
        {"empty", {}, defaults, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePath nodes = path(c.path);
        RoutingHelper::removeUnnecessaryNodes(nodes, c.options);
        EXPECT_EQ(idsOf(nodes), c.expected);
    }
}

TEST_F(PathCleanUpTest, ARestrictedStraightLinkIsTakenOnlyWithRestrictedAccess) {
    install(true, true);
    const std::vector<int> corridor = {kN1, StandardVenue::b1Node(0, 2), StandardVenue::b1Node(0, 3),
                                       StandardVenue::b1Node(0, 4), kN5};
    RouteOptions withRestricted;
    withRestricted.includeRestricted = true;
    RouteOptions stairsOff;
    stairsOff.includeRestricted = true;
    stairsOff.includeStairs = false;
    struct Case {
        const char* what;
        RouteOptions options;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"restricted links excluded", RouteOptions(), corridor},
        {"restricted links included", withRestricted, {kN1, kN5}},
        {"restricted links included but stairs excluded", stairsOff, corridor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePath nodes = path(corridor);
        RoutingHelper::removeNodesBetweenDuplicateNodesAndLinkedNodes(nodes, c.options);
        EXPECT_EQ(idsOf(nodes), c.expected);
    }
}

// ---- Trimming the ends of a route between buildings, on the three-hall venue.

class BetweenBuildingsTrimTest : public TestSupport::PropertyRoutingFixture {
  protected:
    std::shared_ptr<Node> node(int id) const {
        if (id == 0) return nullptr;
        std::shared_ptr<Node> found = TestSupport::heldVenueNode(PropertyRoutingVenue::kPropertyId, id);
        EXPECT_NE(found, nullptr) << "node " << id;
        return found;
    }
};

TEST_F(BetweenBuildingsTrimTest, KeepsTheLastStartBuildingNodeAndDropsTheDestinationBuildingsRun) {
    install();
    using V = PropertyRoutingVenue;
    // West hall's primary exit; the middle hall's building-to-building entrances west and east.
    const auto exit = entrance(V::kWestBuilding, 0);
    const auto middleWest = entrance(V::kMiddleBuilding, 0);
    const auto middleEast = entrance(V::kMiddleBuilding, 1);
    const int w2 = V::corridorNode(1, 2);
    const int w3 = V::corridorNode(1, 3);
    const int m1 = V::corridorNode(2, 1);
    const int m3 = V::corridorNode(2, 3);
    const std::vector<int> walk = {exit.propertyNodeId, V::kWest1, V::kWest2, middleWest.propertyNodeId};

    const auto join = [](std::vector<int> a, const std::vector<int>& b, std::vector<int> c) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<int> path;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // From the primary exit through the west hall, along the walkway, into the middle hall to its
        // east connector: the route starts at the last west-hall node and ends on the walkway.
        {"the primary exit to a building-to-building entrance",
         join({exit.buildingNodeId, w3, w2}, walk,
              {middleWest.buildingNodeId, m1, m3, middleEast.buildingNodeId}),
         join({w2}, walk, {})},
        // The last node is no entrance: only the front is trimmed.
        {"the end inside a building", join({exit.buildingNodeId, w3}, walk, {middleWest.buildingNodeId, m1}),
         join({w3}, walk, {middleWest.buildingNodeId, m1})},
        // Only the first node stands before the destination building's run: nothing goes.
        {"straight from one building into the other",
         {exit.buildingNodeId, m1, middleEast.buildingNodeId},
         {exit.buildingNodeId, m1, middleEast.buildingNodeId}},
        // A null entry ends a run: the front run is the exit node alone, the back run the entrance alone.
        {"null entries inside the runs",
         join({exit.buildingNodeId, 0, w3}, walk, {m3, 0, middleEast.buildingNodeId}),
         join({exit.buildingNodeId, 0, w3}, walk, {m3, 0})},
        {"both ends in one building",
         {exit.buildingNodeId, exit.propertyNodeId, w3},
         {exit.buildingNodeId, exit.propertyNodeId, w3}},
        {"property nodes at the ends", walk, walk},
        {"a null end", {0, w3, middleEast.buildingNodeId}, {0, w3, middleEast.buildingNodeId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePath nodes;
        for (const int id : c.path) nodes.push_back(node(id));
        RoutingHelper::removeRedundantNodesWhenRoutingBetweenBuildings(nodes);
        EXPECT_EQ(idsOf(nodes), c.expected);
    }
}

// ---- The search dispatch on the standard venue.

class RouteDispatchTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        venue_ = TestSupport::installStandardRoutingVenue();
    }
    void TearDown() override {
        RoutingCommon::resetForTesting();
        MapDataFixture::TearDown();
    }

    std::shared_ptr<Node> node(int id) const {
        std::shared_ptr<Node> found = TestSupport::heldVenueNode(kP, id);
        EXPECT_NE(found, nullptr) << "node " << id;
        return found;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(RouteDispatchTest, ARouteWithinABuildingIsTheBuildingSearchWithItsLengthStored) {
    const int start = StandardVenue::b1Node(0, 1);
    const int end = StandardVenue::b1Node(2, 6);
    const InitRouteRequest ownBuilding(kP, kB1, RouteOptions());
    ThreadSafeDistanceMaps reference;
    const BuildingRouting search(MapDataManager::getInstance());
    const std::vector<int> expected =
        search.getAStarRouteBuilding(start, end, ownBuilding, reference, nullptr);
    ASSERT_GT(expected.size(), 2u);
    const float expectedLength = search.routeDistanceBuilding(expected, ownBuilding, reference);

    // The request's own building, another building's and a property-wide request search alike.
    struct Case {
        const char* what;
        int requestBuilding;
    };
    for (const Case& c :
         {Case{"the nodes' building", kB1}, Case{"another building", kB2}, Case{"no building", -1}}) {
        SCOPED_TRACE(c.what);
        ThreadSafeDistanceMaps maps;
        testing::internal::CaptureStdout();
        const NodePath route = RoutingHelper::getAStarRoute(
            *node(start), *node(end), InitRouteRequest(kP, c.requestBuilding, RouteOptions()), maps, nullptr);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(idsOf(route), expected);
        EXPECT_NE(
            log.find("RoutingHelper: getAStarRoute - Start (1, 1, 10, n: 10001) -> (1, 1, 12, n: 10206)"),
            std::string::npos);
        // The property search was not involved.
        EXPECT_EQ(log.find("PropertyRouting:"), std::string::npos);
        const std::optional<float> stored = maps.getBuildingLink(kB1, start, end);
        ASSERT_TRUE(stored.has_value());
        EXPECT_FLOAT_EQ(*stored, expectedLength);
    }
}

TEST_F(RouteDispatchTest, EdgeCasesOfTheBuildingSearch) {
    const int corridor1 = StandardVenue::b1Node(0, 1);
    const InitRouteRequest request(kP, kB1, RouteOptions());
    {
        SCOPED_TRACE("start equal to end");
        ThreadSafeDistanceMaps maps;
        EXPECT_EQ(
            idsOf(RoutingHelper::getAStarRoute(*node(corridor1), *node(corridor1), request, maps, nullptr)),
            std::vector<int>{corridor1});
        EXPECT_EQ(maps.getBuildingLink(kB1, corridor1, corridor1), std::optional<float>(FLT_MAX));
    }
    {
        SCOPED_TRACE("a length already stored is kept");
        ThreadSafeDistanceMaps maps;
        const int corridor5 = StandardVenue::b1Node(0, 5);
        maps.addToBuilding(kB1, corridor1, corridor5, 7.0f);
        EXPECT_FALSE(
            RoutingHelper::getAStarRoute(*node(corridor1), *node(corridor5), request, maps, nullptr).empty());
        EXPECT_EQ(maps.getBuildingLink(kB1, corridor1, corridor5), std::optional<float>(7.0f));
    }
    {
        // Building 2's only way upstairs is its staircase.
        SCOPED_TRACE("no route under the options");
        RouteOptions noStairs;
        noStairs.includeStairs = false;
        ThreadSafeDistanceMaps maps;
        const int from = StandardVenue::b2Node(0, 1);
        const int to = StandardVenue::b2Node(1, 1);
        EXPECT_TRUE(RoutingHelper::getAStarRoute(*node(from), *node(to), InitRouteRequest(kP, kB2, noStairs),
                                                 maps, nullptr)
                        .empty());
        EXPECT_FALSE(maps.getBuildingLink(kB2, from, to).has_value());
    }
    {
        SCOPED_TRACE("the building's data gone");
        // The nodes' building stays alive while the test holds them.
        const std::shared_ptr<BuildingDataUI> held =
            MapDataManager::getInstance()->getCachedBuildingDataUi(kB2);
        const std::shared_ptr<Node> from = held->getNode(StandardVenue::b2Node(0, 1));
        const std::shared_ptr<Node> to = held->getNode(StandardVenue::b2Node(0, 4));
        ASSERT_TRUE(from && to);
        TestSupport::resetMapData();
        ThreadSafeDistanceMaps maps;
        EXPECT_TRUE(RoutingHelper::getAStarRoute(*from, *to, request, maps, nullptr).empty());
        EXPECT_FALSE(maps.hasBuilding(kB2));
    }
}

TEST_F(RouteDispatchTest, ARouteBetweenBuildingsIsThePropertySearchAndItsLengthIsTheSumOfItsLinks) {
    const int start = StandardVenue::b1Node(0, 1);
    const int end = StandardVenue::b2Node(0, 1);
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        RoutingCommon::multithread = multithread;
        ThreadSafeDistanceMaps maps;
        const InitRouteRequest request(kP, -1, RouteOptions());
        const NodePath route = RoutingHelper::getAStarRoute(*node(start), *node(end), request, maps, nullptr);
        // Out of building 1 by its west entrance, along the south sidewalk, into building 2 by its east one.
        EXPECT_EQ(idsOf(route),
                  (std::vector<int>{start, StandardVenue::kB1EntranceNode, StandardVenue::kOutsideB1Node, 1,
                                    2, 3, StandardVenue::kOutsideB2Node, StandardVenue::kB2EntranceNode,
                                    StandardVenue::b2Node(0, 4), StandardVenue::b2Node(0, 3),
                                    StandardVenue::b2Node(0, 2), end}));
        ASSERT_FALSE(route.empty());

        // The sum of its links: the stored length of each link within a building or along the property's
        // walkways (one floor, no transition on the way), the straight line through each entrance.
        float links = 0.0f;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const Node& a = *route[i];
            const Node& b = *route[i + 1];
            if (a.getBuildingId() != b.getBuildingId()) {
                links += MathCalc::distance(a, b);
                continue;
            }
            const auto link = a.getLinkedNodes().find(b.getNodeId());
            ASSERT_NE(link, a.getLinkedNodes().end()) << a.getNodeId() << " -> " << b.getNodeId();
            links += link->second;
        }
        EXPECT_NEAR(RoutingHelper::routeDistance(route, request, maps), links, 1e-3f);
    }
}

}  // namespace
}  // namespace VelnoraCpp
