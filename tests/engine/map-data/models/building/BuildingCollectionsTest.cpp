// The building collections built from the standard venue's building 1 messages (floors 10, 11, 12), which
// store every point relative to the building offset (20, 15), and from small messages that show the
// replacement and index rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingPolylines.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorPoints.h"
#include "engine/map-data/models/building/FloorPolylines.h"
#include "engine/map-data/models/building/InitBuildingClusters.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitBuildingEntrances.h"
#include "engine/map-data/models/building/InitBuildingNodes.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/building/InitBuildingPolygons.h"
#include "engine/map-data/models/building/InitBuildingPolylines.h"
#include "engine/map-data/models/building/InitBuildingTransitions.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/IEntityTypePair.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor0 = StandardVenue::kB1Floor0;
constexpr int kFloor1 = StandardVenue::kB1Floor1;
constexpr int kFloor2 = StandardVenue::kB1Floor2;
constexpr double kTolerance = 1e-4;

// Building 1 of the standard venue, built as the building data builds it: entities, entrances, nodes,
// polygons (with the entities and nodes) and their holes, transitions, points, polylines and the grids.
class BuildingCollectionsTest : public TestSupport::MapDataFixture {
  protected:
    // The order of the steps follows their inputs: the polygons take the entities and nodes, the
    // holes need finished polygons, and the grid takes its floor ids and centre from the polygons.
    // The base fixture is set up first. Everything printed on the way is kept in log_, which one
    // test searches for the polygon summary.
    void SetUp() override {
        MapDataFixture::SetUp();
        ::testing::internal::CaptureStdout();
        entities_ = std::make_shared<InitBuildingEntities>(venue_->buildingEntities(kBuilding));
        entrances_ = std::make_shared<InitBuildingEntrances>(venue_->buildingEntrances(kBuilding));
        nodes_ = std::make_shared<InitBuildingNodes>(venue_->buildingNodes(kBuilding));
        polygons_ =
            std::make_shared<InitBuildingPolygons>(venue_->buildingPolygons(kBuilding), entities_, nodes_);
        // Holes are a separate pass over polygons that already exist. The entities are passed
        // again because an entity's type decides whether its polygon is a pathway that receives an
        // opening's outline.
        polygons_->populateHoles(entities_);
        transitions_ = std::make_shared<InitBuildingTransitions>(venue_->buildingTransitions(kBuilding));
        points_ = std::make_shared<InitBuildingPoints>(venue_->buildingPoints(kBuilding));
        polylines_ = std::make_shared<InitBuildingPolylines>(venue_->buildingPolylines(kBuilding));
        std::vector<int32_t> floorIds;
        // The grid is given a floor for each entry of the polygon map, so a floor that had nodes
        // but no polygon collection would get no grid here.
        for (const auto& [floorId, floor] : polygons_->getFloorPolygonsMap()) floorIds.push_back(floorId);
        grid_ = std::make_shared<BuildingSpatialGrid>(floorIds,
                                                      polygons_->getBuildingBoundary()->getCentroid(), 5.0f);
        grid_->insert(*nodes_);
        // The entities decide which polygons are left out of the grid, and an entrance is placed
        // by way of the polygon it names, so all three collections go in together.
        grid_->insert(*polygons_, *entities_, *entrances_);
        log_ = ::testing::internal::GetCapturedStdout();
    }

    // The merged cell of the floor's grid at the map point (buffer 0).
    std::shared_ptr<SpatialGridCell> cellAt(int32_t floorId, double x, double y) const {
        // A floor without a grid gives a null cell. Tests that dereference the result at once
        // depend on the floor being one of the three set up above.
        const std::shared_ptr<SpatialGrid> grid = grid_->getFloorSpatialGrid(floorId);
        return grid == nullptr ? nullptr : grid->getCell(Mercator(x, y), 0.0f);
    }

    // The member initializer builds the venue before SetUp runs, so every message taken from it
    // there comes from the same builder.
    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    std::shared_ptr<BuildingEntities> entities_;
    std::shared_ptr<BuildingEntrances> entrances_;
    std::shared_ptr<BuildingNodes> nodes_;
    std::shared_ptr<BuildingPolygons> polygons_;
    std::shared_ptr<BuildingTransitions> transitions_;
    std::shared_ptr<BuildingPoints> points_;
    std::shared_ptr<BuildingPolylines> polylines_;
    std::shared_ptr<BuildingSpatialGrid> grid_;
    // Holds the output captured while the collections were built; it is not updated by anything a
    // test does later.
    std::string log_;
};

