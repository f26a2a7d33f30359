/*
 * Checks how a list of node ids becomes a route: cut into one segment per floor, marked with
 * instructions, measured, and queried for progress. Most tests build a path from the fixture's
 * position helpers, hand it to the Route constructor and read the finished segments and route
 * nodes back. Others work on a single RouteNode or RouteSegment, where an exact angle or a broken
 * coordinate is easier to set up. The venue and its building come from the base fixture, so
 * expected lengths, floors and node counts follow from coordinates in metres.
 */
#include "engine/map-routing/models/Route.h"

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::RouteTestVenue;

class RouteTest : public TestSupport::RouteVenueFixture {
  protected:
    // Floor 1 corridor, up the stairs, along the floor 2 corridor, up the elevator, west on floor 3.
    std::vector<int32_t> twoFloorChangePath() const {
        // The ids run x = 20, 10, 0 on floor 1, then the stairs, six corridor nodes on floor 2,
        // the elevator and two nodes on floor 3. Stairs and elevator appear once for each floor
        // they join, so each floor change lies between two consecutive ids and both neighbouring
        // segments own an end of it.
        return join({corridor(1, 20, 0, 10),
                     {node(1, 5, 16), node(2, 5, 16)},
                     corridor(2, 0, 250, 50),
                     {node(2, 263, 16), node(3, 263, 16)},
                     corridor(3, 250, 200, 50)});
    }
};

// A segment's end transition type tells how the walker leaves it, so the last segment, which ends
// at the destination, has the unknown type.
TEST_F(RouteTest, TwoFloorChangesGiveThreeSegmentsEndingWithTheirTransitionTypes) {
    Route route(twoFloorChangePath(), kBuilding, kProperty, false);
    ASSERT_TRUE(route.isSuccessful());
    const auto& segments = route.getSegments();
    ASSERT_EQ(segments.size(), 3u);

    // Both arrays run parallel to the segments: index 1 is floor 2, left by elevator.
    const int floors[] = {RouteTestVenue::kFloor1, RouteTestVenue::kFloor2, RouteTestVenue::kFloor3};
    const TransitionType endTypes[] = {TransitionType::STAIRS_TYPE, TransitionType::ELEVATOR_TYPE,
                                       TransitionType::UNKNOWN_TRANSITION};
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE("segment " + std::to_string(s));
        EXPECT_EQ(segments[s]->getFloorId(), floors[s]);
        EXPECT_EQ(segments[s]->getSegmentType(), RouteSegmentType::BUILDING_SEGMENT);
        EXPECT_EQ(segments[s]->getSegmentEndTransitionType(), endTypes[s]);
        EXPECT_EQ(segments[s]->getPathType(), IPath::Type::ROUTE);
        EXPECT_FALSE(segments[s]->getPath().empty());
    }

    // The floor change belongs to the last node before it, together with the floor it leads to.
    // The node after it gets CONTINUE, because START is kept for the beginning of the whole route.
    const auto& first = segments[0]->getRouteNodes();
    EXPECT_EQ(first.front().getInstructionType(), InstructionType::START);
    EXPECT_EQ(first.back().getInstructionType(), InstructionType::STAIRS_UP);
    EXPECT_EQ(first.back().getTransitionDestinationFloorId(), RouteTestVenue::kFloor2);
    EXPECT_EQ(segments[1]->getRouteNodes().front().getInstructionType(), InstructionType::CONTINUE);
    EXPECT_EQ(segments[1]->getRouteNodes().back().getInstructionType(), InstructionType::ELEVATOR_UP);
    EXPECT_EQ(segments[1]->getRouteNodes().back().getTransitionDestinationFloorId(), RouteTestVenue::kFloor3);
    EXPECT_EQ(segments[2]->getRouteNodes().front().getInstructionType(), InstructionType::CONTINUE);
    EXPECT_EQ(segments[2]->getRouteNodes().back().getInstructionType(), InstructionType::DESTINATION);
}

