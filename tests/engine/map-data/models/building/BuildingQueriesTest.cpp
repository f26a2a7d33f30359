// The look-ups, spatial-grid queries, transition zones, entity-at-point and entrance-node queries of a
// building's map data over the standard venue's building 1, with a second entrance (building-to-building,
// floor 1) added so that the queries over several floors and entrance types have something to tell apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EntranceExitType.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/data-structures/HashSet.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::installVenueBuilding;
using TestSupport::rect;
using TestSupport::StandardVenue;
using TestSupport::TestBuildingDataUI;

constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor0 = StandardVenue::kB1Floor0;
constexpr int kFloor1 = StandardVenue::kB1Floor1;
constexpr int kFloor2 = StandardVenue::kB1Floor2;
// The added entrance: entrance id 12 on floor 1, at the same place as the ground-floor entrance.
constexpr int kUpperEntranceId = 12;

std::set<int32_t> asSet(const HashSet<int32_t>& ids) { return std::set<int32_t>(ids.begin(), ids.end()); }

class BuildingQueriesTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
        auto& b = venue->building(kBuilding);
        b.name("Atrium%n");  // a name that would be a conversion if it were used as a format
        b.entrance(1, rect(10.0, 23.0, 11.0, 27.0), {10.5, 25.0}, {7.0, 25.0}, "Bridge",
                   PositioningProto::ENTRANCE_EXIT_TYPE_BUILDING_TO_BUILDING);
        upperEntrance_ = b.floor(1).lastEntityId();
        upperEntranceNode_ = b.floor(1).lastNodeId();
        building_ = installVenueBuilding(*venue, kBuilding);
    }

    static MercatorZone at(int floorId, double x, double y) {
        return MercatorZone(1, kBuilding, floorId, x, y);
    }

    // The parent of nodes a test adds; outlives the building.
    ParentMercatorOffset nodeParent_{1, kBuilding, -1, 0.0, 0.0};
    std::shared_ptr<TestBuildingDataUI> building_;
    int upperEntrance_ = 0;
    int upperEntranceNode_ = 0;
};

TEST_F(BuildingQueriesTest, LookUpsAcrossFloors) {
    // The description's order, whatever it is.
    const std::vector<int32_t> floorIds = building_->getFloorIds();
    EXPECT_EQ(std::set<int32_t>(floorIds.begin(), floorIds.end()),
              (std::set<int32_t>{kFloor0, kFloor1, kFloor2}));
    EXPECT_EQ(floorIds, MapDataManager::getInstance()->getBuildingInfo(kBuilding)->getFloorIds());
    ASSERT_NE(building_->getBuildingBoundary(), nullptr);
    ASSERT_NE(building_->getFloorPolygons(kFloor1), nullptr);
    EXPECT_EQ(building_->getFloorPolygons(kFloor1)->getFloorId(), kFloor1);
    EXPECT_EQ(building_->getFloorPolygons(99), nullptr);
    // The display part has no mixed hex grid.
    EXPECT_EQ(building_->getLevelMixedHexGrid(kFloor0), nullptr);

    // By id alone: an entity polygon of floor 2, and a floor boundary (found in the boundary map).
    const int store2 = StandardVenue::b1Entity(2, StandardVenue::kB1Store);
    ASSERT_NE(building_->getPolygon(store2), nullptr);
    EXPECT_EQ(building_->getPolygon(store2)->getFloorId(), kFloor2);
    const int boundary1 = StandardVenue::b1Entity(1, StandardVenue::kFloorBoundary);
    ASSERT_NE(building_->getPolygon(boundary1), nullptr);
    EXPECT_EQ(building_->getPolygon(boundary1)->getFloorId(), kFloor1);
    EXPECT_EQ(building_->getPolygon(424242), nullptr);

    ASSERT_NE(building_->getBuildingEntrance(upperEntrance_), nullptr);
    EXPECT_EQ(building_->getBuildingEntrance(upperEntrance_)->getEntranceId(), kUpperEntranceId);

    // Without a description the floors, and with them the look-up by id alone, are unknown.
    TestBuildingDataUI bare(1, kBuilding, nullptr);
    EXPECT_TRUE(bare.getFloorIds().empty());
    EXPECT_EQ(bare.getPolygon(store2), nullptr);
}