TEST_F(BuildingCollectionsTest, ParentCollectionsGiveTheBuildingsIdsAndOffsetsAndNoFloor) {
    // These four collections are read through IParentMercatorOffset, the interface that gives ids
    // and offsets to what they contain. A building collection belongs to no single floor and
    // answers -1 for the floor id.
    const struct {
        const char* name;
        const IParentMercatorOffset* collection;
    } cases[] = {{"nodes", nodes_.get()},
                 {"polygons", polygons_.get()},
                 {"points", points_.get()},
                 {"polylines", polylines_.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.collection->getPropertyId(), StandardVenue::kPropertyId);
        EXPECT_EQ(c.collection->getBuildingId(), kBuilding);
        EXPECT_EQ(c.collection->getFloorId(), -1);
        EXPECT_DOUBLE_EQ(c.collection->getXOffset(), 20.0);
        EXPECT_DOUBLE_EQ(c.collection->getYOffset(), 15.0);
    }
    // Only the ids are compared for these three collections. The first element spells out
    // std::pair so that the type of the list can be deduced; the plain braces after it are then
    // converted to the same pair type.
    for (const auto& [property, building] :
         {std::pair{entities_->getPropertyId(), entities_->getBuildingId()},
          {entrances_->getPropertyId(), entrances_->getBuildingId()},
          {transitions_->getPropertyId(), transitions_->getBuildingId()}}) {
        EXPECT_EQ(property, StandardVenue::kPropertyId);
        EXPECT_EQ(building, kBuilding);
    }
    EXPECT_NE(log_.find("CreatePolygons -> (Building) ->    pId: 1, bId: 1, NumFloors: 3, "),
              std::string::npos);
}

TEST_F(BuildingCollectionsTest, ElementsLieAtOffsetPlusLocalCoordinates) {
    const std::shared_ptr<Node> node = nodes_->getNode(StandardVenue::b1Node(0, 1));
    ASSERT_NE(node, nullptr);
    // The stored point is relative to the offset (20, 15), so the map position (12, 25)
    // corresponds to the local point (-8, 10). Local values can thus be negative while the map
    // position is not.
    EXPECT_NEAR(node->getX(), 12.0, kTolerance);
    EXPECT_NEAR(node->getY(), 25.0, kTolerance);
    EXPECT_EQ(node->getFloorId(), kFloor0);
    EXPECT_EQ(node->getBuildingId(), kBuilding);
    // An id that no node has gives null and not a default node, so callers must test the result.
    EXPECT_EQ(nodes_->getNode(-5), nullptr);

    const std::shared_ptr<FloorPoints> floorPoints = points_->getFloorPoints().get(kFloor0);
    ASSERT_NE(floorPoints, nullptr);
    const std::shared_ptr<MapPoint> info = floorPoints->getPoints().get(StandardVenue::kB1InfoPoint);
    ASSERT_NE(info, nullptr);
    // Points follow the same sum as nodes: local (15, 11) plus (20, 15) gives (35, 26).
    EXPECT_NEAR(info->getX(), 35.0, kTolerance);
    EXPECT_NEAR(info->getY(), 26.0, kTolerance);

    const std::shared_ptr<FloorPolylines> floorLines = polylines_->getFloorLines().get(kFloor1);
    ASSERT_NE(floorLines, nullptr);
    EXPECT_NE(floorLines->getPolylines().get(StandardVenue::kB1F1Railing), nullptr);

    const std::shared_ptr<MapPolygon> boundary = polygons_->getBuildingBoundary();
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(boundary->getPolygonId(), StandardVenue::kB1Outline);
    // The centroid is offset as well as the outline. SetUp passes this point to the grid as its
    // centre, so it has to be in map coordinates at that stage.
    EXPECT_NEAR(boundary->getCentroid().getX(), 30.0, kTolerance);
    EXPECT_NEAR(boundary->getCentroid().getY(), 25.0, kTolerance);
}

TEST_F(BuildingCollectionsTest, PolygonLookUpsSearchEntityPolygonsThenFloorBoundaries) {
    const int floorBoundary = StandardVenue::b1Entity(0, StandardVenue::kFloorBoundary);
    const int room = StandardVenue::b1Entity(0, StandardVenue::kB1Room);
    // Each row asks for one polygon on one floor. The floor id is binding: a polygon that exists
    // elsewhere in the building, or an unknown floor such as 99, gives null.
    const struct {
        int floorId;
        int polygonId;
        bool found;
    } cases[] = {
        {kFloor0, room, true},
        {kFloor0, floorBoundary, true},  // only in the floor's boundary map
        {kFloor1, room, false},          // the room of floor 0 is not on floor 1
        {99, room, false},               // no such floor
        {kFloor0, StandardVenue::kB1Outline, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.floorId << "/" << c.polygonId);
        const std::shared_ptr<MapPolygon> polygon = polygons_->getPolygon(c.floorId, c.polygonId);
        // Comparing the two booleans lets one assertion cover both hits and misses. It also ends
        // the test on a mismatch, so the block below sees a polygon exactly when one was expected.
        ASSERT_EQ(polygon != nullptr, c.found);
        if (polygon != nullptr) {
            EXPECT_EQ(polygon->getPolygonId(), c.polygonId);
        }
    }
    ASSERT_NE(polygons_->getFloorPolygonsMap().get(kFloor0), nullptr);
    // The boundary is absent from the floor's entity polygons, yet the two-argument look-up finds
    // it, so that result can only have come from the second place searched.
    EXPECT_EQ(polygons_->getFloorPolygonsMap().get(kFloor0)->getPolygonMap().get(floorBoundary), nullptr);
    // Without a floor id, the look-up goes through the floors itself. The pointers are compared,
    // so it has to return the same object as the direct look-up and not an equal copy.
    EXPECT_EQ(polygons_->getPolygon(floorBoundary), polygons_->getPolygon(kFloor0, floorBoundary));
    EXPECT_EQ(polygons_->getPolygon(StandardVenue::b1Entity(2, StandardVenue::kB1Room)),
              polygons_->getPolygon(kFloor2, StandardVenue::b1Entity(2, StandardVenue::kB1Room)));
    // The building outline is in no floor map.
    EXPECT_EQ(polygons_->getPolygon(StandardVenue::kB1Outline), nullptr);
}