// The instruction of a node between two neighbours on one floor, by the turn between them.
TEST_F(RouteTest, TurnInstructionFollowsTheSignedHeadingChangeWithTwentyDegreesATurn) {
    // Any real node will do as a template, since the cases below overwrite its coordinates. Each
    // point is a copy, so the node held by the building stays as it was for other users of the
    // shared pointer.
    const auto mapNode = building_->getNode(node(1, 100, 5));
    ASSERT_NE(mapNode, nullptr);
    const auto at = [&](double x, double y) {
        auto copy = std::make_shared<Node>(*mapNode);
        copy->setX(x);
        copy->setY(y);
        return copy;
    };
    // The next point after (0, 0), 10 m away at `degrees` clockwise from north; the previous is (0, -10).
    const auto headingTo = [&](double degrees) {
        // The angle is measured clockwise from north, so sine gives x and cosine gives y, the
        // reverse of the usual mathematical order. For example 90 degrees gives (10, 0), due east.
        const double radians = degrees * M_PI / 180.0;
        return at(10.0 * std::sin(radians), 10.0 * std::cos(radians));
    };
    // The points whose heading change is the nearest single-precision value at or above (`atOrAbove`)
    // or below the 20 degrees the rule compares with, found among directions a few nanoradians around it.
    // (The change is computed through a wrap by pi, so 20 degrees itself is reachable only on one side.)
    struct Boundary {
        std::shared_ptr<Node> atOrAbove;
        std::shared_ptr<Node> below;
    };
    // A sign of 1 searches to the right of the walking direction and -1 to the left. Both sides
    // need their own search, because rounding does not fall symmetrically around the limit.
    const auto twentyDegrees = [&](double sign) {
        const auto previous = at(0.0, -10.0);
        const auto middle = at(0.0, 0.0);
        // The leg in is not exactly north (a zero coordinate difference is replaced by 1e-6).
        const double in = MathCalc::heading(*previous, *middle);
        Boundary boundary;
        // The start values bracket the limit of about 0.349 radians from far away, so the first
        // direction found on either side replaces them. If a side finds nothing, its start value
        // remains and the closeness checks after the loop fail.
        float above = 1.0f;
        float under = 0.0f;
        // The scan covers 20 microradians on either side of the limit in steps of 1e-9.
        // Neighbouring floats near 0.349 are about 3e-8 apart, so some thirty steps share one
        // float value and no float in the range is stepped over.
        for (int step = -20000; step <= 20000; ++step) {
            const double radians = in + sign * (static_cast<double>(0.34906584f) + step * 1e-9);
            const auto next = at(10.0 * std::sin(radians), 10.0 * std::cos(radians));
            // The absolute value lets one comparison serve left and right turns, whose changes
            // have opposite signs.
            const float change = std::fabs(MathCalc::headingChange(*previous, *middle, *next, true));
            // Strict comparisons keep the first direction that reaches the best value; later ones
            // with the same rounded change are ignored.
            if (change >= 0.34906584f && change < above) {
                above = change;
                boundary.atOrAbove = next;
            } else if (change < 0.34906584f && change > under) {
                under = change;
                boundary.below = next;
            }
        }
        // These prove that the search really ended next to the limit on both sides. Without them
        // the boundary cases could pass with angles well away from 20 degrees.
        EXPECT_LT(above - 0.34906584f, 1e-6f);
        EXPECT_LT(0.34906584f - under, 1e-6f);
        return boundary;
    };
    const Boundary right = twentyDegrees(1.0);
    const Boundary left = twentyDegrees(-1.0);
    struct Case {
        const char* what;
        std::shared_ptr<Node> next;
        InstructionType expected;
    };
    // The limit itself counts as a turn, and the nearest value below it does not. A turn of 150
    // degrees still has a side, while 170 degrees is already a turn around, so the border between
    // the two lies somewhere in that gap.
    const Case cases[] = {
        {"straight on", at(0.0, 10.0), InstructionType::GO_STRAIGHT},
        {"19.9 degrees right", headingTo(19.9), InstructionType::GO_STRAIGHT},
        {"20 degrees right", right.atOrAbove, InstructionType::TURN_RIGHT},
        {"just under 20 degrees right", right.below, InstructionType::GO_STRAIGHT},
        {"20 degrees left", left.atOrAbove, InstructionType::TURN_LEFT},
        {"just under 20 degrees left", left.below, InstructionType::GO_STRAIGHT},
        {"90 degrees left", at(-10.0, 0.0), InstructionType::TURN_LEFT},
        {"150 degrees right", headingTo(150.0), InstructionType::TURN_RIGHT},
        {"170 degrees left", headingTo(-170.0), InstructionType::TURN_AROUND},
        {"back towards the previous node", at(0.0, -5.0), InstructionType::TURN_AROUND},
        {"no next node", nullptr, InstructionType::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null next point is meant in the NONE case alone. Elsewhere it would mean that the
        // boundary search found no point, so the test stops.
        if (c.expected != InstructionType::NONE) {
            ASSERT_NE(c.next, nullptr);
        }
        // A fresh node for each case keeps one instruction from leaking into the next. The
        // previous point is 10 m to the south, so the walker arrives heading north and the heading
        // change equals the direction of the next point.
        RouteNode middle(*at(0.0, 0.0));
        middle.setInstruction(at(0.0, -10.0), c.next);
        EXPECT_EQ(middle.getInstructionType(), c.expected);
    }
}

TEST_F(RouteTest, AnIntermediateLegEndsWithContinueAndALastLegWithDestination) {
    for (const bool intermediate : {true, false}) {
        SCOPED_TRACE(intermediate ? "intermediate" : "last leg");
        // The last argument marks a leg that is followed by another one. It changes the
        // instruction at the end of the leg and leaves START at its beginning.
        Route route(corridor(1, 0, 100, 10), kBuilding, kProperty, false, intermediate);
        ASSERT_TRUE(route.isSuccessful());
        EXPECT_EQ(route.isIntermediateRoute(), intermediate);
        EXPECT_EQ(route.getDestinationRouteNode()->getInstructionType(),
                  intermediate ? InstructionType::CONTINUE : InstructionType::DESTINATION);
        EXPECT_EQ(route.getStartRouteNode()->getInstructionType(), InstructionType::START);
    }
}

TEST_F(RouteTest, AnElevatorChainOverThreeFloorsIsOneInstructionAndItsOneNodeSegmentGoes) {
    const int32_t elevator1 = node(1, 263, 16);
    const int32_t elevator2 = node(2, 263, 16);
    const int32_t elevator3 = node(3, 263, 16);
    // The route only passes through floor 2 inside the elevator, so that floor contributes a
    // single node. Left alone it would form a one-node segment between two elevator rides.
    const std::vector<int32_t> path =
        join({{node(1, 250, 45), node(1, 250, 35), node(1, 250, 25), node(1, 250, 15)},
              {elevator1, elevator2, elevator3},
              corridor(3, 250, 200, 50)});
    Route route(path, kBuilding, kProperty, false);
    ASSERT_TRUE(route.isSuccessful());
    const auto& segments = route.getSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->getFloorId(), RouteTestVenue::kFloor1);
    EXPECT_EQ(segments[1]->getFloorId(), RouteTestVenue::kFloor3);

    // The ride is told once, at the node where the walker enters, and names the final floor
    // instead of the one in between.
    const RouteNode& up = segments[0]->getRouteNodes().back();
    EXPECT_EQ(up.getNodeId(), elevator1);
    EXPECT_EQ(up.getInstructionType(), InstructionType::ELEVATOR_UP);
    EXPECT_EQ(up.getTransitionDestinationFloorId(), RouteTestVenue::kFloor3);
    // The middle node must be gone from every segment, not merely lack an instruction.
    EXPECT_EQ(routeNode(route, elevator2), nullptr);
    EXPECT_EQ(segments[1]->getRouteNodes().front().getNodeId(), elevator3);
}

