/*
 * Checks a key made of property, building, floor and entity ids: its hash, equality and JSON form,
 * and the look-ups that start from it. The value tests need no map data, while the look-up tests
 * use a fixture that fills the shared map-data manager before each test. A look-up picks the
 * building or the property as its source from the ids, finds the entity there, and takes the
 * location or the nearby landmarks from it. Absent data gives null or an empty list.
 */
#include "engine/core/models/EntityZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::TestBuildingDataUI;
using TestSupport::TestEntity;
using TestSupport::TestPropertyData;

// The expected values fit ((p ^ b ^ f) ^ (e << 1)) >> 1 in 64 bits. For 1, 2, 3, 4 the first part
// is 1 ^ 2 ^ 3 = 0, then 4 << 1 = 8, and 8 >> 1 = 4. Negative ids are widened with their sign,
// which is why the last case fills all bits but the highest.
TEST(EntityZoneTest, HashesOfFixedValues) {
    const struct {
        int32_t p, b, f, e;
        uint64_t hash;
    } cases[] = {
        {1, 2, 3, 4, 4},
        {1, 2, 3, 0, 0},
        {-1, -1, -1, -1, 0},  // (-1 ^ -1 ^ -1) is all ones, and so is -1 << 1 but its lowest bit
        {0, 0, 0, -1, (uint64_t{1} << 63) - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntityZone::Hash()(EntityZone(c.p, c.b, c.f, c.e)), c.hash) << c.p << c.b << c.f << c.e;
    }
}

TEST(EntityZoneTest, EqualityUsesAllFourIdsWhileZoneEqualityUsesThree) {
    const EntityZone zone(1, 2, 3, 4);
    EXPECT_TRUE(zone == EntityZone(1, 2, 3, 4));
    EXPECT_TRUE(zone != EntityZone(1, 2, 3, 5));
    EXPECT_TRUE(EntityZone::Compare()(zone, EntityZone(1, 2, 3, 4)));
    EXPECT_FALSE(EntityZone::Compare()(zone, EntityZone(0, 2, 3, 4)));
    EXPECT_TRUE(zone == Zone(1, 2, 3));
    // The cast selects the comparison of IZone, which looks at three ids, so entity 5 equals
    // entity 4 here although the EntityZone comparison above tells them apart.
    EXPECT_TRUE(static_cast<const IZone&>(EntityZone(1, 2, 3, 5)) == zone);

    // The map needs Hash and Compare to agree: equal keys must hash alike. The two equal keys
    // share one entry with count 2, and entity 5 gets an entry of its own.
    std::unordered_map<EntityZone, int, EntityZone::Hash, EntityZone::Compare> counts;
    counts[zone] += 1;
    counts[EntityZone(1, 2, 3, 4)] += 1;
    counts[EntityZone(1, 2, 3, 5)] += 1;
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[zone], 2);
}

TEST(EntityZoneTest, JsonTextReadsBackEqual) {
    const EntityZone zone(1, 2, 3, 4);
    const std::string json = zone.serialize();
    EXPECT_EQ(json, R"({"pId":1,"bId":2,"fId":3,"eId":4})");
    EntityZone read(0, 0, 0, 0);
    ASSERT_TRUE(read.deserialize(json));
    EXPECT_TRUE(read == zone);

    // An id must be a whole number that fits int32_t. 4.5, a string and true fail by type, and
    // 3000000000 fails because the largest value is 2147483647. Most of these texts have good ids
    // before the bad one, so the unchanged sevens also show that nothing is stored early.
    const char* rejected[] = {
        R"({"pId":1,"bId":2,"fId":3})",
        R"({"pId":1,"bId":2,"fId":3,"eId":4.5})",
        R"({"pId":1,"bId":2,"fId":3,"eId":"4"})",
        R"({"pId":1,"bId":2,"fId":3,"eId":3000000000})",
        R"({"pId":1,"bId":true,"fId":3,"eId":4})",
    };
    for (const char* text : rejected) {
        EntityZone value(7, 7, 7, 7);
        EXPECT_FALSE(value.deserialize(text)) << text;
        EXPECT_TRUE(value == EntityZone(7, 7, 7, 7)) << text;
    }
}

// The entity look-ups reach into the map-data manager, which the fixture fills with a property (id 1)
// and a building (id 2) that both hold an entity 4 (and an entity 5 whose parent is 4).
class EntityZoneLookUpTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        auto property = std::make_shared<TestPropertyData>(1, nullptr);
        // The first argument is the map-data type, 1 for property and 2 for building. Entity 4
        // exists in both sources with different types, which lets the tests tell which source
        // answered.
        property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 4));
        property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 5, 4));
        auto building = std::make_shared<TestBuildingDataUI>(1, 2, nullptr);
        building->addEntity(std::make_shared<TestEntity>(2, 1, 2, 3, 4));
        building->addEntity(std::make_shared<TestEntity>(2, 1, 2, 3, 5, 4));
        // Entity 6 is drawn as point 7 at (10 + 1.5, 20 - 2).
        PositioningProto::Entity entity;
        entity.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        entity.set_buildingid(2);
        // Floor 3 and point 7 must match the keys used for the floor and the point below, since
        // the drawn position of entity 6 is found through them.
        entity.set_floorid(3);
        entity.set_pointid(7);
        ::testing::internal::CaptureStdout();
        building->addEntity(std::make_shared<InitEntity>(entity, 1, 6));
        ::testing::internal::GetCapturedStdout();
        PositioningProto::MapPoint point;
        point.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        point.set_entityid(6);
        point.set_xlocal(1.5f);
        point.set_ylocal(-2.0f);
        PositioningProto::BuildingPoints points;
        points.set_propertyid(1);
        points.set_buildingid(2);
        points.set_xoffset(10.0);
        points.set_yoffset(20.0);
        auto* floorPoints = points.add_floorpoints();
        floorPoints->set_key(3);
        auto* pointPair = floorPoints->mutable_value()->add_points();
        pointPair->set_key(7);
        *pointPair->mutable_value() = point;
        building->setBuildingPoints(std::make_shared<InitBuildingPoints>(points));
        // Registered under the same ids the objects carry, 1 and 2, because the look-ups start
        // from the ids in the key.
        MapDataManager::getInstance()->putPropertyData(1, property);
        MapDataManager::getInstance()->putBuildingDataUi(2, building);
    }
};