TEST_F(BuildingCollectionsTest, PathwaysOfAFloorWithAnOpeningGetItsOutlineAsAHole) {
    // Two conditions must meet for a hole: the polygon is a pathway, and its own floor has an
    // opening. The room on floor 1 fails the first and the hall on floor 0 fails the second, so
    // both expect no holes.
    const struct {
        int floorId;
        int polygonId;
        size_t holes;
    } cases[] = {
        {kFloor1, StandardVenue::b1Entity(1, StandardVenue::kB1Hall), 1},
        {kFloor1, StandardVenue::b1Entity(1, StandardVenue::kCorridor), 1},
        {kFloor1, StandardVenue::b1Entity(1, StandardVenue::kB1Room), 0},  // not a pathway
        {kFloor0, StandardVenue::b1Entity(0, StandardVenue::kB1Hall), 0},  // no opening on floor 0
        {kFloor2, StandardVenue::b1Entity(2, StandardVenue::kB1Hall), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polygonId);
        const std::shared_ptr<MapPolygon> polygon = polygons_->getPolygon(c.floorId, c.polygonId);
        ASSERT_NE(polygon, nullptr);
        ASSERT_EQ(polygon->getHoles().size(), c.holes);
    }
    // Index 0 can be used because the loop above has already asserted that this hall has one hole.
    const auto& hole =
        polygons_->getPolygon(kFloor1, StandardVenue::b1Entity(1, StandardVenue::kB1Hall))->getHoles()[0];
    ASSERT_FALSE(hole.empty());
    // Hole corners are in map coordinates like any other outline: (36, 31) is the local corner
    // (16, 16) plus the offset (20, 15).
    EXPECT_NEAR(hole[0].getX(), 36.0, kTolerance);
    EXPECT_NEAR(hole[0].getY(), 31.0, kTolerance);
}

TEST_F(BuildingCollectionsTest, EntrancesAreFoundByTheirEntityOnly) {
    const std::shared_ptr<BuildingEntrance> entrance =
        entrances_->getBuildingEntrance(StandardVenue::kB1Entrance);
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->getEntranceId(), StandardVenue::kB1EntranceId);
    EXPECT_EQ(entrance->getFloorId(), kFloor0);
    // The entrance polygon reaches from x = 10 to x = 11, and 10.5 is its middle.
    EXPECT_NEAR(entrance->getX(), 10.5, kTolerance);
    // There are two ways to one object: the entrance map is keyed by entrance id, while
    // getBuildingEntrance takes an entity id. Mixing up the two kinds of id gives null, as the
    // last check shows.
    EXPECT_EQ(entrances_->getEntranceMap().get(StandardVenue::kB1EntranceId), entrance);
    // The entrance id is not an entity id.
    EXPECT_EQ(entrances_->getBuildingEntrance(StandardVenue::kB1EntranceId), nullptr);
}

TEST_F(BuildingCollectionsTest, TransitionsAreFoundBackwardsOnlyWhenReversible) {
    const int stairs0 = StandardVenue::b1Node(0, 11);
    const int stairs1 = StandardVenue::b1Node(1, 11);
    const int escalator0 = StandardVenue::b1Node(0, 13);
    const int escalator1 = StandardVenue::b1Node(1, 13);
    // Reversibility shows in the second and fourth rows. Stairs asked for from top to bottom give
    // the same transition id as from bottom to top, while the escalator gives nothing against its
    // direction. The last row joins two nodes that do belong to transitions, but not to a common
    // one.
    const struct {
        int start;
        int end;
        int transitionId;  // 0: none
    } cases[] = {
        {stairs0, stairs1, StandardVenue::kB1StairsUp0},
        {stairs1, stairs0, StandardVenue::kB1StairsUp0},
        {escalator0, escalator1, StandardVenue::kB1EscalatorUp0},
        {escalator1, escalator0, 0},
        {stairs0, escalator1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.end);
        const std::shared_ptr<Transition> transition = transitions_->getTransition(c.start, c.end);
        // Id 0 in the table stands for no transition, so a row with 0 passes only if the look-up
        // returns null.
        ASSERT_EQ(transition != nullptr, c.transitionId != 0);
        if (transition != nullptr) {
            EXPECT_EQ(transition->getTransitionId(), c.transitionId);
        }
    }
    EXPECT_EQ(transitions_->getTransitions().size(), 5u);
}