TEST_F(RouteTest, ALongCorridorGetsStraightOnFillersAboutEveryFiftyMetres) {
    Route route(corridor(1, 0, 250, 10), kBuilding, kProperty, false);
    ASSERT_TRUE(route.isSuccessful());
    ASSERT_EQ(route.getSegments().size(), 1u);
    const auto& nodes = route.getSegments()[0]->getRouteNodes();
    // 250 m in steps of 10 m gives 25 gaps and so 26 nodes.
    ASSERT_EQ(nodes.size(), 26u);
    // The first node more than 50 m past the previous instruction, while 100 m or more remain.
    const std::vector<double> fillers = {60.0, 120.0, 180.0};
    for (const RouteNode& n : nodes) {
        SCOPED_TRACE("node at x = " + std::to_string(n.getX()));
        // The two ends carry START and DESTINATION, so the filler rule does not apply to them.
        if (n.getNodeId() == nodes.front().getNodeId() || n.getNodeId() == nodes.back().getNodeId()) continue;
        // The lookup compares doubles exactly, which relies on the corridor nodes lying at whole
        // tens of metres.
        const bool filler = std::find(fillers.begin(), fillers.end(), n.getX()) != fillers.end();
        EXPECT_EQ(n.getInstructionType(), filler ? InstructionType::GO_STRAIGHT : InstructionType::NONE);
    }
}

