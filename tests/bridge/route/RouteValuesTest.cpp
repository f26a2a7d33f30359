/*
 * Checks the route value classes through their factories, getters and comparisons, without
 * installing any double. The node, segment and route helpers build on one another with fixed ids
 * (property 1, building 3, floor 31), so a test states only coordinates and entity ids. The tests
 * cover default values, what a copy shares with its source, equality, and the bounds and ids
 * derived from nested values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLRoute.h"
#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteOptions.h"
#include "bridge/data/VLRouteResponse.h"
#include "bridge/data/VLRouteSegment.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/data/VelnoraWaypoint.h"

namespace Velnora {
namespace {

// Apart from its position, a node built here differs from another only by its entity id; the node
// id is 7 for all of them. Tests that need to know which node they got therefore look at the
// entity id.
std::shared_ptr<VLRouteNode> node(double x, double y, int64_t entityId) {
    return VLRouteNode::
        initWithX_y_entityZone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
            x, y, std::make_shared<VLEntityZone>(1, 3, 31, entityId), 7, 2, {4, 5}, 90, true, 700, -1,
            VLRouteDistanceTime::initWithDistance_time(12.5, 0.25), "Lift");
}

// The single smoothed point at (100, 100) lies far outside the coordinates the tests use, so it
// would show up in any bounds that counted it.
std::shared_ptr<VLRouteSegment> segment(std::vector<std::shared_ptr<VLRouteNode>> nodes) {
    return VLRouteSegment::
        initWithRouteNodes_smoothedRouteNodes_segmentType_transitionType_propertyId_buildingId_floorId(
            std::move(nodes), {VLMercator::initWithX_y_z(100.0, 100.0, 0.0)}, 1, 40, 1, 3, 31);
}

// The start and destination nodes are null on purpose for the id checks: an entity id the route
// reports cannot have come from them, only from its segments.
std::shared_ptr<VLRoute> route(std::vector<std::shared_ptr<VLRouteSegment>> segments) {
    return VLRoute::
        initWithRoute_startNode_destinationNode_distTimeEstimate_alertIds_detourDistanceTime_isStartAtUserLocation(
            std::move(segments), nullptr, nullptr, VLRouteDistanceTime::initWithDistance_time(1, 1), {"a"},
            VLRouteDistanceTime::initWithDistance_time(0, 0), false);
}

TEST(VelnoraWaypointTest, EmptyAndFilledWaypointsAnswerAsStated) {
    // An unfilled waypoint uses -1 for its ids, and its entity zones are absent, not an empty
    // list.
    const VelnoraWaypoint empty;
    EXPECT_EQ(empty.getPropertyId(), -1);
    EXPECT_EQ(empty.getBuildingId(), -1);
    EXPECT_EQ(empty.getName(), "");
    EXPECT_TRUE(empty.getLocations().empty());
    EXPECT_FALSE(empty.getEntityZones().has_value());

    VelnoraWaypoint named(4, 5, "Café");
    EXPECT_EQ(named.getPropertyId(), 4);
    EXPECT_EQ(named.getName(), "Café");
    // Filled with an empty entity-zone list: no entity zones, and an empty (not absent) location list.
    named.initialize(6, -1, "Kiosk", {}, {});
    EXPECT_EQ(named.getPropertyId(), 6);
    EXPECT_EQ(named.getBuildingId(), -1);
    EXPECT_FALSE(named.getEntityZones().has_value());
    EXPECT_TRUE(named.getLocations().empty());

    named.initialize(1, 3, "Desk", {std::make_shared<VLMercatorZone>(1, 3, 31, 1.0, 2.0, 0.0)},
                     {std::make_shared<VLEntityZone>(1, 3, 31, 77)});
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(named.getEntityZones().has_value());
    EXPECT_EQ((*named.getEntityZones())[0]->entityId(), 77);
    EXPECT_EQ(named.getLocations().size(), 1u);
}

TEST(VelnoraWaypointTest, CloneCopiesAndAddLocationAppends) {
    VelnoraWaypoint waypoint;
    waypoint.initialize(1, 3, "Desk", {std::make_shared<VLMercatorZone>(1, 3, 31, 1.0, 2.0, 0.0)},
                        {std::make_shared<VLEntityZone>(1, 3, 31, 77)});
    const auto copy = waypoint.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEqual(&waypoint));  // identity equality: same values, another object
    EXPECT_EQ(copy->getPropertyId(), 1);
    EXPECT_EQ(copy->getBuildingId(), 3);
    EXPECT_EQ(copy->getName(), "Desk");
    // Comparing lists of shared pointers compares addresses, so this proves that the copy refers
    // to the very same zone objects, though it holds them in its own list.
    EXPECT_EQ(copy->getLocations(), waypoint.getLocations());
    EXPECT_EQ(copy->getEntityZones(), waypoint.getEntityZones());

    // Without a name given, the location is appended and the name stays as it was.
    waypoint.addLocation(std::make_shared<VLMercatorZone>(1, 3, 31, 5.0, 6.0, 0.0), std::nullopt);
    EXPECT_EQ(waypoint.getLocations().size(), 2u);
    EXPECT_EQ(waypoint.getName(), "Desk");
    EXPECT_EQ(copy->getLocations().size(), 1u);  // the copy's list is its own
    // The two arguments act independently: a null location adds nothing, so the count stays at 2,
    // while the name is still replaced.
    waypoint.addLocation(nullptr, std::string("Gate"));
    EXPECT_EQ(waypoint.getLocations().size(), 2u);
    EXPECT_EQ(waypoint.getName(), "Gate");
}

TEST(VLRouteOptionsTest, AccessibilityFollowsTheTransitionsAllowed) {
    struct Case {
        bool stairs, escalators, elevators, accessible;
    };
    // Only elevators alone count as accessible. Adding stairs or escalators turns it off, and so
    // does allowing no transition at all, as the fourth row shows.
    const Case cases[] = {
        {false, false, true, true},   {true, false, true, false}, {false, true, true, false},
        {false, false, false, false}, {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stairs << c.escalators << c.elevators);
        // The last two arguments are the same for each row and deliberately differ from each
        // other, so swapping them would fail the two checks at the end of the loop.
        const auto options = VLRouteOptions::init_escalators_elevators_current_optimized(
            c.stairs, c.escalators, c.elevators, true, false);
        EXPECT_EQ(options->isAccessibilityEnabled(), c.accessible);
        EXPECT_TRUE(options->isFromCurrentLocation());
        EXPECT_FALSE(options->isRoutingOptimized());
    }

    VLRouteOptions options(true, true, false, false, true);
    // Switching accessibility on also rewrites the transitions: stairs and escalators go off and
    // elevators go on.
    options.setAccessibility(true);
    EXPECT_TRUE(options.isAccessibilityEnabled());
    EXPECT_FALSE(options.includeStairs());
    EXPECT_FALSE(options.includeEscalators());
    EXPECT_TRUE(options.includeElevators());
    // Switching it off clears the flag but leaves stairs excluded and elevators included, the
    // values that switching it on had set.
    options.setAccessibility(false);
    EXPECT_FALSE(options.isAccessibilityEnabled());
    EXPECT_FALSE(options.includeStairs());
    EXPECT_TRUE(options.includeElevators());
}

TEST(VLRouteValuesTest, NodesKeepTheirZonesAndShareOnCopy) {
    const auto byZone = VLRouteNode::
        initWithX_y_zone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
            1.0, 2.0, std::make_shared<VLZone>(1, 3, 31), 9, 2, {}, 0, false, 300, -1, nullptr, "");
    EXPECT_EQ(byZone->entityZone()->floorId(), 31);
    // A plain zone carries no entity, so the entity zone made from it has 0 for both entity id and
    // map data type, not -1.
    EXPECT_EQ(byZone->entityZone()->entityId(), 0);
    EXPECT_EQ(byZone->entityZone()->mapDataType(), 0);
    EXPECT_EQ(byZone->distTime(), nullptr);

    const auto byEntity = node(1.0, 2.0, 55);
    EXPECT_EQ(byEntity->zone()->propertyId(), 1);
    EXPECT_EQ(byEntity->zone()->buildingId(), 3);
    // The landmark entity id is that of the entity zone, 55, and not one from the landmark list
    // {4, 5} the helper passes.
    EXPECT_EQ(byEntity->landmarkEntityId(), 55);
    const auto copy = VLRouteNode::initWithRouteNode(*byEntity);
    // Pointer comparisons: the copy shares the entity zone and the distance-time object with its
    // source.
    EXPECT_EQ(copy->entityZone(), byEntity->entityZone());
    EXPECT_EQ(copy->distTime(), byEntity->distTime());
    // Compares the addresses of the lists, not their contents. Both nodes must refer to one
    // vector, so a copy holding an equal vector of its own would fail here.
    EXPECT_EQ(&copy->landmarkEntityIds(), &byEntity->landmarkEntityIds());
    EXPECT_EQ(copy->cppLandmarkName(), "Lift");
    EXPECT_EQ(copy->instructionType(), 700);
}

TEST(VLRouteValuesTest, NodesCompareByIdInstructionPointAndBuilding) {
    struct Case {
        const char* change;
        int32_t nodeId;
        int32_t instructionType;
        double x;
        int64_t propertyId;
        int64_t buildingId;
        int64_t floorId;
        bool equal;
    };
    // y, the entity id and the map data type are held constant, so a row can differ only in the
    // columns of the table.
    const auto make = [](const Case& c) {
        return VLRouteNode::
            initWithX_y_entityZone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
                c.x, 2.0, std::make_shared<VLEntityZone>(c.propertyId, c.buildingId, c.floorId, 9), c.nodeId,
                2, {}, 0, false, c.instructionType, -1, nullptr, "");
    };
    const Case base{"nothing", 7, 300, 1.0, 1, 3, 31, true};
    // Each later row departs from the base. Moving property 1 to 2 and floor 31 to 32 leaves the
    // nodes equal, while building 3 to 4 does not. The last row shows that x is compared without a
    // tolerance of even 0.0000001.
    const Case cases[] = {
        base,
        {"floor and property", 7, 300, 1.0, 2, 3, 32, true},
        {"building", 7, 300, 1.0, 1, 4, 31, false},
        {"node id", 8, 300, 1.0, 1, 3, 31, false},
        {"instruction", 7, 400, 1.0, 1, 3, 31, false},
        {"x by a hair", 7, 300, 1.0000001, 1, 3, 31, false},
    };
    // A separate object from the one made for the base row, so that row tests equality by value
    // and not by identity.
    const auto reference = make(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const auto other = make(c);
        EXPECT_EQ(reference->isEqual(other.get()), c.equal);
        // Asked from both sides, since equality has to be symmetric.
        EXPECT_EQ(other->isEqual(reference.get()), c.equal);
        // Equal nodes must hash alike. Unequal ones may collide, so nothing is asserted about
        // their hashes.
        if (c.equal) {
            EXPECT_EQ(reference->hash(), other->hash());
        }
    }
    EXPECT_FALSE(reference->isEqual(nullptr));
    // An object of another class must compare unequal, even one that belongs to the node itself.
    EXPECT_FALSE(reference->isEqual(reference->entityZone().get()));
}

TEST(VLRouteValuesTest, SegmentBoundsAndEnds) {
    const auto none = segment({});
    EXPECT_EQ(none->startNode(), nullptr);
    EXPECT_EQ(none->endNode(), nullptr);
    // A segment without nodes still returns a bounds object, with zeros in the corners checked
    // here, so callers get no null.
    const auto emptyBounds = none->bounds();
    EXPECT_EQ(emptyBounds->minX(), 0.0);
    EXPECT_EQ(emptyBounds->maxY(), 0.0);

    // With one node the minimum and maximum coincide. The signs matter: a search that started from
    // 0 would report maxX 0 instead of -4 and minY 0 instead of 7.
    const auto one = segment({node(-4.0, 7.0, 1)})->bounds();
    EXPECT_EQ(one->minX(), -4.0);
    EXPECT_EQ(one->maxX(), -4.0);
    EXPECT_EQ(one->minY(), 7.0);
    EXPECT_EQ(one->maxY(), 7.0);

    // The smoothed point at (100, 100) takes no part.
    const auto three = segment({node(5.0, -1.0, 1), node(-2.0, 8.0, 2), node(3.0, 20.0, 3)});
    // The extremes come from different nodes: minX from the second, minY and maxX from the first,
    // maxY from the third. Looking at the end nodes alone would miss minX.
    const auto bounds = three->bounds();
    EXPECT_EQ(bounds->minX(), -2.0);
    EXPECT_EQ(bounds->minY(), -1.0);
    EXPECT_EQ(bounds->maxX(), 5.0);
    EXPECT_EQ(bounds->maxY(), 20.0);
    EXPECT_EQ(three->startNode()->landmarkEntityId(), 1);
    EXPECT_EQ(three->endNode()->landmarkEntityId(), 3);
}

TEST(VLRouteValuesTest, RouteIdsComeFromItsEndSegments) {
    const auto empty = route({});
    EXPECT_EQ(empty->propertyId(), -1);
    EXPECT_EQ(empty->buildingId(), -1);
    EXPECT_EQ(empty->floorId(), -1);
    EXPECT_EQ(empty->startEntityId(), -1);
    EXPECT_EQ(empty->destinationEntityId(), -1);
    // Having a segment is not enough: if it has no nodes, the start entity id is still -1.
    EXPECT_EQ(route({segment({})})->startEntityId(), -1);

    // Four distinct entity ids over two segments show which ends are used: the first node of the
    // first segment gives 11 and the last node of the last gives 14, while 12 and 13 at the join
    // are passed over.
    const auto full =
        route({segment({node(0, 0, 11), node(1, 1, 12)}), segment({node(2, 2, 13), node(3, 3, 14)})});
    EXPECT_EQ(full->propertyId(), 1);
    EXPECT_EQ(full->buildingId(), 3);
    EXPECT_EQ(full->floorId(), 31);
    EXPECT_EQ(full->startEntityId(), 11);
    EXPECT_EQ(full->destinationEntityId(), 14);
}

TEST(VLRouteValuesTest, ResponsesAndBareProgress) {
    const auto failed = VLRouteResponse::initWithError_type_alertIds("blocked", 8, {"x", "y"});
    EXPECT_FALSE(failed->isSuccessful());
    EXPECT_EQ(failed->error(), "blocked");
    EXPECT_EQ(failed->errorType(), 8);
    // A failed response reports property 0, unlike the -1 of an empty route, and its routes are
    // absent.
    EXPECT_EQ(failed->propertyId(), 0);
    EXPECT_FALSE(failed->routes().has_value());
    EXPECT_EQ(failed->alertIds(), (std::vector<std::string>{"x", "y"}));

    // Success with no routes is a different state from failure: the list is present but empty, so
    // callers must check for presence before counting.
    const auto ok = VLRouteResponse::initWithPropertyId_routes_alertIds(12, {}, {});
    EXPECT_TRUE(ok->isSuccessful());
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->errorType(), 1);
    EXPECT_EQ(ok->propertyId(), 12);
    ASSERT_TRUE(ok->routes().has_value());
    EXPECT_TRUE(ok->routes()->empty());

    const auto r = route({});
    // The indexes come back exactly as given, although this route has no segments for 2 to point
    // into. The factory looks up nothing from them: the current segment and the remaining distance
    // stay null and the visited path stays empty.
    const auto progress = VLRouteUserProgress::initWithRoute_segment_smooth_keyNode(r, 2, 30, 4);
    EXPECT_EQ(progress->getCurrentRoute(), r);
    EXPECT_EQ(progress->getRouteSegmentProgressIndex(), 2);
    EXPECT_EQ(progress->getSmoothRouteProgressIndex(), 30);
    EXPECT_EQ(progress->nextKeyNodeIndex(), 4);
    EXPECT_EQ(progress->getCurrentSegment(), nullptr);
    EXPECT_EQ(progress->getDistanceTimeToEndOfRoute(), nullptr);
    EXPECT_TRUE(progress->getVisitedPathOfCurrentSegment().empty());
}

}  // namespace
}  // namespace Velnora