// The shortest path from node `from` to node `to` over the nodes' links and their stored lengths
// (Dijkstra, each link followed from the node that stores it), as node ids; empty when `to` is not
// reached.
std::vector<int32_t> shortestPath(const BuildingNodes& nodes, int32_t from, int32_t to) {
    // Holds the shortest length found so far for each id that has been reached. An id missing here
    // has not been reached, which is also how the end of the search recognises failure.
    std::map<int32_t, float> distance{{from, 0.0f}};
    std::map<int32_t, int32_t> previous;
    using Entry = std::pair<float, int32_t>;
    // std::greater turns the queue into a min-heap, so the entry with the smallest length is on
    // top. Pairs compare by length first and by node id on a tie, which keeps the result the same
    // from run to run.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({0.0f, from});
    while (!open.empty()) {
        const auto [reached, id] = open.top();
        open.pop();
        // A node is pushed again whenever a shorter way to it turns up, and the old entry stays in
        // the queue. If a node was pushed with 9 and later with 5, the 5 is handled first; the 9
        // is then greater than the stored 5 and is skipped.
        if (reached > distance.at(id)) continue;
        // Once the target comes off the queue its length is final, provided that no link has a
        // negative length. Stopping when it is first pushed would be too early, since a shorter
        // way could still follow.
        if (id == to) break;
        const std::shared_ptr<Node> node = nodes.getNode(id);
        // A link may name an id that the collection does not hold. Such an id counts as reached
        // but leads nowhere further.
        if (node == nullptr) continue;
        for (const auto& [next, length] : node->getLinkedNodes()) {
            const auto known = distance.find(next);
            // Equal lengths are rejected too, so the first of two equally long paths is kept, and
            // a loop of zero-length links cannot push its nodes over and over.
            if (known != distance.end() && known->second <= reached + length) continue;
            distance[next] = reached + length;
            // Written together with the length, so each reached node other than the start has a
            // predecessor. The walk back from the target depends on that, because it reads the map
            // with at().
            previous[next] = id;
            open.push({reached + length, next});
        }
    }
    // The target has no length if the queue ran empty first. This check must come before the walk
    // back, which would otherwise throw for a missing predecessor.
    if (distance.count(to) == 0) return {};
    // The path is collected from the target to the start and then reversed. If both are the same
    // node, the walk has no steps and the path is that single id.
    std::vector<int32_t> path{to};
    while (path.back() != from) path.push_back(previous.at(path.back()));
    std::reverse(path.begin(), path.end());
    return path;
}

// The routing graph as the engine reads it joins the floors at the transitions: a search over the
// nodes' links alone goes up and down the building, and every step from one floor to another is a
// transition taken in a direction it allows, between two nodes that both list it.
TEST_F(BuildingCollectionsTest, ShortestPathsChangeFloorsOnlyAlongTransitions) {
    // Two rows cross several floors, one upwards and one downwards, and two rows use the ends of
    // the one-way escalator in both directions.
    const struct {
        const char* name;
        int32_t from;
        int32_t to;
        int32_t fromFloor;
        int32_t toFloor;
    } cases[] = {
        {"room door on floor 0 to the room door on floor 2", StandardVenue::b1Node(0, 7),
         StandardVenue::b1Node(2, 7), kFloor0, kFloor2},
        {"store door on floor 2 down to the entrance", StandardVenue::b1Node(2, 8),
         StandardVenue::kB1EntranceNode, kFloor2, kFloor0},
        {"escalator foot up to its head", StandardVenue::b1Node(0, 13), StandardVenue::b1Node(1, 13), kFloor0,
         kFloor1},
        {"escalator head down to its foot", StandardVenue::b1Node(1, 13), StandardVenue::b1Node(0, 13),
         kFloor1, kFloor0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> path = shortestPath(*nodes_, c.from, c.to);
        // The calls to front and back below need at least one id, and an empty path means that the
        // target was not reached.
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(nodes_->getNode(path.front())->getFloorId(), c.fromFloor);
        EXPECT_EQ(nodes_->getNode(path.back())->getFloorId(), c.toFloor);
        // The checks in the loop run only for steps that change floor. Without this count, a path
        // with no such step would pass without having tested anything.
        int floorChanges = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const std::shared_ptr<Node> a = nodes_->getNode(path[i]);
            const std::shared_ptr<Node> b = nodes_->getNode(path[i + 1]);
            // Steps within a floor follow ordinary links and need no transition, so they are
            // passed over.
            if (a->getFloorId() == b->getFloorId()) continue;
            SCOPED_TRACE(::testing::Message() << path[i] << " -> " << path[i + 1]);
            ++floorChanges;
            // The transition is looked up in the direction of travel. A link leading down the
            // escalator would be caught here, because a one-way transition gives null for its
            // reverse.
            const std::shared_ptr<Transition> transition =
                transitions_->getTransition(a->getNodeId(), b->getNodeId());
            ASSERT_NE(transition, nullptr);
            // Finding the transition by its nodes is not enough: it must also accept this pair of
            // floors in this order, and both end nodes must carry its id among their linked
            // transitions.
            EXPECT_TRUE(transition->isValidTransitionForFloorIds(a->getFloorId(), b->getFloorId()));
            EXPECT_EQ(a->getLinkedTransitionIds().count(transition->getTransitionId()), 1u);
            EXPECT_EQ(b->getLinkedTransitionIds().count(transition->getTransitionId()), 1u);
        }
        EXPECT_GT(floorChanges, 0);
    }
    // The escalator runs up only: its head is linked to its foot by nothing, so the way down goes to the
    // stairs or the elevator first.
    EXPECT_EQ(shortestPath(*nodes_, StandardVenue::b1Node(0, 13), StandardVenue::b1Node(1, 13)).size(), 2u);
    // The size counts nodes, so 2 means one direct link, as on the way up. More than 2 means that
    // the way down passes through other nodes.
    EXPECT_GT(shortestPath(*nodes_, StandardVenue::b1Node(1, 13), StandardVenue::b1Node(0, 13)).size(), 2u);
}

