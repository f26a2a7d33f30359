/*
 * Tests the steps from which PropertyRouting builds a route, one method at a time, on a small
 * venue of three buildings in a row joined by walkways. The property search works on property
 * nodes alone and treats a passage through a building as one link between the nodes outside two of
 * its doors; getConnectionThroughBuilding later turns that link into building nodes. Lengths found
 * on the way go into a ThreadSafeDistanceMaps, and later calls take them from there unchecked.
 * Tests install the venue first, and some then replace its property data with an edited copy.
 */
#include "engine/map-routing/PropertyRouting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/proto/EnumsProto.pb.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PropertyRoutingVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::PropertyRoutingVenue;
using TestSupport::PropertyVenueSpec;
using V = PropertyRoutingVenue;

// Adds editing of the property messages to the shared venue fixture. Bad lengths, restricted
// transitions or a left-out item can be tried this way without building another venue.
class PropertyRoutingTest : public TestSupport::PropertyRoutingFixture {
  protected:
    // Replaces the installed property data by one made from the venue's items after `editNodes` and
    // `editTransitions` have changed the node and transition messages; `withTransitions` false leaves the
    // transitions item out.
    void reinstallProperty(const std::function<void(PositioningProto::PropertyNodes&)>& editNodes,
                           const std::function<void(PositioningProto::PropertyTransitions&)>& editTransitions,
                           bool withTransitions = true) {
        // Nodes and transitions are copied from the venue on each call, so edits from an earlier
        // call do not pile up. An empty function leaves its message as the venue made it. The
        // callers run install() beforehand.
        HashMap<int, ByteArray> items = venue_->propertyItems();
        PositioningProto::PropertyNodes nodes = venue_->propertyNodes();
        if (editNodes) editNodes(nodes);
        items.set(EnumsProto::PROPERTY_DATA_TYPE_NODES, TestSupport::VenueBuilder::toByteArray(nodes));
        PositioningProto::PropertyTransitions transitions = venue_->propertyTransitions();
        if (editTransitions) editTransitions(transitions);
        if (withTransitions) {
            items.set(EnumsProto::PROPERTY_DATA_TYPE_TRANSITIONS,
                      TestSupport::VenueBuilder::toByteArray(transitions));
        } else {
            items.remove(EnumsProto::PROPERTY_DATA_TYPE_TRANSITIONS);
        }
        // Puts new data under the same property id. A PropertyData pointer taken before this call
        // still refers to the old content, so it has to be fetched again.
        manager().putPropertyData(V::kPropertyId, std::make_shared<PropertyData>(V::kPropertyId, items, 1));
    }

    // The stored length of the link `from` -> `to` in the node message, set to `length`.
    static void setLink(PositioningProto::PropertyNodes& nodes, int from, int to, float length) {
        for (auto& pair : *nodes.mutable_nodemap()) {
            if (pair.key() != from) continue;
            for (auto& link : *pair.mutable_value()->mutable_linkednodes()) {
                if (link.key() == to) link.set_value(length);
            }
        }
    }

    // Asks the cache on each call, so after reinstallProperty it gives the new data.
    std::shared_ptr<PropertyData> property() { return manager().getCachedPropertyData(V::kPropertyId); }

    // Building id -1 marks a request that belongs to no building; legs inside a building use a
    // request with that building's id instead.
    static InitRouteRequest request(const RouteOptions& options = RouteOptions()) {
        return InitRouteRequest(V::kPropertyId, -1, options);
    }

    PropertyRouting routing_{MapDataManager::getInstance()};
    // Lives as long as one test, since each test gets its own fixture object. Within a test it
    // keeps its lengths from call to call, so cases that must not influence each other use local
    // maps instead.
    ThreadSafeDistanceMaps maps_;
};