TEST_F(RouteTest, TheRouteLengthIsTheSumOfItsLinks) {
    // East along the corridor, then north up the branch behind the blocking room.
    const std::vector<int32_t> path =
        join({corridor(1, 150, 250, 10),
              {node(1, 250, 15), node(1, 250, 25), node(1, 250, 35), node(1, 250, 45)}});
    Route route(path, kBuilding, kProperty, false);
    ASSERT_TRUE(route.isSuccessful());
    double links = 0.0;
    // Writing the bound as i + 1 avoids the unsigned wrap that size() - 1 would give for an empty
    // path.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const auto from = building_->getNode(path[i]);
        ASSERT_NE(from, nullptr);
        links += from->getLinkedNodes().at(path[i + 1]);
    }
    // The corridor part is 100 m (x from 150 to 250) and the branch 40 m (y from 5 to 45).
    // Checking the sum first shows that the venue is as expected before the route is measured
    // against it.
    EXPECT_NEAR(links, 140.0, 1e-3);
    const auto estimate = route.requestEstimate();
    ASSERT_NE(estimate, nullptr);
    EXPECT_NEAR(estimate->getDistanceInMeters(), links, 1e-3);
    // The estimate assumes 60 m per minute, so 140 m take about 2.33 minutes.
    EXPECT_NEAR(estimate->getTimeInMinutes(), links / 60.0, 1e-4);
    // The corner carries the turn that makes the estimate follow the links.
    EXPECT_EQ(routeNode(route, node(1, 250, 5))->getInstructionType(), InstructionType::TURN_LEFT);
}