TEST_F(BuildingCollectionsTest, GridsIndexNodesRoomsAndEntrancesButNotPathwaysOrBoundaries) {
    for (const int floorId : {kFloor0, kFloor1, kFloor2})
        EXPECT_NE(grid_->getFloorSpatialGrid(floorId), nullptr);
    EXPECT_EQ(grid_->getFloorSpatialGrid(StandardVenue::kB2Floor0), nullptr);

    // The corridor node at (12, 25) and the west entrance's polygon (10, 23)-(11, 27).
    const std::shared_ptr<SpatialGridCell> west = cellAt(kFloor0, 12.0, 25.0);
    ASSERT_NE(west, nullptr);
    // One cell keeps nodes, entrances and polygons in separate id maps, so the point (12, 25) can
    // be asked for all three kinds at once. The buffer is 0, so no extra distance is added around
    // the point.
    EXPECT_TRUE(west->getNodeIds().containsKey(StandardVenue::b1Node(0, 1)));
    // The entrance appears twice in the cell: under its own id among the entrances and, on the
    // next line, under its polygon's id among the polygons.
    EXPECT_TRUE(west->getEntranceIds().containsKey(StandardVenue::kB1EntranceId));
    EXPECT_TRUE(west->getPolygonIds().containsKey(StandardVenue::kB1Entrance));
    EXPECT_FALSE(west->getPolygonIds().containsKey(StandardVenue::b1Entity(0, StandardVenue::kCorridor)));
    EXPECT_FALSE(
        west->getPolygonIds().containsKey(StandardVenue::b1Entity(0, StandardVenue::kFloorBoundary)));
    EXPECT_FALSE(west->getNodeIds().containsKey(StandardVenue::b1Node(1, 1)));  // floor 1's node

    const std::shared_ptr<SpatialGridCell> room = cellAt(kFloor1, 16.0, 16.0);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->getPolygonIds().containsKey(StandardVenue::b1Entity(1, StandardVenue::kB1Room)));
    // SetUp inserts no clusters, so the cell must be without them until the insertion further
    // down.
    EXPECT_TRUE(room->getClusterIds().empty());
    EXPECT_TRUE(cellAt(kFloor1, 12.0, 25.0)->getEntranceIds().empty());  // the entrance is on floor 0

    // Clusters join once the positioning part is built.
    ::testing::internal::CaptureStdout();
    // The clusters go into the fixture's own grid, after everything else. GoogleTest builds a new
    // fixture for each test, so the other tests do not see them.
    const InitBuildingClusters clusters(venue_->buildingClusters(kBuilding));
    grid_->insert(clusters);
    ::testing::internal::GetCapturedStdout();
    // The id is 101001, the cluster numbered 1 on floor 1. Asking for it at the same point on
    // floor 0 must fail, which shows that clusters are sorted into grids by floor and not by
    // position alone.
    EXPECT_TRUE(cellAt(kFloor1, 16.0, 16.0)->getClusterIds().containsKey(100000 + 1000 * 1 + 1));
    EXPECT_FALSE(cellAt(kFloor0, 16.0, 16.0)->getClusterIds().containsKey(100000 + 1000 * 1 + 1));
}

// ---- Small messages.

PositioningProto::Entity entity(int32_t type, int32_t subType, int32_t floorId) {
    // The type and subtype are what the tests vary, since these decide how a polygon is treated;
    // the data type and building id are fixed.
    PositioningProto::Entity message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    message.set_buildingid(3);
    message.set_floorid(floorId);
    message.set_entitytype(type);
    message.set_subentitytype(subType);
    return message;
}

// Builds a 2 by 2 square whose lower left corner is (x, y). The centroid is written into the
// message explicitly, so square(0, 10, 0) has its centroid at (11, 1), a value the tests use to
// tell which square was kept.
PositioningProto::MapPolygon square(int32_t entityId, float x, float y) {
    PositioningProto::MapPolygon message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    message.set_entityid(entityId);
    // The corners run round the square once and the first is not repeated at the end. As the first
    // element names std::pair, the others can be plain braces.
    for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}}) {
        PositioningProto::LocalPoint* point = message.add_boundarylocal();
        point->set_x(x + dx);
        point->set_y(y + dy);
    }
    message.mutable_centroidlocal()->set_x(x + 1.0f);
    message.mutable_centroidlocal()->set_y(y + 1.0f);
    return message;
}

// The key becomes the entrance id, while the entity, floor and polygon ids are independent of it.
// That lets a test repeat a key with another entity or point to a polygon that does not exist.
void addEntrance(PositioningProto::BuildingEntrances* message, int32_t key, int32_t entityId, int32_t floorId,
                 int32_t polygonId) {
    auto* pair = message->add_entrancemap();
    pair->set_key(key);
    pair->mutable_value()->set_entityid(entityId);
    pair->mutable_value()->set_floorid(floorId);
    pair->mutable_value()->set_polygonid(polygonId);
}

