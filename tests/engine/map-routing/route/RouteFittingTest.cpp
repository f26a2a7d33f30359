#include <string>

#include <gtest/gtest.h>

#include "engine/core/models/MercatorZone.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/Waypoint.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::RouteTestVenue;

class RouteFittingTest : public TestSupport::RouteVenueFixture {
  protected:
    // A waypoint with one location on floor 1 and a name.
    static std::shared_ptr<Waypoint> pointWaypoint(double x, double y, const std::string& name) {
        const MercatorZone zone(kProperty, kBuilding, RouteTestVenue::kFloor1, x, y);
        return Waypoint::Builder().addLocation(&zone, name).build();
    }
};

// A start given by coordinates becomes a new first node; the old first node turns from it when it lies
// more than 5 m away.
TEST_F(RouteFittingTest, ACustomStartGivesTheOldFirstNodeATurnOnlyBeyondFiveMetres) {
    struct Case {
        const char* what;
        double x;
        double y;
        InstructionType oldFirst;
    };
    const Case cases[] = {
        {"3 m away", 10.0, 8.0, InstructionType::NONE},
        {"exactly 5 m away", 10.0, 10.0, InstructionType::NONE},
        {"10 m away, south then east", 10.0, 15.0, InstructionType::TURN_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Route route(corridor(1, 10, 50, 10), kBuilding, kProperty, false);
        ASSERT_EQ(route.getSegments().size(), 1u);
        route.setStartWaypoint(pointWaypoint(c.x, c.y, "Kiosk"));
        const auto& nodes = route.getSegments()[0]->getRouteNodes();
        ASSERT_EQ(nodes.size(), 6u);
        EXPECT_EQ(nodes[0].getX(), c.x);
        EXPECT_EQ(nodes[0].getY(), c.y);
        EXPECT_EQ(nodes[0].getInstructionType(), InstructionType::START);
        EXPECT_EQ(nodes[0].getLandmarkName(), "Kiosk");
        EXPECT_EQ(nodes[1].getX(), 10.0);
        EXPECT_EQ(nodes[1].getInstructionType(), c.oldFirst);
        EXPECT_FALSE(route.getSegments()[0]->getPath().empty());
    }
}

TEST_F(RouteFittingTest, AStartBehindTheFirstNodeOnItsEntityMovesThatNodeOntoTheFirstLeg) {
    Route route(corridor(1, 10, 50, 10), kBuilding, kProperty, false);
    route.setStartWaypoint(pointWaypoint(30.0, 5.0, "Behind"));
    const auto& nodes = route.getSegments()[0]->getRouteNodes();
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0].getX(), 30.0);
    // Projected onto the leg (10,5)-(20,5) and clamped to its end.
    EXPECT_DOUBLE_EQ(nodes[1].getX(), 20.0);
    EXPECT_DOUBLE_EQ(nodes[1].getY(), 5.0);
}

TEST_F(RouteFittingTest, ACustomDestinationIsAppendedAndTheOldLastNodeTurnsTowardsIt) {
    Route route(corridor(1, 10, 50, 10), kBuilding, kProperty, false);
    route.setDestinationWaypoint(pointWaypoint(50.0, -5.0, "Exit sign"));
    const auto& nodes = route.getSegments()[0]->getRouteNodes();
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes.back().getY(), -5.0);
    EXPECT_EQ(nodes.back().getInstructionType(), InstructionType::DESTINATION);
    EXPECT_EQ(nodes.back().getLandmarkName(), "Exit sign");
    // East, then south: a right turn at the old last node.
    EXPECT_EQ(nodes[4].getInstructionType(), InstructionType::TURN_RIGHT);
}

TEST_F(RouteFittingTest, ANamedEntityWithNodesOnlyNamesTheFirstNode) {
    Route route(corridor(1, 10, 50, 10), kBuilding, kProperty, false);
    const int32_t corridorEntity = route.getStartEntityId();
    ASSERT_GT(corridorEntity, 0);
    const auto waypoint =
        EntityWaypoint::Builder()
            .add(kProperty, kBuilding, RouteTestVenue::kFloor1, corridorEntity, "Main corridor")
            .build();
    route.setStartWaypoint(waypoint);
    const auto& nodes = route.getSegments()[0]->getRouteNodes();
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0].getX(), 10.0);
    EXPECT_EQ(nodes[0].getLandmarkName(), "Main corridor");
    EXPECT_TRUE(nodes[0].getLandmarkEntityIds().empty());
    EXPECT_EQ(nodes[0].getInstructionType(), InstructionType::START);
}

TEST_F(RouteFittingTest, NullWaypointsAndRoutesWithoutSegmentsStayUnchanged) {
    Route route(corridor(1, 10, 50, 10), kBuilding, kProperty, false);
    route.setStartWaypoint(nullptr);
    route.setDestinationWaypoint(nullptr);
    EXPECT_EQ(route.getSegments()[0]->getRouteNodes().size(), 5u);
    Route empty(std::vector<std::shared_ptr<RouteSegment>>{}, true, false);
    empty.setStartWaypoint(pointWaypoint(0.0, 5.0, "x"));
    empty.appendRoute(route);
    EXPECT_TRUE(empty.getSegments().empty());
}

