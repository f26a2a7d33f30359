// Line of sight, walkable-area tests and nearby landmarks of a building's map data, over the standard
// venue and over small venues made for one question each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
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
using TestSupport::VenueBuilder;
using TestSupport::XY;

constexpr int kBuilding = 1;
constexpr int kFloor0 = 10;
constexpr int kFloor1 = 11;

class ManagerReset : public TestSupport::MapDataFixture {};

// ---- Point-to-point line of sight over blockers of every kind.

// One floor (id 10) wholly a pathway, holding: a room (10,10)-(40,40) with a wall from (25,15) to
// (25,35) inside it; furniture of 50 m2 at (50,10)-(60,15); a 50 m2 kiosk (an obstacle that is not
// furniture) at (50,20)-(60,25); 150 m2 furniture at (50,30)-(65,40); floor openings of 60 m2 at
// (70,10)-(80,16) and of 150 m2 at (70,25)-(85,35). Floor 11 is an empty pathway.
class BlockerVenueTest : public ManagerReset {
  protected:
    void SetUp() override {
        ManagerReset::SetUp();
        VenueBuilder venue(1);
        venue.boundary(rect(-10.0, -10.0, 110.0, 70.0));
        auto& b = venue.building(kBuilding).name("Blocks").outline(rect(0.0, 0.0, 100.0, 60.0));
        auto& f = b.floor(0);
        f.pathway(rect(0.0, 0.0, 100.0, 60.0))
            .room(rect(10.0, 10.0, 40.0, 40.0), "Room")
            .wall({25.0, 15.0}, {25.0, 35.0})
            .furniture(rect(50.0, 10.0, 60.0, 15.0))
            .furniture(rect(50.0, 20.0, 60.0, 25.0));
        const int kiosk = f.lastEntityId();
        f.furniture(rect(50.0, 30.0, 65.0, 40.0))
            .floorOpening(rect(70.0, 10.0, 80.0, 16.0))
            .floorOpening(rect(70.0, 25.0, 85.0, 35.0));
        b.floor(1).pathway(rect(0.0, 0.0, 100.0, 60.0));
        building_ = installVenueBuilding(venue, kBuilding, [kiosk](int32_t id, PositioningProto::Entity& e) {
            if (id == kiosk) e.set_subentitytype(EnumsProto::OBSTACLE_ENTITY_TYPE_KIOSK);
        });
    }

    std::shared_ptr<TestBuildingDataUI> building_;
};