// The key becomes the transition id. Start and end are node ids, and no floor ids are set, so
// these transitions are meant for the look-up by nodes.
void addTransition(PositioningProto::BuildingTransitions* message, int32_t key, int32_t start, int32_t end,
                   bool reversible) {
    auto* pair = message->add_transitions();
    pair->set_key(key);
    pair->mutable_value()->set_startnodeid(start);
    pair->mutable_value()->set_endnodeid(end);
    pair->mutable_value()->set_reversible(reversible);
}

// Captures the output of building the small collections for the whole length of each test. A test
// in this class must not start a capture of its own, as only one may be active.
class BuildingCollectionMessagesTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        ::testing::internal::CaptureStdout();
    }
    // The capture is ended before the base fixture is torn down, so stdout is back in place by
    // then and the next test can start a new capture.
    void TearDown() override {
        ::testing::internal::GetCapturedStdout();
        MapDataFixture::TearDown();
    }
};

TEST_F(BuildingCollectionMessagesTest, DefaultMessagesGiveEmptyCollectionsAndAnEmptyBoundary) {
    // Braces keep these lines from being read as function declarations, which is what a type name
    // followed by empty parentheses inside parentheses would mean. The polygons can use
    // parentheses because their nullptr arguments rule out that reading.
    const InitBuildingEntities entities{PositioningProto::BuildingEntities()};
    const InitBuildingEntrances entrances{PositioningProto::BuildingEntrances()};
    const InitBuildingNodes nodes{PositioningProto::BuildingNodes()};
    // The polygons accept null for both the entities and the nodes, which the later tests use when
    // neither matters.
    const InitBuildingPolygons polygons(PositioningProto::BuildingPolygons(), nullptr, nullptr);
    const InitBuildingTransitions transitions{PositioningProto::BuildingTransitions()};
    const InitBuildingPoints points{PositioningProto::BuildingPoints()};
    const InitBuildingPolylines polylines{PositioningProto::BuildingPolylines()};
    EXPECT_TRUE(entities.getEntityMap().empty());
    EXPECT_EQ(entities.getEntity(0), nullptr);
    EXPECT_TRUE(entrances.getEntranceMap().empty());
    EXPECT_EQ(entrances.getBuildingEntrance(0), nullptr);
    EXPECT_TRUE(nodes.getNodeMap().empty());
    EXPECT_TRUE(polygons.getFloorPolygonsMap().empty());
    EXPECT_EQ(polygons.getPolygon(0), nullptr);
    EXPECT_EQ(polygons.getPolygon(0, 0), nullptr);
    // The building boundary differs from the look-ups above: without data it is an object with an
    // empty outline and not null.
    ASSERT_NE(polygons.getBuildingBoundary(), nullptr);
    EXPECT_TRUE(polygons.getBuildingBoundary()->getBoundary().empty());
    EXPECT_TRUE(transitions.getTransitions().empty());
    EXPECT_EQ(transitions.getTransition(0, 0), nullptr);
    EXPECT_TRUE(points.getFloorPoints().empty());
    EXPECT_TRUE(polylines.getFloorLines().empty());

    // A floor whose collection message is absent is an empty floor.
    PositioningProto::BuildingPolygons bare;
    // Only the key is set. The floor still has to appear in the map, so an absent collection and
    // an absent floor remain different things.
    bare.add_floorpolygonsmap()->set_key(5);
    const InitBuildingPolygons emptyFloor(bare, nullptr, nullptr);
    ASSERT_NE(emptyFloor.getFloorPolygonsMap().get(5), nullptr);
    EXPECT_TRUE(emptyFloor.getFloorPolygonsMap().get(5)->getPolygonMap().empty());
    PositioningProto::BuildingPoints barePoints;
    barePoints.add_floorpoints()->set_key(5);
    const InitBuildingPoints emptyPointFloor(barePoints);
    ASSERT_NE(emptyPointFloor.getFloorPoints().get(5), nullptr);
    EXPECT_TRUE(emptyPointFloor.getFloorPoints().get(5)->getPoints().empty());
    // The floor's message is missing, so its id can only have come from the key 5.
    EXPECT_EQ(emptyPointFloor.getFloorPoints().get(5)->getFloorId(), 5);
}