// Joining copies the next leg's segments; neither that leg nor earlier copies of this route change.
TEST_F(RouteFittingTest, JoiningLegsCopiesTheSegmentsItChanges) {
    Route first(corridor(1, 0, 50, 10), kBuilding, kProperty, false, true);
    Route second(corridor(1, 100, 150, 10), kBuilding, kProperty, false);
    first.setRouteAlerts(std::make_shared<RouteAlerts>(std::vector<std::string>{"a", "b"},
                                                       std::make_shared<DistanceTime>(40.0f, 40.0 / 60.0)));
    second.setRouteAlerts(std::make_shared<RouteAlerts>(std::vector<std::string>{"b", "c"},
                                                        std::make_shared<DistanceTime>(25.0f, 25.0 / 60.0)));
    const Route firstBefore = first;

    first.appendRoute(second);
    ASSERT_EQ(first.getSegments().size(), 2u);
    EXPECT_TRUE(first.isSuccessful());
    EXPECT_FALSE(first.isIntermediateRoute());
    EXPECT_EQ(first.getDestinationNodeId(), second.getDestinationNodeId());
    EXPECT_NEAR(first.requestEstimate()->getDistanceInMeters(), 100.0f, 1e-3);
    EXPECT_EQ(first.getAlertIds(), (std::vector<std::string>{"a", "b", "c"}));

    // The legs meet 50 m apart in a straight line: the joined ends turn or go on from each other.
    const auto& joinedSecond = first.getSegments()[1]->getRouteNodes();
    EXPECT_EQ(joinedSecond.front().getInstructionType(), InstructionType::GO_STRAIGHT);
    EXPECT_EQ(first.getSegments()[0]->getRouteNodes().back().getInstructionType(),
              InstructionType::GO_STRAIGHT);

    // The next leg and the copy made before joining keep their own segments and alerts.
    EXPECT_NE(first.getSegments()[1], second.getSegments()[0]);
    EXPECT_EQ(second.getStartRouteNode()->getInstructionType(), InstructionType::START);
    EXPECT_EQ(firstBefore.getSegments().size(), 1u);
    EXPECT_EQ(firstBefore.getDestinationRouteNode()->getInstructionType(), InstructionType::CONTINUE);
    EXPECT_EQ(firstBefore.getAlertIds(), (std::vector<std::string>{"a", "b"}));

    RouteNode changed = joinedSecond[2];
    changed.setInstruction(InstructionType::TURN_LEFT);
    first.getSegments()[1]->updateRouteNode(changed);
    EXPECT_EQ(second.getSegments()[0]->getRouteNodes()[2].getInstructionType(), InstructionType::NONE);
}

// A point of interest without routing nodes, given as an entity waypoint, becomes the route's new end at
// the entity's point: the waypoint makes its list of locations anew at every call, and the fitting reads
// it while it holds it. On the standard venue, the information point of building 1's ground floor, at
// either end of a route along the corridor.
TEST(RouteFittingEntityPointTest, APointOfInterestWithoutNodesBecomesTheNewEndAtItsPoint) {
    using TestSupport::StandardVenue;
    TestSupport::ScopedMapData scoped;
    const auto venue = TestSupport::installStandardRoutingVenue();
    const auto infoPoint = EntityWaypoint::Builder()
                               .add(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                    StandardVenue::kB1Floor0, StandardVenue::kB1InfoPoint, "Information")
                               .build();
    ASSERT_TRUE(RoutingHelper::isPointOfInterestWithoutNodes(infoPoint));
    std::vector<int32_t> corridor;
    for (int k = 1; k <= 5; ++k) corridor.push_back(StandardVenue::b1Node(0, k));
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "start" : "destination");
        Route route(corridor, StandardVenue::kBuilding1, StandardVenue::kPropertyId, false);
        ASSERT_EQ(route.getSegments().size(), 1u);
        if (atStart) {
            route.setStartWaypoint(infoPoint);
        } else {
            route.setDestinationWaypoint(infoPoint);
        }
        const auto& nodes = route.getSegments()[0]->getRouteNodes();
        ASSERT_EQ(nodes.size(), 6u);
        const RouteNode& end = atStart ? nodes.front() : nodes.back();
        EXPECT_EQ(end.getX(), 35.0);
        EXPECT_EQ(end.getY(), 26.0);
        EXPECT_EQ(end.getInstructionType(), atStart ? InstructionType::START : InstructionType::DESTINATION);
        EXPECT_EQ(end.getLandmarkName(), "Information");
    }
}

}  // namespace
}  // namespace VelnoraCpp