// A path whose segments cannot be cut gives no route: unsuccessful and without segments.
TEST_F(RouteTest, APathThatCannotBeCutIsNotSuccessful) {
    struct Case {
        const char* what;
        std::vector<int32_t> path;
        int32_t buildingId;
        int32_t propertyId;
    };
    // A building id of -1 selects a route over the property's own nodes. The first case has two
    // valid nodes before the unknown one, so a good beginning must not leave a partial route
    // behind.
    const Case cases[] = {
        {"a node id the building does not hold",
         {node(1, 0, 5), node(1, 10, 5), 399999},
         kBuilding,
         kProperty},
        {"a building without data", {node(1, 0, 5), node(1, 10, 5)}, 77, kProperty},
        {"a property route of a property without data", {1, 2}, -1, 99},
        {"a property route with a node the property does not hold", {999}, -1, kProperty},
        {"an empty path", {}, kBuilding, kProperty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Route route(c.path, c.buildingId, c.propertyId, false);
        // Failure is reported through isSuccessful, not by an exception, so the getters must still
        // answer on such a route: -1 for ids and null for nodes.
        EXPECT_FALSE(route.isSuccessful());
        EXPECT_TRUE(route.getSegments().empty());
        EXPECT_EQ(route.getStartNodeId(), -1);
        EXPECT_EQ(route.getDestinationEntityId(), -1);
        EXPECT_EQ(route.getPropertyId(), -1);
        EXPECT_EQ(route.getStartRouteNode(), nullptr);
        EXPECT_EQ(route.getDestinationRouteNode(), nullptr);
    }
}

TEST_F(RouteTest, ABuildingWithoutParametersGivesNoRoute) {
    // The fixture has already installed the venue with its parameters. It is removed first, so
    // that the second installation does not meet the earlier data. The path helpers look nodes up
    // in venue_ and keep working.
    TestSupport::resetMapData();
    TestSupport::installRouteTestVenue(*venue_, /*withParams=*/false);
    Route route(corridor(1, 0, 50, 10), kBuilding, kProperty, false);
    EXPECT_FALSE(route.isSuccessful());
    EXPECT_TRUE(route.getSegments().empty());
}

TEST_F(RouteTest, AOneNodeSegmentHasNoSmoothedPathAndNoKeyPointEstimates) {
    // A route of one node is successful and keeps its segment, unlike the one-node segment between
    // two elevator rides. With no second point there is nothing to smooth or measure, hence the
    // empty path and zero distance.
    Route route(std::vector<int32_t>{node(1, 0, 5)}, kBuilding, kProperty, false);
    ASSERT_TRUE(route.isSuccessful());
    ASSERT_EQ(route.getSegments().size(), 1u);
    const auto& segment = *route.getSegments()[0];
    EXPECT_EQ(segment.getRouteNodes().size(), 1u);
    EXPECT_TRUE(segment.getPath().empty());
    EXPECT_EQ(segment.getKeyPointDistanceTimes().size(), 0u);
    EXPECT_EQ(segment.getSegmentDistanceTime()->getDistanceInMeters(), 0.0f);
}

TEST_F(RouteTest, ANodeWithoutFiniteCoordinatesGivesNoNaNEstimateOrPathPoint) {
    std::vector<RouteNode> nodes;
    for (const int32_t id : corridor(1, 0, 30, 10)) nodes.emplace_back(*building_->getNode(id));
    // The third of four nodes loses its x. The turn instruction makes it a key point as well, so
    // the bad coordinate reaches the key point estimates too. A single NaN in a sum would make the
    // whole sum NaN.
    nodes[2].setX(std::nan(""));
    nodes[2].setInstruction(InstructionType::TURN_LEFT);
    const RouteSegment segment(nodes, RouteSegmentType::BUILDING_SEGMENT, TransitionType::UNKNOWN_TRANSITION);
    const auto estimate = segment.getSegmentDistanceTime();
    EXPECT_TRUE(std::isfinite(estimate->getDistanceInMeters()));
    EXPECT_TRUE(std::isfinite(estimate->getTimeInMinutes()));
    // An empty path would let the loop below pass without checking a single point.
    ASSERT_FALSE(segment.getPath().empty());
    for (const Mercator& point : segment.getPath()) {
        EXPECT_TRUE(std::isfinite(point.getX()) && std::isfinite(point.getY()));
    }
}

TEST_F(RouteTest, SegmentWorkingCopiesAreIndependentUntilWrittenBack) {
    Route route(corridor(1, 0, 30, 10), kBuilding, kProperty, false);
    ASSERT_EQ(route.getSegments().size(), 1u);
    RouteSegment& segment = *route.getSegments()[0];
    // The returned nodes are copies held by pointer. Changing one leaves the segment alone until
    // updateRouteNode is given the changed node; no index is passed, so the node itself must tell
    // which entry it replaces.
    const auto copies = segment.getMutableRouteNodes();
    ASSERT_EQ(copies->size(), 4u);
    (*copies)[1]->setInstruction(InstructionType::TURN_RIGHT);
    EXPECT_EQ(segment.getRouteNodes()[1].getInstructionType(), InstructionType::NONE);
    segment.updateRouteNode(*(*copies)[1]);
    EXPECT_EQ(segment.getRouteNodes()[1].getInstructionType(), InstructionType::TURN_RIGHT);
}

TEST_F(RouteTest, LandmarkIdsAndNoneResetTheInstructionFields) {
    RouteNode n(*building_->getNode(node(1, 0, 5)));
    for (const int32_t id : {0, -3}) {
        SCOPED_TRACE(id);
        // The list is filled again on each pass, so that an empty list afterwards shows the effect
        // of this id and not of the previous one. Zero and negative ids both mean no landmark.
        n.setLandmarkEntityIds({7, 8});
        n.setLandmarkEntityId(id);
        EXPECT_TRUE(n.getLandmarkEntityIds().empty());
    }
    // Every field gets a value different from its default, so the checks after NONE can tell a
    // reset from a field that was never touched.
    n.setLandmarkEntityId(12);
    n.setLandmarkName("Gate");
    n.setMapRotationAngle(-90.0f);
    n.setTransitionDestinationFloorId(32);
    n.setInstruction(InstructionType::TURN_LEFT);
    EXPECT_TRUE(n.isKeyPoint());
    // Taking the instruction away also clears what described it: landmark, map rotation and
    // destination floor. Code that wants to keep those must set them after the instruction.
    n.setInstruction(InstructionType::NONE);
    EXPECT_FALSE(n.isKeyPoint());
    EXPECT_TRUE(n.getLandmarkEntityIds().empty());
    EXPECT_EQ(n.getLandmarkName(), "");
    EXPECT_EQ(n.getMapRotationAngle(), 0.0f);
    EXPECT_EQ(n.getTransitionDestinationFloorId(), -1);
}

TEST_F(RouteTest, MapRotationAngleIsTheNegatedHeadingInWholeDegrees) {
    RouteNode n(*building_->getNode(node(1, 10, 5)));
    // From (0, 5) the walk goes east: heading 90 degrees clockwise from north.
    EXPECT_EQ(n.getMapRotationAngle(Mercator(0.0, 5.0)), -90.0f);
    // Walking from (10, -5) to (10, 5) is due north, so nothing needs rotating. Whole degrees make
    // the exact float comparison possible.
    EXPECT_EQ(n.getMapRotationAngle(Mercator(10.0, -5.0)), 0.0f);
    // From (20, 15) to (10, 5) the walk goes south-west, a heading of -135 degrees, which negates
    // to 135. The same direction written as 225 would give -225, so the expected value also fixes
    // the range.
    EXPECT_EQ(n.getMapRotationAngle(Mercator(20.0, 15.0)), 135.0f);
}

TEST_F(RouteTest, ProgressQueriesSelectSegmentsAndPathsByIndex) {
    const auto route = std::make_shared<Route>(twoFloorChangePath(), kBuilding, kProperty, false);
    ASSERT_EQ(route->getSegments().size(), 3u);
    struct Case {
        int32_t segmentIndex;
        size_t visited;
        size_t upcoming;
        bool hasCurrent;
    };
    // The current segment is in neither list: index 0 leaves two upcoming, and with the current
    // one that makes three. Any negative index means the walk has not begun, and an index past the
    // end means that all segments are visited.
    const Case cases[] = {
        {-2, 0, 3, false}, {-1, 0, 3, false}, {0, 0, 2, true}, {2, 2, 0, true}, {3, 3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("segment index " + std::to_string(c.segmentIndex));
        const RouteUserProgress progress(c.segmentIndex, 0, 0, nullptr, nullptr, nullptr, route);
        EXPECT_EQ(progress.getVisitedSegments().size(), c.visited);
        EXPECT_EQ(progress.getUpcomingSegments().size(), c.upcoming);
        EXPECT_EQ(progress.getCurrentSegment() != nullptr, c.hasCurrent);
        EXPECT_EQ(progress.getNextKeyPoint() != nullptr, c.hasCurrent);
        EXPECT_EQ(progress.getPathOfCurrentSegment().empty(), !c.hasCurrent);
    }

    const auto& path = route->getSegments()[1]->getPath();
    ASSERT_GT(path.size(), 4u);
    struct PathCase {
        int32_t smoothIndex;
        size_t visited;
        size_t upcoming;
    };
    // The point at the index belongs to both halves, so index 3 gives four visited points (0 to 3)
    // and size - 3 upcoming ones. At index 0 the visited half still has two points instead of one,
    // and an index past the end likewise leaves two upcoming.
    const PathCase pathCases[] = {{-1, 2, 0},
                                  {0, 2, path.size()},
                                  {3, 4, path.size() - 3},
                                  {static_cast<int32_t>(path.size()) + 5, path.size(), 2}};
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE("smooth index " + std::to_string(c.smoothIndex));
        // Key point index 99 lies beyond the eight nodes of this segment, so there is no next key
        // point whatever the path index is.
        const RouteUserProgress progress(1, c.smoothIndex, 99, nullptr, nullptr, nullptr, route);
        EXPECT_EQ(progress.getVisitedPathOfCurrentSegment().size(), c.visited);
        EXPECT_EQ(progress.getUpcomingPathOfCurrentSegment().size(), c.upcoming);
        EXPECT_EQ(progress.getNextKeyPoint(), nullptr);
    }
}

}  // namespace
}  // namespace VelnoraCpp