TEST_F(BuildingCollectionMessagesTest, RepeatedKeysKeepTheLaterElement) {
    PositioningProto::BuildingEntities entityMessage;
    // Both entities are filed under key 7, the structure first and the obstacle second, so the
    // type tells which one survived.
    for (const int32_t type : {IEntityTypePair::kTypeStructure, IEntityTypePair::kTypeObstacle}) {
        auto* pair = entityMessage.add_entitymap();
        pair->set_key(7);
        *pair->mutable_value() = entity(type, 0, 1);
    }
    const InitBuildingEntities entities(entityMessage);
    ASSERT_EQ(entities.getEntityMap().size(), 1u);
    EXPECT_EQ(entities.getEntity(7)->getEntityType(), IEntityTypePair::kTypeObstacle);

    PositioningProto::BuildingNodes nodeMessage;
    // The message sets no offset, so the local x is also the map x: the first node would give 1
    // and the later one gives 2.
    for (const float x : {1.0f, 2.0f}) {
        auto* pair = nodeMessage.add_nodemap();
        pair->set_key(4);
        pair->mutable_value()->set_xlocal(x);
    }
    EXPECT_DOUBLE_EQ(InitBuildingNodes(nodeMessage).getNode(4)->getX(), 2.0);

    // A replaced polygon floor or element.
    PositioningProto::BuildingPolygons polygonMessage;
    // Here the whole floor repeats, with floor key 1 and polygon key 5 in both rounds; only the
    // position differs.
    for (const float x : {0.0f, 10.0f}) {
        auto* floor = polygonMessage.add_floorpolygonsmap();
        floor->set_key(1);
        auto* pair = floor->mutable_value()->add_polygonmap();
        pair->set_key(5);
        *pair->mutable_value() = square(0, x, 0.0f);
    }
    const InitBuildingPolygons polygons(polygonMessage, nullptr, nullptr);
    ASSERT_NE(polygons.getPolygon(1, 5), nullptr);
    // The later square starts at x = 10 and has its centroid at 10 + 1 = 11. The replaced one
    // would have given 1.
    EXPECT_NEAR(polygons.getPolygon(1, 5)->getCentroid().getX(), 11.0, kTolerance);
}

TEST_F(BuildingCollectionMessagesTest, AReplacedEntranceOrTransitionLeavesNoStaleIndexEntry) {
    // Entrances have an index by entity beside the map by id, and the two must change together.
    // Replacing entrance 1 moves it from entity 100 to entity 200, so the index entry for 100 has
    // to go; if it stayed, 100 would still lead to an entrance.
    PositioningProto::BuildingEntrances entranceMessage;
    addEntrance(&entranceMessage, 1, 100, 1, 0);
    addEntrance(&entranceMessage, 1, 200, 1, 0);  // replaces entrance 1 of entity 100
    addEntrance(&entranceMessage, 2, 300, 1, 0);
    addEntrance(&entranceMessage, 3, 300, 1, 0);  // the later entrance of entity 300 wins
    const InitBuildingEntrances entrances(entranceMessage);
    EXPECT_EQ(entrances.getBuildingEntrance(100), nullptr);
    ASSERT_NE(entrances.getBuildingEntrance(200), nullptr);
    EXPECT_EQ(entrances.getBuildingEntrance(200)->getEntranceId(), 1);
    // Entrances 2 and 3 have different keys, so neither replaces the other in the map. The index
    // holds one entrance per entity, and the later one takes the place.
    EXPECT_EQ(entrances.getBuildingEntrance(300)->getEntranceId(), 3);

    PositioningProto::BuildingTransitions transitionMessage;
    // Transition 7 is reversible and so can be found from both ends. When the next call replaces
    // it, both directions of 1 and 2 have to vanish, not just the forward one.
    addTransition(&transitionMessage, 7, 1, 2, true);
    addTransition(&transitionMessage, 7, 3, 4, false);  // replaces transition 7 of nodes 1 and 2
    addTransition(&transitionMessage, 8, 5, 9, true);
    addTransition(&transitionMessage, 9, 5, 9, false);  // takes over the forward index of 5 -> 9
    const InitBuildingTransitions transitions(transitionMessage);
    EXPECT_EQ(transitions.getTransition(1, 2), nullptr);
    EXPECT_EQ(transitions.getTransition(2, 1), nullptr);
    ASSERT_NE(transitions.getTransition(3, 4), nullptr);
    // The replacement is one-way, so it must not inherit the backward entry of the transition it
    // replaced.
    EXPECT_EQ(transitions.getTransition(4, 3), nullptr);
    EXPECT_EQ(transitions.getTransition(5, 9)->getTransitionId(), 9);
    // The forward and backward entries are independent. Transition 9 takes over 5 -> 9, but as a
    // one-way transition it has no backward entry, so 9 -> 5 still leads to transition 8.
    EXPECT_EQ(transitions.getTransition(9, 5)->getTransitionId(), 8);
}

TEST_F(BuildingCollectionMessagesTest, APolygonIdOnSeveralFloorsIsFoundOnTheFirstFloorOfTheMap) {
    PositioningProto::BuildingPolygons message;
    // The floors are added as 3, 1, 2, and each has a boundary with polygon id 5, shifted by the
    // floor id.
    for (const int32_t floorId : {3, 1, 2}) {
        auto* floor = message.add_floorpolygonsmap();
        floor->set_key(floorId);
        auto* pair = floor->mutable_value()->add_boundarymap();
        pair->set_key(5);
        *pair->mutable_value() = square(0, static_cast<float>(floorId), 0.0f);
    }
    const InitBuildingPolygons polygons(message, nullptr, nullptr);
    // The test reads the first floor from the map itself, so it holds for whatever order the map
    // iterates in and does not assume insertion or numeric order. The start value -1 cannot clash
    // with the floor ids 1 to 3.
    int32_t firstFloor = -1;
    for (const auto& [floorId, floor] : polygons.getFloorPolygonsMap()) {
        if (firstFloor == -1) firstFloor = floorId;
    }
    ASSERT_NE(polygons.getPolygon(5), nullptr);
    EXPECT_EQ(polygons.getPolygon(5)->getFloorId(), firstFloor);
    EXPECT_EQ(polygons.getPolygon(5), polygons.getPolygon(firstFloor, 5));
    // The polygons on the other floors are not lost: naming the floor reaches each of them.
    for (const int32_t floorId : {1, 2, 3}) EXPECT_EQ(polygons.getPolygon(floorId, 5)->getFloorId(), floorId);
}