TEST_F(BuildingQueriesTest, ATransitionNeedsItsEndLinkedFromItsStart) {
    // The stairs of floors 0 and 1: find the transition's nodes from the collection itself.
    const std::shared_ptr<Transition> stairs =
        building_->getBuildingTransitions()->getTransitions().get(StandardVenue::kB1StairsUp0);
    ASSERT_NE(stairs, nullptr);
    const int32_t start = stairs->getStartNodeId();
    const int32_t end = stairs->getEndNodeId();
    // The venue links the start of its stairs to the end: the held pair gives the transition.
    ASSERT_NE(building_->getNode(start), nullptr);
    ASSERT_EQ(building_->getNode(start)->getLinkedNodes().count(end), 1u);
    ASSERT_NE(building_->getTransition(start, end), nullptr);
    EXPECT_EQ(building_->getTransition(start, end)->getTransitionId(), StandardVenue::kB1StairsUp0);

    // With a start node that is not linked to the end, the transition is not found, although the
    // collection holds it.
    PositioningProto::Node unlinked;
    unlinked.set_floorid(kFloor0);
    building_->addNode(start, std::make_shared<InitNode>(unlinked, &nodeParent_, start));
    ASSERT_EQ(building_->getNode(start)->getLinkedNodes().count(end), 0u);
    ASSERT_NE(building_->getBuildingTransitions()->getTransition(start, end), nullptr);
    EXPECT_EQ(building_->getTransition(start, end), nullptr);

    // Linked again, the transition is found.
    PositioningProto::Node linked;
    linked.set_floorid(kFloor0);
    auto* link = linked.add_linkednodes();
    link->set_key(end);
    link->set_value(4.5f);
    building_->addNode(start, std::make_shared<InitNode>(linked, &nodeParent_, start));
    ASSERT_NE(building_->getTransition(start, end), nullptr);
    EXPECT_EQ(building_->getTransition(start, end)->getTransitionId(), StandardVenue::kB1StairsUp0);
    EXPECT_EQ(building_->getTransition(424242, end), nullptr);
    building_->setBuildingTransitions(nullptr);
    EXPECT_EQ(building_->getTransition(start, end), nullptr);
}

TEST_F(BuildingQueriesTest, TransitionSequencesLeadBetweenTheFloors) {
    const std::vector<TransitionSequence> up = building_->getTransitionSequences(kFloor0, kFloor2);
    ASSERT_FALSE(up.empty());
    for (const TransitionSequence& sequence : up) {
        ASSERT_FALSE(sequence.getTransitions().empty());
        ASSERT_NE(sequence.getEndNode(), nullptr);
        EXPECT_EQ(sequence.getEndNode()->getFloorId(), kFloor2);
    }
    // Near the stairs (37,13) of floor 0 only sequences starting with a nearby transition remain.
    const std::vector<TransitionSequence> near =
        building_->getTransitionSequencesCloseToLocation(kFloor0, kFloor2, Mercator(37.0, 13.0), 2.0f);
    ASSERT_FALSE(near.empty());
    EXPECT_LE(near.size(), up.size());
    for (const TransitionSequence& sequence : near) {
        ASSERT_NE(sequence.getStartNode(), nullptr);
        EXPECT_LE(std::hypot(sequence.getStartNode()->getX() - 37.0, sequence.getStartNode()->getY() - 13.0),
                  2.0);
    }

    TestBuildingDataUI bare(1, kBuilding, nullptr);
    bare.setBuildingTransitions(building_->getBuildingTransitions());
    bare.setBuildingNodes(building_->getBuildingNodes());
    EXPECT_TRUE(bare.getTransitionSequences(kFloor0, kFloor2).empty());  // no description
}

TEST_F(BuildingQueriesTest, SpatialGridQueries) {
    const MercatorZone door = at(kFloor0, 10.5, 25.0);
    EXPECT_TRUE(building_->getLocalNodeIds(door, 0.0f).containsKey(StandardVenue::kB1EntranceNode));
    EXPECT_TRUE(building_->getLocalPolygonIds(door, 0.0f).containsKey(StandardVenue::kB1Entrance));
    EXPECT_FALSE(building_->getLocalNodeIds(door, 0.0f).containsKey(upperEntranceNode_));
    // A line cell holds the polygons along it.
    const auto cell = building_->getSpatialGridCell(kFloor0, Line(Mercator(12, 16), Mercator(28, 16)), 0.0f);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->getPolygonIds().containsKey(StandardVenue::b1Entity(0, StandardVenue::kB1Room)));
    EXPECT_TRUE(cell->getPolygonIds().containsKey(StandardVenue::b1Entity(0, StandardVenue::kB1Store)));

    // Entrances: the floor's own, or for no floor the union over every floor.
    EXPECT_EQ(asSet(building_->getLocalEntranceIds(door, 0.0f)),
              (std::set<int32_t>{StandardVenue::kB1EntranceId}));
    EXPECT_EQ(asSet(building_->getLocalEntranceIds(at(kFloor1, 10.5, 25.0), 0.0f)),
              (std::set<int32_t>{kUpperEntranceId}));
    EXPECT_TRUE(building_->getLocalEntranceIds(at(kFloor2, 10.5, 25.0), 0.0f).empty());
    for (const int noFloor : {0, -1}) {
        EXPECT_EQ(asSet(building_->getLocalEntranceIds(at(noFloor, 10.5, 25.0), 0.0f)),
                  (std::set<int32_t>{StandardVenue::kB1EntranceId, kUpperEntranceId}))
            << noFloor;
    }
    EXPECT_TRUE(building_->getLocalEntranceIds(at(kFloor0, 45.0, 12.0), 0.0f).empty());

    // Without grids every cell is null and every id set empty.
    building_->setBuildingSpatialGrid(nullptr);
    EXPECT_EQ(building_->getSpatialGridCell(door, 5.0f), nullptr);
    EXPECT_TRUE(building_->getLocalNodeIds(door, 5.0f).empty());
    EXPECT_TRUE(building_->getLocalPolygonIds(door, 5.0f).empty());
    EXPECT_TRUE(building_->getLocalEntranceIds(at(0, 10.5, 25.0), 5.0f).empty());
}