TEST_F(PropertyRoutingTest, StartEqualToEndIsTheStartAloneAndDataWithoutTransitionsGivesNothing) {
    install();
    struct Case {
        const char* name;
        bool withTransitions;
        int start;
        int end;
        std::vector<int> path;
    };
    // The fourth case fixes the order of the checks: without transitions even a start equal to the
    // end gives nothing, so the data is checked before the shortcut for equal nodes. Unknown ids
    // give an empty path, not a partial one.
    const std::vector<Case> cases = {
        {"start equal to end", true, V::kNorth1, V::kNorth1, {V::kNorth1}},
        {"linked nodes", true, V::kWest1, V::kWest2, {V::kWest1, V::kWest2}},
        {"linked nodes without transitions", false, V::kWest1, V::kWest2, {}},
        {"start equal to end without transitions", false, V::kWest1, V::kWest1, {}},
        {"unknown start", true, 999, V::kWest2, {}},
        {"unknown end", true, V::kWest1, 999, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reinstallProperty(nullptr, nullptr, c.withTransitions);
        std::unordered_set<int> visited;
        ThreadSafeDistanceMaps maps;
        EXPECT_EQ(routing_.getAStarRouteProperty(c.start, c.end, request(), visited, maps, nullptr), c.path);
    }
}

TEST_F(PropertyRoutingTest, AnUnreachableEndGivesThePartialPathToTheClosedNodeNearestIt) {
    install();
    const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
    const int eastOut = entrance(V::kMiddleBuilding, 1).propertyNodeId;
    struct Case {
        const char* name;
        int start;
        int end;
        std::vector<int> path;
    };
    const std::vector<Case> cases = {
        // Node 6 is on the north path, joined to nothing; the explored node nearest to it is the one outside
        // the middle building's east door, reached across the building.
        {"across a building", V::kWest1, V::kNorth2, {V::kWest1, V::kWest2, westOut, eastOut}},
        // No neighbour of node 5 leads towards node 1: the start alone.
        {"start alone", V::kNorth1, V::kWest1, {V::kNorth1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unordered_set<int> visited;
        const std::vector<int> path =
            routing_.getAStarRouteProperty(c.start, c.end, request(), visited, maps_, nullptr);
        EXPECT_EQ(path, c.path);
        ASSERT_FALSE(path.empty());
        // A path that is not empty does not mean that the end was reached. A caller has to compare
        // the last node with the end it asked for.
        EXPECT_NE(path.back(), c.end);
    }
}

TEST_F(PropertyRoutingTest,
       OnlyBuildingToBuildingEntrancesAndEmergencyExitsWithRestrictedAccessAreConnectors) {
    struct Case {
        int westType;
        bool crossesPlain;
        bool crossesWithRestricted;
    };
    // Type 50 lets a route cross with or without includeRestricted and type 30 only with it, while
    // 10, 20 and 40 do not let one cross at all. Only the west door's type varies, so one
    // unsuitable door is enough to close the passage.
    const std::vector<Case> cases = {
        {50, true, true}, {30, false, true}, {10, false, false}, {20, false, false}, {40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("west entrance type " + std::to_string(c.westType));
        TestSupport::resetMapData();
        PropertyVenueSpec spec;
        spec.crossingWestType = c.westType;
        install(spec);
        const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
        const int eastOut = entrance(V::kMiddleBuilding, 1).propertyNodeId;
        const std::shared_ptr<Node> westNode = property()->getNode(westOut);
        ASSERT_NE(westNode, nullptr);
        for (const bool includeRestricted : {false, true}) {
            SCOPED_TRACE(includeRestricted ? "includeRestricted" : "plain");
            RouteOptions options;
            options.includeRestricted = includeRestricted;
            const bool crosses = includeRestricted ? c.crossesWithRestricted : c.crossesPlain;

            // Gives the property nodes that can be reached from this one through its building. The
            // node itself must not be among them, or the search would have a link from a node to
            // itself.
            const HashSet<int> connected =
                routing_.getBuildingConnectedPropertyNodes(*westNode, {}, options, *property());
            EXPECT_EQ(connected.containsKey(eastOut), crosses);
            EXPECT_FALSE(connected.containsKey(westOut));

            std::unordered_set<int> visited;
            // The plain and the restricted search each get empty maps, so a crossing length cached
            // under one set of options cannot leak into the other.
            ThreadSafeDistanceMaps maps;
            const std::vector<int> path = routing_.getAStarRouteProperty(
                V::kWest1, V::kEast2, request(options), visited, maps, nullptr);
            if (crosses) {
                EXPECT_EQ(path,
                          (std::vector<int>{V::kWest1, V::kWest2, westOut, eastOut, V::kEast1, V::kEast2}));
                // The search reports the buildings it crossed through this set, so it stays empty
                // when the route stops outside the west door.
                EXPECT_EQ(visited, (std::unordered_set<int>{V::kMiddleBuilding}));
            } else {
                // The partial path to the explored node nearest to node 4.
                EXPECT_EQ(path, (std::vector<int>{V::kWest1, V::kWest2, westOut}));
                EXPECT_TRUE(visited.empty());
            }
        }
    }
}

TEST_F(PropertyRoutingTest, ACrossingCostsItsBuildingRouteAndEveryLengthIsCached) {
    install();
    const auto west = entrance(V::kMiddleBuilding, 0);
    const auto east = entrance(V::kMiddleBuilding, 1);
    std::unordered_set<int> visited;
    const std::vector<int> path =
        routing_.getAStarRouteProperty(V::kWest1, V::kEast2, request(), visited, maps_, nullptr);
    // The path holds property nodes only. The step from the west door's outside node to the east
    // door's stands for the whole crossing, so 6 nodes are expected and no corridor node appears.
    ASSERT_EQ(path.size(), 6u);

    // Door (80,45), corridor nodes at x 82, 95, 108, door (110,45); building-to-building doors cost nothing.
    const std::vector<int> crossing = {west.buildingNodeId, V::corridorNode(2, 1), V::corridorNode(2, 2),
                                       V::corridorNode(2, 3), east.buildingNodeId};
    // The corridor gives 2 + 13 + 13 + 2 = 30 m. The length is cached twice: between the doors
    // under the building, and between the outside nodes under the property, which is how the
    // property search sees the crossing.
    EXPECT_EQ(maps_.getBuildingLink(V::kMiddleBuilding, west.buildingNodeId, east.buildingNodeId),
              std::optional<float>(30.0f));
    EXPECT_EQ(maps_.getPropertyLink(V::kPropertyId, west.propertyNodeId, east.propertyNodeId),
              std::optional<float>(30.0f));
    // The last argument, false, asks for the full route between the doors. It begins and ends with
    // door nodes; the nodes outside are not part of it.
    EXPECT_EQ(routing_.getConnectionThroughBuilding(V::kPropertyId, west.propertyNodeId, east.propertyNodeId,
                                                    {}, RouteOptions(), maps_, nullptr, false),
              crossing);
    // 24 m along the west walkway, 4 m to the door node outside, the crossing, 4 m and 24 m on the east side.
    EXPECT_FLOAT_EQ(routing_.routeDistanceProperty(path, request(), maps_),
                    24.0f + 4.0f + 30.0f + 4.0f + 24.0f);
}

TEST_F(PropertyRoutingTest, LinkLengthsAreStoredOrStraightLinesAndPathLengthsSumThem) {
    install();
    const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
    const int eastOut = entrance(V::kMiddleBuilding, 1).propertyNodeId;
    // Stored 1 -> 2 as 30 m on node 1 only: the measure reads the node the link starts at.
    reinstallProperty(
        [](PositioningProto::PropertyNodes& nodes) { setLink(nodes, V::kWest1, V::kWest2, 30.0f); }, nullptr);
    EXPECT_FLOAT_EQ(routing_.distanceProperty(V::kWest1, V::kWest2, request()), 30.0f);
    // Node 2 still stores the original length, so a link may measure differently in each
    // direction.
    EXPECT_FLOAT_EQ(routing_.distanceProperty(V::kWest2, V::kWest1, request()), 24.0f);
    // Not linked: the straight line, also far apart.
    EXPECT_FLOAT_EQ(routing_.distanceProperty(westOut, eastOut, request()), 38.0f);
    // FLT_MAX is the answer when a length cannot be determined, here for an unknown node and then
    // for an unknown property. It is an ordinary float, so code that adds lengths has to watch for
    // it.
    EXPECT_FLOAT_EQ(routing_.distanceProperty(V::kWest1, 999, request()), FLT_MAX);
    EXPECT_FLOAT_EQ(
        routing_.distanceProperty(V::kWest1, V::kWest2, InitRouteRequest(404, -1, RouteOptions())), FLT_MAX);

    EXPECT_EQ(routing_.routeDistanceProperty({}, request(), maps_), 0.0f);
    EXPECT_EQ(routing_.routeDistanceProperty({V::kWest1}, request(), maps_), 0.0f);
    // Takes the stored 30 m for the first link and adds 4 m to the door's outside node. Paths with
    // fewer than two nodes have no link and therefore measure 0.
    EXPECT_FLOAT_EQ(routing_.routeDistanceProperty({V::kWest1, V::kWest2, westOut}, request(), maps_), 34.0f);
    EXPECT_EQ(maps_.getPropertyLink(V::kPropertyId, V::kWest1, V::kWest2), std::optional<float>(30.0f));
    // A cached value is taken whatever produced it.
    maps_.addToProperty(V::kPropertyId, V::kWest1, V::kWest2, 7.0f);
    EXPECT_FLOAT_EQ(routing_.distancePropertyAndUpdateMap(V::kWest1, V::kWest2, request(), maps_), 7.0f);
}

TEST_F(PropertyRoutingTest, ALinkOfNegativeOrUndefinedStoredLengthIsRefused) {
    install();
    const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
    // A negative length would make a longer path look cheaper, and comparisons with NaN are false,
    // which would upset the ordering of open nodes. Infinity is refused in the same way.
    for (const float bad :
         {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE("length " + std::to_string(bad));
        reinstallProperty(
            [bad](PositioningProto::PropertyNodes& nodes) {
                setLink(nodes, V::kWest1, V::kWest2, bad);
                setLink(nodes, V::kWest2, V::kWest1, bad);
            },
            nullptr);
        std::unordered_set<int> visited;
        // Has to be new for each value: a cached length is taken as it is, so an entry from an
        // earlier pass could hide the bad stored one.
        ThreadSafeDistanceMaps maps;
        testing::internal::CaptureStdout();
        const std::vector<int> path =
            routing_.getAStarRouteProperty(V::kWest1, westOut, request(), visited, maps, nullptr);
        const std::string log = testing::internal::GetCapturedStdout();
        // Node 2 is the only way on from node 1: the search stays where it started.
        EXPECT_EQ(path, (std::vector<int>{V::kWest1}));
        EXPECT_EQ(
            TestSupport::countOf(log, "PropertyRouting: getAStarRouteProperty: refused the link 1 -> 2"), 1u);
        // A length computed over that link is the straight line instead.
        EXPECT_FLOAT_EQ(routing_.distanceProperty(V::kWest1, V::kWest2, request()), 24.0f);
    }
}

TEST_F(PropertyRoutingTest, ASearchWhoseOpenNodesAllHaveInfiniteEstimatesEnds) {
    install();
    const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
    const int b1Out = entrance(V::kWestBuilding, 0).propertyNodeId;
    // The link on from node 1 costs FLT_MAX (and the one back from the west building's door node is
    // fine): once node 1 and that door node are closed, only node 2 is open, with an infinite estimate.
    maps_.addToProperty(V::kPropertyId, V::kWest1, V::kWest2, FLT_MAX);
    std::unordered_set<int> visited;
    const std::vector<int> path =
        routing_.getAStarRouteProperty(V::kWest1, westOut, request(), visited, maps_, nullptr);
    // The main point is that the call returns at all. With only unusable nodes left open, the
    // search has to stop and hand back what it has, here the start alone.
    EXPECT_EQ(path, (std::vector<int>{V::kWest1}));
    // From the door node, whose only link costs FLT_MAX: the door node alone.
    maps_.addToProperty(V::kPropertyId, b1Out, V::kWest1, FLT_MAX);
    const std::vector<int> fromDoor =
        routing_.getAStarRouteProperty(b1Out, westOut, request(), visited, maps_, nullptr);
    EXPECT_EQ(fromDoor, (std::vector<int>{b1Out}));
}

TEST_F(PropertyRoutingTest, StartAndEndTestsReadTheNodesTransitions) {
    install();
    const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
    const int eastTransition = entrance(V::kMiddleBuilding, 1).propertyTransitionId;
    const int eastOut = entrance(V::kMiddleBuilding, 1).propertyNodeId;
    // Marks the east door's transition as restricted. The transition is found by its own id, which
    // is separate from the ids of the nodes it joins.
    reinstallProperty(nullptr, [eastTransition](PositioningProto::PropertyTransitions& transitions) {
        for (auto& pair : *transitions.mutable_transitions()) {
            if (pair.key() == eastTransition) pair.mutable_value()->set_restricted(true);
        }
    });
    struct Case {
        const char* name;
        int node;
        bool valid;
    };
    // A node without transitions is accepted, so the rule is not that a usable transition must
    // exist: a node is turned down when the transitions it does have cannot be used. Start and end
    // give the same answers here because the usable entrance is reversible.
    const std::vector<Case> cases = {
        {"a walkway node without transitions", V::kWest1, true},
        {"a node outside a reversible entrance", westOut, true},
        {"a node whose only transition is restricted", eastOut, false},
        {"an unknown node", 999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropertyRouting::isPropertyNodeValidStart(*property(), c.node), c.valid);
        EXPECT_EQ(PropertyRouting::isPropertyNodeValidEnd(*property(), c.node), c.valid);
    }
}

TEST_F(PropertyRoutingTest, TheBuildingBehindAPropertyNodeIsTheOneAcrossItsEntranceTransition) {
    install();
    const int westOut = entrance(V::kMiddleBuilding, 0).propertyNodeId;
    const int eastOut = entrance(V::kMiddleBuilding, 1).propertyNodeId;
    const int b3Out = entrance(V::kEastBuilding, 0).propertyNodeId;
    // The lookup goes from the property node over its transition to the building on the other
    // side. -1 covers several situations alike: a walkway node, an unknown node and an unknown
    // property.
    EXPECT_EQ(routing_.findBuildingIdFromPropertyNode(V::kPropertyId, westOut), V::kMiddleBuilding);
    EXPECT_EQ(routing_.findBuildingIdFromPropertyNode(V::kPropertyId, b3Out), V::kEastBuilding);
    EXPECT_EQ(routing_.findBuildingIdFromPropertyNode(V::kPropertyId, V::kWest1), -1);
    EXPECT_EQ(routing_.findBuildingIdFromPropertyNode(V::kPropertyId, 999), -1);
    EXPECT_EQ(routing_.findBuildingIdFromPropertyNode(404, westOut), -1);

    EXPECT_EQ(routing_.getBuildingIdConnectingPropertyNodes(westOut, eastOut, V::kPropertyId),
              V::kMiddleBuilding);
    // Both nodes lie outside an entrance, but of different buildings (middle and east), so no
    // single building connects them.
    EXPECT_EQ(routing_.getBuildingIdConnectingPropertyNodes(eastOut, b3Out, V::kPropertyId), -1);
    // Neither node has a building behind it. That both lookups give -1 must not be taken for a
    // shared building.
    EXPECT_EQ(routing_.getBuildingIdConnectingPropertyNodes(V::kWest1, V::kWest2, V::kPropertyId), -1);
    EXPECT_EQ(routing_.getBuildingIdConnectingPropertyNodes(westOut, 999, V::kPropertyId), -1);
}

TEST_F(PropertyRoutingTest, LegsBetweenABuildingNodeAndAnEntranceRunInTheirDirection) {
    install();
    const auto b1 = entrance(V::kWestBuilding, 0);
    const auto b3 = entrance(V::kEastBuilding, 0);
    // A leg inside a building needs a request with that building's id. Both requests are locals
    // that outlive the case table, which keeps only pointers to them.
    const InitRouteRequest b1Request(V::kPropertyId, V::kWestBuilding, RouteOptions());
    const InitRouteRequest b3Request(V::kPropertyId, V::kEastBuilding, RouteOptions());
    const int b1Middle = V::corridorNode(1, 2);
    const int b3Middle = V::corridorNode(3, 2);
    struct Case {
        const char* name;
        int buildingNode;
        int buildingId;
        int propertyNode;
        bool entering;
        bool endPointsOnly;
        // Held as a pointer because the objects are of a derived type; storing them by value would
        // cut them down to the base.
        const RouteRequest* request;
        std::vector<int> path;
    };
    // The building node is passed first in both directions, and `entering` decides the order of
    // the result. For building 1 the routed exit is corridor node 2, corridor node 3, door;
    // entering building 3 gives door, corridor node 1, corridor node 2. With end points only, the
    // corridor nodes between are left out. A door of another building, an unknown node or a
    // building without data gives an empty path.
    const std::vector<Case> cases = {
        {"exiting, end points",
         b1Middle,
         V::kWestBuilding,
         b1.propertyNodeId,
         false,
         true,
         &b1Request,
         {b1Middle, b1.buildingNodeId}},
        {"exiting, routed",
         b1Middle,
         V::kWestBuilding,
         b1.propertyNodeId,
         false,
         false,
         &b1Request,
         {b1Middle, V::corridorNode(1, 3), b1.buildingNodeId}},
        {"entering, end points",
         b3Middle,
         V::kEastBuilding,
         b3.propertyNodeId,
         true,
         true,
         &b3Request,
         {b3.buildingNodeId, b3Middle}},
        {"entering, routed",
         b3Middle,
         V::kEastBuilding,
         b3.propertyNodeId,
         true,
         false,
         &b3Request,
         {b3.buildingNodeId, V::corridorNode(3, 1), b3Middle}},
        {"an entrance of another building",
         b1Middle,
         V::kWestBuilding,
         b3.propertyNodeId,
         false,
         true,
         &b1Request,
         {}},
        {"an unknown building node", 999, V::kWestBuilding, b1.propertyNodeId, false, true, &b1Request, {}},
        {"a building without data", b1Middle, 77, b1.propertyNodeId, false, true, &b1Request, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            routing_.getConnectionThroughBuilding(c.buildingNode, c.buildingId, c.propertyNode, c.entering,
                                                  *c.request, maps_, nullptr, c.endPointsOnly),
            c.path);
    }
}

TEST_F(PropertyRoutingTest, ACrossingWithEndPointsOnlyRunsNoSearchAndABlacklistedDoorStopsIt) {
    install();
    const auto west = entrance(V::kMiddleBuilding, 0);
    const auto east = entrance(V::kMiddleBuilding, 1);
    testing::internal::CaptureStdout();
    // The last argument, true, asks for the two doors only, which is cheap enough for finding out
    // which doors a crossing uses before its route is needed.
    const std::vector<int> ends = routing_.getConnectionThroughBuilding(
        V::kPropertyId, west.propertyNodeId, east.propertyNodeId, {}, RouteOptions(), maps_, nullptr, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ends, (std::vector<int>{west.buildingNodeId, east.buildingNodeId}));
    // The log is the only sign that no building search ran; the two returned nodes would be the
    // same if one had run and been cut down afterwards.
    EXPECT_EQ(TestSupport::countOf(log, "getAStarRouteBuilding"), 0u);
    // The middle building's transitions are stored building side first, so their end building id is -1
    // and the already-visited set never refuses them.
    EXPECT_EQ(
        routing_.getConnectionThroughBuilding(V::kPropertyId, west.propertyNodeId, east.propertyNodeId,
                                              {V::kMiddleBuilding}, RouteOptions(), maps_, nullptr, true),
        ends);

    // The blacklist maps a building id to a set of node ids. The set has to be stored before it is
    // filled, since get() is dereferenced directly.
    auto blacklist = std::make_shared<RoutingCommon::NodeBlacklist>();
    blacklist->set(V::kMiddleBuilding, std::make_shared<HashSet<int32_t>>());
    blacklist->get(V::kMiddleBuilding)->insert(east.buildingNodeId);
    // Only the door on the way out is blocked, yet the whole crossing is dropped. No half of it is
    // returned, and end points alone are checked against the blacklist too.
    EXPECT_TRUE(routing_
                    .getConnectionThroughBuilding(V::kPropertyId, west.propertyNodeId, east.propertyNodeId,
                                                  {}, RouteOptions(), maps_, blacklist, true)
                    .empty());
}

TEST_F(PropertyRoutingTest, CandidatesAreTheNodeItselfOrTheBuildingsPrimaryAndConnectorDoorsNotBlacklisted) {
    PropertyVenueSpec spec;
    // A secondary exit besides the primary one: never a candidate.
    spec.westExits.push_back({{20.0, 30.0}, {20.0, 26.0}, 20});
    install(spec);
    // Index 0 is the original exit. The secondary one added above is index 1 and appears in no
    // expected set, so the comparison fails if it is ever offered.
    const int b1Out = entrance(V::kWestBuilding, 0).propertyNodeId;
    const int b3Out = entrance(V::kEastBuilding, 0).propertyNodeId;
    const std::shared_ptr<Node> inWest = manager().getCachedBuildingDataUi(1)->getNode(V::corridorNode(1, 2));
    const std::shared_ptr<Node> inEast = manager().getCachedBuildingDataUi(3)->getNode(V::corridorNode(3, 2));
    const std::shared_ptr<Node> walkway = property()->getNode(V::kWest1);
    auto blockedOutside = std::make_shared<RoutingCommon::NodeBlacklist>();
    // Nodes of the property itself are listed under -1, in the place where a building id would
    // stand. The ids blocked here are those of the nodes outside the doors, not of the doors.
    blockedOutside->set(-1, std::make_shared<HashSet<int32_t>>());
    blockedOutside->get(-1)->insert(b1Out);
    blockedOutside->get(-1)->insert(b3Out);
    blockedOutside->get(-1)->insert(V::kWest1);
    struct Case {
        const char* name;
        // A plain pointer is enough because the shared pointers above keep the nodes alive until
        // the test ends.
        const Node* node;
        RoutingCommon::NodeBlacklistPtr blacklist;
        std::unordered_set<int> starts;
        std::unordered_set<int> ends;
    };
    // The expected start and end sets agree in each row, since the doors used here can serve in
    // both directions. Blocking the only outside node of a building leaves no candidate, and the
    // result is an empty set, not a fallback to the secondary door.
    const std::vector<Case> cases = {
        {"a property node", walkway.get(), nullptr, {V::kWest1}, {V::kWest1}},
        {"a blacklisted property node", walkway.get(), blockedOutside, {}, {}},
        {"inside the west building", inWest.get(), nullptr, {b1Out}, {b1Out}},
        {"inside the east building", inEast.get(), nullptr, {b3Out}, {b3Out}},
        {"inside, the doors blacklisted", inWest.get(), blockedOutside, {}, {}},
    };
    // Turns the engine's set into one that can be compared with ==, without relying on the order
    // in which the ids come out.
    const auto asSet = [](const HashSet<int>& ids) {
        return std::unordered_set<int>(ids.begin(), ids.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(asSet(routing_.getStartPropertyNodeIds(*property(), *c.node, c.blacklist)), c.starts);
        EXPECT_EQ(asSet(routing_.getEndPropertyNodeIds(*property(), *c.node, c.blacklist)), c.ends);
    }
}

TEST_F(PropertyRoutingTest, TheStraightLineStartChoiceSumsTheNearestNodeOfEachGroup) {
    install();
    const std::shared_ptr<PropertyData> data = property();
    const auto node = [&](int id) { return data->getNode(id); };
    // The null at the front has to be skipped, not dereferenced or chosen. Node 1 stands before
    // node 3, which settles the tie case.
    const std::vector<std::shared_ptr<Node>> starts = {nullptr, node(V::kWest1), node(V::kEast1),
                                                       node(V::kNorth1)};
    struct Case {
        const char* name;
        std::vector<std::vector<std::shared_ptr<Node>>> groups;
        int bestId;  // -1: none
        float total;
    };
    // For each start the nearest node of each group is taken and the distances are added, and the
    // smallest sum wins. For the west destinations, node 1 is 24 m from node 2 and node 3 is 46 m
    // away, so node 1 wins. Null entries in a group are skipped, but a group with nothing else
    // rules out all starts, even if the other groups can be reached.
    const std::vector<Case> cases = {
        // From node 3 (118,45): 24 m to node 4, and 0 m to itself in the second group.
        {"east destinations", {{node(V::kEast2)}, {node(V::kEast1), node(V::kWest2)}}, V::kEast1, 24.0f},
        {"west destinations", {{node(V::kWest2), nullptr}}, V::kWest1, 24.0f},
        {"a group without nodes", {{node(V::kWest2)}, {nullptr}}, -1, FLT_MAX},
        // Nodes 1 and 3 are both in the group: of the starts equally near, the first listed wins.
        {"a tie", {{node(V::kEast1), node(V::kWest1)}}, V::kWest1, 0.0f},
    };
    // Runs the whole table in both modes: the choice and the sum must not depend on how the starts
    // are spread over threads, and in the tie the list order has to decide, not the thread that
    // finishes first.
    for (const bool multithread : {true, false}) {
        RoutingCommon::multithread = multithread;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (multithread ? ", threads" : ", one thread"));
            const auto [best, total] =
                routing_.findNearestStartNodeToAllDestinationsMultiThread_PropertySimplified(
                    request(), starts, c.groups, maps_, 0.0f);
            EXPECT_EQ(best == nullptr ? -1 : best->getNodeId(), c.bestId);
            EXPECT_FLOAT_EQ(total, c.total);
        }
    }
    // For an unknown property the total is 0, unlike the FLT_MAX of a group that cannot be
    // reached. A caller therefore has to look at the node, not at the total, to see whether a
    // start was found.
    const auto [none, zero] = routing_.findNearestStartNodeToAllDestinationsMultiThread_PropertySimplified(
        InitRouteRequest(404, -1, RouteOptions()), starts, {{node(V::kWest2)}}, maps_, 0.0f);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(zero, 0.0f);
}

}  // namespace
}  // namespace VelnoraCpp