TEST_F(BuildingCollectionMessagesTest, GridsLeaveOutWhatTheyMustAndFloorsTheyDoNotHave) {
    // Floor 1 polygons: 10 room, 11 without an entity, 12 floor boundary type, 13 pathway, 14 furniture;
    // floor 1 also has boundary outline 15 (a room's entity, still not indexed).
    PositioningProto::BuildingEntities entityMessage;
    // There is no row for 11, so polygon 11 names an entity that the collection does not have. The
    // four rows give one polygon each to keep or leave out by its type.
    const struct {
        int32_t entityId;
        int32_t type;
        int32_t subType;
    } entityCases[] = {
        {10, IEntityTypePair::kTypeStructure, IEntityTypePair::kStructureRoom},
        {12, IEntityTypePair::kTypeBoundary, IEntityTypePair::kBoundaryFloor},
        {13, IEntityTypePair::kTypeStructure, IEntityTypePair::kStructurePathway},
        {14, IEntityTypePair::kTypeObstacle, IEntityTypePair::kObstacleFurniture},
    };
    for (const auto& c : entityCases) {
        auto* pair = entityMessage.add_entitymap();
        pair->set_key(c.entityId);
        *pair->mutable_value() = entity(c.type, c.subType, 1);
    }
    PositioningProto::BuildingPolygons polygonMessage;
    auto* floor = polygonMessage.add_floorpolygonsmap();
    floor->set_key(1);
    // Every polygon is the same square from (0.5, 0.5) to (2.5, 2.5), with its own id as entity
    // id. All of them cover the point asked for later, so a missing one was left out because of
    // its entity and not because of its position.
    for (const int32_t id : {10, 11, 12, 13, 14}) {
        auto* pair = floor->mutable_value()->add_polygonmap();
        pair->set_key(id);
        *pair->mutable_value() = square(id, 0.5f, 0.5f);
    }
    auto* outline = floor->mutable_value()->add_boundarymap();
    outline->set_key(15);
    *outline->mutable_value() = square(10, 0.5f, 0.5f);
    PositioningProto::BuildingNodes nodeMessage;
    // Both nodes lie at (1, 1) and differ only in their floor, so node 2 must stay out of the grid
    // because of its floor id.
    for (const auto& [nodeId, floorId] : {std::pair{1, 1}, {2, 2}}) {
        auto* pair = nodeMessage.add_nodemap();
        pair->set_key(nodeId);
        pair->mutable_value()->set_floorid(floorId);
        pair->mutable_value()->set_xlocal(1.0f);
        pair->mutable_value()->set_ylocal(1.0f);
    }
    PositioningProto::BuildingEntrances entranceMessage;
    addEntrance(&entranceMessage, 21, 10, 1, 10);  // polygon 10: indexed
    addEntrance(&entranceMessage, 22, 10, 1, 99);  // no such polygon
    addEntrance(&entranceMessage, 23, 10, 2, 10);  // floor 2 has no grid

    const auto entities = std::make_shared<InitBuildingEntities>(entityMessage);
    const InitBuildingNodes nodes(nodeMessage);
    const InitBuildingPolygons polygons(polygonMessage, entities, nullptr);
    const InitBuildingEntrances entrances(entranceMessage);
    // Floor 1 is listed twice, and the repetition must still leave a usable grid for it. Floor 2
    // is not listed, so elements on it have nowhere to go and have to be skipped without failing.
    BuildingSpatialGrid grid({1, 1}, Mercator(0.0, 0.0), 5.0f);
    grid.insert(nodes);
    grid.insert(polygons, *entities, entrances);

    EXPECT_EQ(grid.getFloorSpatialGrid(2), nullptr);
    const std::shared_ptr<SpatialGrid> floorGrid = grid.getFloorSpatialGrid(1);
    ASSERT_NE(floorGrid, nullptr);
    const std::shared_ptr<SpatialGridCell> cell = floorGrid->getCell(Mercator(1.0, 1.0), 0.0f);
    // Of the six outlines that cover the point, only the room 10 and the furniture 14 remain. 11
    // lacks an entity, 12 and 13 are of types that are left out, and 15 comes from the boundary
    // map, where even a room's entity does not get it indexed.
    EXPECT_EQ(cell->getPolygonIds().size(), 2u);
    EXPECT_TRUE(cell->getPolygonIds().containsKey(10));
    EXPECT_TRUE(cell->getPolygonIds().containsKey(14));
    EXPECT_EQ(cell->getNodeIds().size(), 1u);
    EXPECT_TRUE(cell->getNodeIds().containsKey(1));
    // Entrance 21 alone meets both conditions: entrance 22 names polygon 99, which no floor has,
    // and entrance 23 is on floor 2.
    EXPECT_EQ(cell->getEntranceIds().size(), 1u);
    EXPECT_TRUE(cell->getEntranceIds().containsKey(21));
}

}  // namespace
}  // namespace VelnoraCpp