TEST_F(BlockerVenueTest, EachKindOfPolygonBlocksUnderItsSwitches) {
    struct Case {
        const char* what;
        Mercator from;
        Mercator to;
        bool floorOpeningsBlock;
        bool obstaclesBlock;
        bool sees;
    };
    const Case cases[] = {
        {"50 m2 furniture, no switch", {45, 12.5}, {67, 12.5}, false, false, true},
        {"50 m2 furniture, both switches", {45, 12.5}, {67, 12.5}, true, true, true},
        {"50 m2 kiosk, no switch", {45, 22.5}, {67, 22.5}, false, false, true},
        {"50 m2 kiosk, openings switch", {45, 22.5}, {67, 22.5}, true, false, true},
        {"50 m2 kiosk, obstacles switch", {45, 22.5}, {67, 22.5}, false, true, false},
        {"150 m2 furniture, no switch", {45, 35}, {68, 35}, false, false, false},
        {"60 m2 opening, no switch", {68, 13}, {82, 13}, false, false, true},
        {"60 m2 opening, obstacles switch", {68, 13}, {82, 13}, false, true, true},
        {"60 m2 opening, openings switch", {68, 13}, {82, 13}, true, false, false},
        {"150 m2 opening, no switch", {67, 30}, {88, 30}, false, false, false},
        {"into the room through its wall", {5, 25}, {15, 25}, false, false, false},
        {"both ends in the room, same side of its wall", {12, 12}, {20, 38}, false, false, true},
        {"both ends in the room, across its wall", {15, 25}, {35, 25}, false, false, false},
        {"touching the room's corner only", {5, 35}, {15, 45}, false, false, true},
        {"along the room's edge", {5, 40}, {45, 40}, false, false, true},
        {"open floor", {45, 50}, {95, 50}, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(building_->hasLineOfSight(kFloor0, c.from, c.to, c.floorOpeningsBlock, c.obstaclesBlock),
                  c.sees)
            << c.what;
        EXPECT_EQ(building_->hasLineOfSight(kFloor0, c.to, c.from, c.floorOpeningsBlock, c.obstaclesBlock),
                  c.sees)
            << c.what << " (reversed)";
    }
}

TEST_F(BlockerVenueTest, OtherFloorsAndFloorsWithoutAGridSeeNothing) {
    const MercatorZone a(1, kBuilding, kFloor0, 45.0, 50.0);
    const MercatorZone b(1, kBuilding, kFloor0, 95.0, 50.0);
    const MercatorZone upstairs(1, kBuilding, kFloor1, 95.0, 50.0);
    EXPECT_TRUE(building_->hasLineOfSight(a, b, false, false));
    EXPECT_FALSE(building_->hasLineOfSight(a, upstairs, false, false));
    EXPECT_TRUE(building_->hasLineOfSight(kFloor1, a, b, false, false));  // floor 11 is open
    EXPECT_FALSE(building_->hasLineOfSight(99, a, b, false, false));
    building_->setBuildingSpatialGrid(nullptr);
    EXPECT_FALSE(building_->hasLineOfSight(a, b, false, false));
}

// A room with a wall across its middle, the two added in either order and after a varying number of
// other polygons, so that the room and the wall come in different orders out of the grid's id sets. A
// sight line between the room's two halves is blocked by the wall in every arrangement.
TEST_F(ManagerReset, AWallInsideARoomBlocksWhateverTheOrderOfThePolygons) {
    for (const bool wallFirst : {false, true}) {
        for (int padding = 0; padding < 4; ++padding) {
            TestSupport::resetMapData();
            VenueBuilder venue(1);
            venue.boundary(rect(-10.0, -10.0, 70.0, 50.0));
            auto& f = venue.building(kBuilding).name("Rooms").outline(rect(0.0, 0.0, 60.0, 40.0)).floor(0);
            f.pathway(rect(0.0, 0.0, 60.0, 40.0));
            for (int i = 0; i < padding; ++i) f.furniture(rect(45.0 + 3 * i, 2.0, 46.0 + 3 * i, 3.0));
            if (wallFirst) f.wall({20.0, 6.0}, {20.0, 34.0});
            f.room(rect(5.0, 5.0, 35.0, 35.0), "Hall room");
            if (!wallFirst) f.wall({20.0, 6.0}, {20.0, 34.0});
            const auto building = installVenueBuilding(venue, kBuilding);
            const std::string arrangement =
                std::string(wallFirst ? "wall first" : "room first") + ", padding " + std::to_string(padding);
            EXPECT_FALSE(building->hasLineOfSight(kFloor0, Mercator(10, 20), Mercator(30, 20), false, false))
                << arrangement;
            EXPECT_FALSE(building->hasLineOfSight(kFloor0, Mercator(30, 21), Mercator(10, 19), false, false))
                << arrangement;
            EXPECT_TRUE(building->hasLineOfSight(kFloor0, Mercator(10, 20), Mercator(15, 30), false, false))
                << arrangement;
        }
    }
}

// ---- Node, polygon and walkable-area tests over the standard venue's building 1.

class StandardBuildingTest : public ManagerReset {
  protected:
    void SetUp() override {
        ManagerReset::SetUp();
        building_ = installVenueBuilding(*TestSupport::standardVenue(), kBuilding);
    }

    static MercatorZone at(int floorId, double x, double y) {
        return MercatorZone(1, kBuilding, floorId, x, y);
    }

    std::shared_ptr<TestBuildingDataUI> building_;
};

TEST_F(StandardBuildingTest, NodesInsideTheirStoreAreSoughtAtTheStoresOutline) {
    const int storeDoor = StandardVenue::b1Node(0, 8);     // (28,21) inside the store (22,10)-(34,22)
    const int northDoor = StandardVenue::b1Node(0, 9);     // (18,29) inside the store (10,28)-(24,40)
    const int upstairsDoor = StandardVenue::b1Node(1, 8);  // same place, floor 1
    // From the corridor the store's outline is reached without crossing it.
    EXPECT_TRUE(building_->hasLineOfSight(at(kFloor0, 28, 25), storeDoor, false, false));
    // The plain node would be behind the store's own outline.
    EXPECT_FALSE(building_->hasLineOfSight(kFloor0, Mercator(28, 25), Mercator(28, 21), false, false));
    // From inside the next room the room's own wall is in the way.
    EXPECT_FALSE(building_->hasLineOfSight(at(kFloor0, 15, 15), storeDoor, false, false));
    EXPECT_FALSE(building_->hasLineOfSight(at(kFloor1, 28, 25), storeDoor, false, false));
    EXPECT_FALSE(building_->hasLineOfSight(at(kFloor0, 28, 25), 424242, false, false));

    EXPECT_TRUE(building_->hasLineOfSight(storeDoor, northDoor, false, false));
    EXPECT_FALSE(building_->hasLineOfSight(storeDoor, upstairsDoor, false, false));
    EXPECT_FALSE(building_->hasLineOfSight(storeDoor, 424242, false, false));
}

TEST_F(StandardBuildingTest, APolygonIsSeenWhenOneOfItsCornersIs) {
    const int northStore = StandardVenue::b1Entity(0, StandardVenue::kB1NorthStore);  // (10,28)-(24,40)
    // From the corridor its lower corners are in plain view.
    EXPECT_TRUE(building_->hasLineOfSightFromPolygon(northStore, at(kFloor0, 17, 25), false, false));
    // From inside the room (10,10)-(22,22) every corner is behind the room's walls.
    EXPECT_FALSE(building_->hasLineOfSightFromPolygon(northStore, at(kFloor0, 15, 15), false, false));
    // The polygon is taken from the location's floor only.
    EXPECT_FALSE(building_->hasLineOfSightFromPolygon(northStore, at(kFloor1, 17, 25), false, false));
    EXPECT_FALSE(building_->hasLineOfSightFromPolygon(424242, at(kFloor0, 17, 25), false, false));
}

TEST_F(StandardBuildingTest, WalkableAreaTests) {
    struct Case {
        const char* what;
        int floorId;
        Mercator point;
        bool inBoundary;
        bool accessible;
        bool onPathway;
    };
    const Case cases[] = {
        {"corridor", kFloor0, {20, 25}, true, true, true},
        {"room", kFloor0, {15, 15}, true, true, false},
        {"washroom", kFloor0, {27, 35}, true, true, false},
        {"bench (furniture) in the hall", kFloor0, {33, 38.5}, true, true, true},
        {"inside the wall in the hall", kFloor0, {48, 34}, true, false, false},
        {"floor opening", kFloor1, {40, 34}, true, false, false},
        {"same place without an opening", kFloor0, {40, 34}, true, true, true},
        {"outside the building", kFloor0, {5, 5}, false, false, false},
        {"unknown floor", 99, {20, 25}, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(building_->isPointInFloorBoundary(c.floorId, c.point), c.inBoundary) << c.what;
        EXPECT_EQ(building_->isPointInAccessibleLocation(c.floorId, c.point), c.accessible) << c.what;
        EXPECT_EQ(building_->isPointInPathway(c.floorId, c.point), c.onPathway) << c.what;
    }
}

// ---- Nearby landmarks.

// Floor 0 of a 60 x 40 building: the subject store S (0,0)-(10,10) with its door node at (5,12) in the
// corridor (0,10)-(60,16); store A (20,16)-(50,26), 300 m2, 15.5 m from the door; room B (0,18)-(10,28),
// 100 m2, 6 m from the door; room C (0,30)-(10,36) hidden behind B. Only S keeps the floor boundary as
// parent; the others are made parentless so that they can serve as landmarks.
class LandmarkVenueTest : public ManagerReset {
  protected:
    void SetUp() override {
        ManagerReset::SetUp();
        venue_.boundary(rect(-10.0, -10.0, 70.0, 50.0));
        auto& f = venue_.building(kBuilding).name("Shops").outline(rect(0.0, 0.0, 60.0, 40.0)).floor(0);
        f.pathway(rect(0.0, 10.0, 60.0, 16.0), {{30.0, 13.0}})
            .store(rect(0.0, 0.0, 10.0, 10.0), "S", XY{5.0, 12.0});
        subject_ = f.lastEntityId();
        door_ = f.lastNodeId();
        f.store(rect(20.0, 16.0, 50.0, 26.0), "A");
        a_ = f.lastEntityId();
        f.room(rect(0.0, 18.0, 10.0, 28.0), "B");
        b_ = f.lastEntityId();
        f.room(rect(0.0, 30.0, 10.0, 36.0), "C");
        c_ = f.lastEntityId();
        parent_ = f.boundaryEntityId();
        const int subject = subject_;
        building_ =
            installVenueBuilding(venue_, kBuilding, [subject](int32_t id, PositioningProto::Entity& e) {
                if (id != subject) e.set_parententityid(-1);
            });
    }

    VenueBuilder venue_{1};
    std::shared_ptr<TestBuildingDataUI> building_;
    int subject_ = 0, door_ = 0, a_ = 0, b_ = 0, c_ = 0, parent_ = 0;
};

TEST_F(LandmarkVenueTest, SmallPolygonsWeighThreeTimesAndHiddenOnesAreDropped) {
    const std::vector<std::pair<int32_t, float>> nearby =
        building_->getNearbyEntityDistanceSizes(door_, subject_);
    std::set<int32_t> ids;
    for (const auto& [id, distance] : nearby) {
        ids.insert(id);
        if (id == a_) {
            EXPECT_NEAR(distance, std::sqrt(15.0 * 15.0 + 4.0 * 4.0), 1e-3);  // weight 1
        }
        if (id == b_) {
            EXPECT_NEAR(distance, 3.0 * 6.0, 1e-3);  // a third: weight 3
        }
    }
    EXPECT_EQ(ids, (std::set<int32_t>{a_, b_}));

    // The parent first, then A before the nearer but three times smaller B.
    EXPECT_EQ(building_->getNearbyLandmarkEntityIds(subject_), (std::vector<int32_t>{parent_, a_, b_}));
    EXPECT_TRUE(building_->getNearbyLandmarkEntityIds(424242).empty());
    EXPECT_TRUE(building_->getNearbyEntityDistanceSizes(424242, subject_).empty());
}

// Map data that names entities it does not hold: the subject's parent, and the entity of B's polygon. They
// are skipped: no parent comes first, and B's polygon no longer hides C.
TEST_F(LandmarkVenueTest, EntitiesThatTheMapDataLacksAreSkipped) {
    PositioningProto::BuildingEntities entities = venue_.buildingEntities(kBuilding);
    auto* pairs = entities.mutable_entitymap();
    for (int i = 0; i < pairs->size(); ++i) {
        if (pairs->Get(i).key() == b_) {
            pairs->DeleteSubrange(i--, 1);
            continue;
        }
        pairs->Mutable(i)->mutable_value()->set_parententityid(pairs->Get(i).key() == subject_ ? 4242 : -1);
    }
    HashMap<int32_t, ByteArray> items = venue_.buildingItems(kBuilding);
    items.set(TestBuildingDataUI::kEntitiesCode, VenueBuilder::toByteArray(entities));
    auto building = std::make_shared<TestBuildingDataUI>(
        venue_.propertyId(), kBuilding, MapDataManager::getInstance()->getBuildingInfo(kBuilding));
    building->installCollections(items);
    ASSERT_EQ(building->getEntity(b_), nullptr);

    std::set<int32_t> ids;
    for (const auto& [id, distance] : building->getNearbyEntityDistanceSizes(door_, subject_)) {
        ids.insert(id);
        if (id == c_) {
            EXPECT_NEAR(distance, 3.0 * 18.0, 1e-3);
        }
    }
    EXPECT_EQ(ids, (std::set<int32_t>{a_, c_}));
    EXPECT_EQ(building->getNearbyLandmarkEntityIds(subject_), (std::vector<int32_t>{a_, c_}));
}

}  // namespace
}  // namespace VelnoraCpp