TEST_F(BuildingQueriesTest, TransitionZonesOfNearbyEntrances) {
    // The ground entrance's own zones (the entrances share their outside node, so it leads to floor 1).
    const BuildingDataUtils::ZoneSet expected = building_->getBuildingEntrances()
                                                    ->getEntranceMap()
                                                    .get(StandardVenue::kB1EntranceId)
                                                    ->getTransitionZones();
    ASSERT_FALSE(expected.empty());
    const Zone reached = *expected.begin();

    // Within 15 m of the ground-floor corridor's end: the ground entrance only.
    EXPECT_EQ(
        building_->getTransitionZonesFrom(at(kFloor0, 12.0, 25.0), 15.0f, false, "out_of_building_error"),
        expected);
    EXPECT_TRUE(building_->getTransitionZonesFrom(at(kFloor0, 45.0, 38.0), 0.0f, false, "x").empty());

    HashSet<int32_t> ids;
    ids.insert(StandardVenue::kB1EntranceId);
    ids.insert(424242);  // unknown: skipped
    // The zone takes no part in the plain union; the other form keeps only entrances listing it.
    EXPECT_EQ(building_->getTransitionZonesFromEntrances(reached, ids), expected);
    EXPECT_EQ(building_->getTransitionZonesFromEntrances(Zone(7, 7, 7), ids), expected);
    EXPECT_EQ(building_->getTransitionZonesFromEntrancesAndCurrentZone(reached, ids), expected);
    EXPECT_TRUE(building_->getTransitionZonesFromEntrancesAndCurrentZone(Zone(7, 7, 7), ids).empty());

    building_->setBuildingEntrances(nullptr);
    EXPECT_TRUE(building_->getTransitionZonesFromEntrances(reached, ids).empty());
    EXPECT_TRUE(building_->getTransitionZonesFrom(at(kFloor0, 12.0, 25.0), 15.0f, false, "x").empty());
}

TEST_F(BuildingQueriesTest, VerboseTransitionZoneLinesCarryTheCallersLabelVerbatim) {
    ::testing::internal::CaptureStdout();
    building_->getTransitionZonesFrom(at(kFloor0, 12.0, 25.0), 15.0f, true, "label%s%n");
    building_->getTransitionZonesFrom(at(kFloor0, 45.0, 38.0), 0.0f, true, "far%d");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(
        log.find(
            "BuildingDataUtils:label%s%n -> bId: 1, entranceId: 11, transitionZones: [(Atrium%n -> L1), ]"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("BuildingDataUtils: far%d -> nearby Entrances is size 0"), std::string::npos) << log;
}

TEST_F(BuildingQueriesTest, EntityAtAMapPoint) {
    const auto entityAt = [this](int floorId, double x, double y) {
        return building_->getEntityFromMercator(at(floorId, x, y));
    };
    // Inside a store with a door node: the store.
    ASSERT_NE(entityAt(kFloor0, 28, 15), nullptr);
    EXPECT_EQ(entityAt(kFloor0, 28, 15)->getEntityId(), StandardVenue::b1Entity(0, StandardVenue::kB1Store));
    // In the corridor or on the bench (not routable): a pathway of the point's floor.
    for (const Mercator& point : {Mercator(20, 25), Mercator(33, 38.5)}) {
        const std::shared_ptr<Entity> pathway = entityAt(kFloor1, point.getX(), point.getY());
        ASSERT_NE(pathway, nullptr);
        EXPECT_TRUE(pathway->isPathway());
        EXPECT_EQ(pathway->getFloorId(), kFloor1);
    }
    // In the floor opening or outside the building: nothing.
    EXPECT_EQ(entityAt(kFloor1, 40, 34), nullptr);
    EXPECT_EQ(entityAt(kFloor0, 5, 5), nullptr);
}

TEST_F(BuildingQueriesTest, EntranceNodesByType) {
    EnumHashSet<EntranceExitType> primary;
    primary.insert(PRIMARY_ENTRANCE);
    EnumHashSet<EntranceExitType> primaryAndBridge = primary;
    primaryAndBridge.insert(BUILDING_TO_BUILDING_ENTRANCE);
    EnumHashSet<EntranceExitType> emergency;
    emergency.insert(EMERGENCY_EXIT);

    const std::set<int32_t> both{StandardVenue::kB1EntranceNode, upperEntranceNode_};
    EXPECT_EQ(asSet(building_->getValidEntranceNodes()), both);
    EXPECT_EQ(asSet(building_->getValidEntranceNodes(primaryAndBridge)), both);
    EXPECT_EQ(asSet(building_->getValidEntranceNodes(primary)),
              (std::set<int32_t>{StandardVenue::kB1EntranceNode}));
    EXPECT_TRUE(building_->getValidEntranceNodes(emergency).empty());
    building_->setBuildingEntities(nullptr);
    EXPECT_TRUE(building_->getValidEntranceNodes().empty());
}

}  // namespace
}  // namespace VelnoraCpp