// An id of 0 or -1 counts as absent. Without a building or floor id the property answers, and
// without a property id nothing does. Once all three are present there is no falling back:
// building 9 is unknown, so the result is null although property 1 holds entity 4.
TEST_F(EntityZoneLookUpTest, SourceIsTheBuildingOnlyWhenAllThreeIdsArePresent) {
    const struct {
        EntityZone zone;
        int32_t mapDataType;  // 2 building entity, 1 property entity, 0 none found
        bool logs;
    } cases[] = {
        {EntityZone(1, 2, 3, 4), 2, true},  {EntityZone(1, 0, 3, 4), 1, false},
        {EntityZone(1, 2, 0, 4), 1, false}, {EntityZone(1, -1, -1, 4), 1, false},
        {EntityZone(0, 2, 3, 4), 0, false}, {EntityZone(1, 2, 3, 99), 0, true},
        {EntityZone(1, 9, 3, 4), 0, true},  {EntityZone(6, -1, -1, 4), 0, false},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        const std::shared_ptr<Entity> entity = c.zone.getEntity();
        // The capture ends before the checks, so a failing assertion cannot leave stdout
        // redirected for later tests.
        const std::string output = ::testing::internal::GetCapturedStdout();
        const std::string label = c.zone.serialize();
        if (c.mapDataType == 0) {
            EXPECT_EQ(entity, nullptr) << label;
        } else {
            ASSERT_NE(entity, nullptr) << label;
            EXPECT_EQ(entity->getMapDataType(), c.mapDataType) << label;
            EXPECT_EQ(entity->getEntityId(), c.zone.getEntityId()) << label;
        }
        // The whole output is compared. Both lines belong to the building branch and appear even
        // when the entity is not found; the property branch prints nothing.
        const std::string expectedLog = c.logs ? "VELNORALib VERBOSE:    EntityZone getEntity - 1\n"
                                                 "VELNORALib VERBOSE:    EntityZone getEntity - 2\n"
                                               : "";
        EXPECT_EQ(output, expectedLog) << label;
    }
}

TEST_F(EntityZoneLookUpTest, EntityZoneOfAnEntityAndItsNearbyLandmarks) {
    const std::shared_ptr<Entity> entity = EntityZone(1, 2, 3, 5).getEntity();
    ASSERT_NE(entity, nullptr);
    const EntityZone zone(*entity);
    EXPECT_TRUE(zone == EntityZone(1, 2, 3, 5));
    // The landmark of entity 5 is its parent, entity 4. Entity 4 has no parent, so its list is
    // empty.
    EXPECT_EQ(zone.getNearbyLandmarkEntityIds(), std::vector<int32_t>{4});
    EXPECT_EQ(EntityZone(1, -1, -1, 5).getNearbyLandmarkEntityIds(), std::vector<int32_t>{4});
    EXPECT_TRUE(EntityZone(1, 2, 3, 4).getNearbyLandmarkEntityIds().empty());
}

TEST_F(EntityZoneLookUpTest, LocationIsTheEntitysLocation) {
    ::testing::internal::CaptureStdout();
    const std::shared_ptr<MercatorZone> location = EntityZone(1, 2, 3, 6).getLocation();
    // Entity 4 exists but has no drawn point, while entity 99 does not exist; both give a null
    // location.
    const std::shared_ptr<MercatorZone> noGeometry = EntityZone(1, 2, 3, 4).getLocation();
    const std::shared_ptr<MercatorZone> noEntity = EntityZone(1, 2, 3, 99).getLocation();
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(location, nullptr);
    EXPECT_TRUE(static_cast<const IZone&>(*location) == Zone(1, 2, 3));
    EXPECT_DOUBLE_EQ(location->getX(), 11.5);
    EXPECT_DOUBLE_EQ(location->getY(), 18.0);
    EXPECT_EQ(noGeometry, nullptr);
    EXPECT_EQ(noEntity, nullptr);
}

TEST_F(EntityZoneLookUpTest, MissingDataGivesNullAndEmpty) {
    // Removes what SetUp has just stored. The two zones then take the building and the property
    // branch, and both must cope with a missing source.
    TestSupport::resetMapData();
    for (const EntityZone& zone : {EntityZone(1, 2, 3, 5), EntityZone(1, -1, -1, 5)}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(zone.getEntity(), nullptr);
        EXPECT_EQ(zone.getLocation(), nullptr);
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(zone.getNearbyLandmarkEntityIds().empty());
    }
}

}  // namespace
}  // namespace VelnoraCpp
