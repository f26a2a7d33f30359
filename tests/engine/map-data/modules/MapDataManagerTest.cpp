/*
 * Checks what the map-data manager's memory answers once chosen data has been put into it. Most
 * tests install descriptions, property data or building display data with the put calls, then read
 * them back by property, building or floor id; two others check the scale and entity look-ups of
 * the data objects alone. The manager is one object for the whole process, so what a test installs
 * stays there until something resets it. Unknown ids are answered by null, -1 or an empty
 * collection, depending on the look-up. The last test runs look-ups against installs and resets on
 * several threads.
 */
#include "engine/map-data/modules/MapDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/map-data/models/property/PropertyInfo.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::propertyDescriptionJson;
using TestSupport::readPropertyInfo;
using TestSupport::TestBuildingDataUI;
using TestSupport::TestBuildingInfo;
using TestSupport::TestEntity;
using TestSupport::TestPropertyData;
using TestSupport::TestPropertyInfo;

class MapDataManagerTest : public TestSupport::MapDataFixture {};

TEST_F(MapDataManagerTest, GetInstanceIsOneObjectAcrossThreads) {
    std::vector<MapDataManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector already has its full size, so each thread writes its own element without a lock
    // and no reallocation can move the elements. The index is captured by value because the loop
    // goes on changing it while the threads run.
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = MapDataManager::getInstance(); });
    }
    // Joining first makes the threads' writes visible to the comparisons below.
    for (auto& thread : threads) thread.join();
    for (MapDataManager* instance : seen) EXPECT_EQ(instance, MapDataManager::getInstance());
    // Without this check eight null results would count as one shared object.
    EXPECT_NE(MapDataManager::getInstance(), nullptr);
}

TEST_F(MapDataManagerTest, LookUpsReturnWhatIsHeldAndNullOtherwise) {
    // The expectations below compare shared pointers, so they ask for the very object that was
    // installed, not for one with equal content.
    auto info = std::make_shared<TestPropertyInfo>(5, 0.0);
    auto property = std::make_shared<TestPropertyData>(5, info);
    auto building = std::make_shared<TestBuildingDataUI>(5, 7, nullptr);
    manager().putPropertyData(5, property);
    manager().putBuildingDataUi(7, building);

    EXPECT_EQ(manager().getCachedPropertyData(5), property);
    EXPECT_EQ(manager().getOrDownloadPropertyData(5), property);
    EXPECT_EQ(manager().getCachedBuildingDataUi(7), building);
    EXPECT_EQ(manager().getOrDownloadBuildingDataUi(7), building);

    // Nothing held: null, without any load.
    EXPECT_EQ(manager().getOrDownloadPropertyData(6), nullptr);
    // The building was installed under its own id 7, with 5 as its property id; id 8 was never put
    // in.
    EXPECT_EQ(manager().getOrDownloadBuildingDataUi(8), nullptr);
    EXPECT_EQ(manager().getOrDownloadPropertyData(-1), nullptr);
    EXPECT_EQ(manager().getOrDownloadBuildingDataUi(-1), nullptr);
    EXPECT_EQ(manager().getPropertyInfo(-1), nullptr);
    EXPECT_EQ(manager().getPropertyInfo(6), nullptr);

    // A null value installs nothing; a later value replaces the held one.
    manager().putPropertyData(5, nullptr);
    EXPECT_EQ(manager().getCachedPropertyData(5), property);
    auto replacement = std::make_shared<TestPropertyData>(5, info);
    manager().putPropertyData(5, replacement);
    EXPECT_EQ(manager().getCachedPropertyData(5), replacement);

    // Reset drops property data and building display data alike.
    manager().reset();
    EXPECT_EQ(manager().getCachedPropertyData(5), nullptr);
    EXPECT_EQ(manager().getCachedBuildingDataUi(7), nullptr);
}

TEST_F(MapDataManagerTest, PropertyInfoComesFromTheListOrFromHeldPropertyData) {
    auto listed = std::make_shared<TestPropertyInfo>(3, 0.0);
    manager().putPropertyInfo(3, listed);
    EXPECT_EQ(manager().getPropertyInfo(3), listed);

    // A property missing from the list but whose data is held: the data's description, which then joins
    // the list and stays there when the data is dropped.
    auto fromData = std::make_shared<TestPropertyInfo>(4, 0.0);
    // This property is never put in the list by id, so its description can only come from the
    // property data.
    manager().putPropertyData(4, std::make_shared<TestPropertyData>(4, fromData));
    EXPECT_EQ(manager().getCachedPropertyInfo(4), fromData);
    // The new data carries a null description, so the next look-up can only succeed from what was
    // kept apart from the data.
    manager().putPropertyData(4, std::make_shared<TestPropertyData>(4, nullptr));
    EXPECT_EQ(manager().getPropertyInfo(4), fromData);

    // Property data without a description gives null.
    manager().putPropertyData(9, std::make_shared<TestPropertyData>(9, nullptr));
    EXPECT_EQ(manager().getPropertyInfo(9), nullptr);
}

// The map-to-real ratio is the cosine of the latitude, and real-to-map is its inverse: at 60
// degrees cos gives 0.5, hence 2.0. The double takes radians, so the degrees of the table are
// converted first. The comparison allows for rounding because the converted angle does not give
// exactly 0.5.
TEST_F(MapDataManagerTest, RealToMapScaleOfAPropertyFollowsItsLatitude) {
    constexpr double kDegToRad = 0.017453292519943295;
    const struct {
        double latitude_deg;
        float mapToReal;
        float realToMap;
    } cases[] = {{0.0, 1.0f, 1.0f}, {60.0, 0.5f, 2.0f}};
    for (const auto& c : cases) {
        TestPropertyInfo info(1, c.latitude_deg * kDegToRad);
        EXPECT_FLOAT_EQ(info.getMapToReal(), c.mapToReal) << c.latitude_deg;
        EXPECT_FLOAT_EQ(info.getRealToMap(), c.realToMap) << c.latitude_deg;
    }
    // The default description has the scale 1.0.
    EXPECT_EQ(PropertyInfo().getRealToMap(), 1.0f);
    EXPECT_EQ(PropertyInfo().getPropertyId(), -1);
}

// A nearby landmark here is the entity's parent, and it counts only when the same collection holds
// that parent. Entity 11 names 10, which is held, so the result is {10}; 12 names the absent 99
// and 10 has the default parent -1, so both give an empty list.
TEST_F(MapDataManagerTest, EntityLookUpsAndNearbyLandmarksOfPropertyAndBuilding) {
    auto property = std::make_shared<TestPropertyData>(1, nullptr);
    // The arguments are map data type, property, building, floor and entity id, then an optional
    // parent. Building and floor are -1 here because these entities belong to the property itself.
    property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 10));
    property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 11, 10));  // parent 10 exists
    property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 12, 99));  // parent 99 unknown
    auto building = std::make_shared<TestBuildingDataUI>(1, 2, nullptr);
    building->addEntity(std::make_shared<TestEntity>(2, 1, 2, 3, 20));
    building->addEntity(std::make_shared<TestEntity>(2, 1, 2, 3, 21, 20));

    // A fatal check, since the next line dereferences the result.
    ASSERT_NE(property->getEntity(11), nullptr);
    EXPECT_EQ(property->getEntity(11)->getEntityId(), 11);
    EXPECT_EQ(property->getEntity(13), nullptr);
    ASSERT_NE(building->getEntity(21), nullptr);
    EXPECT_EQ(building->getEntity(21)->getFloorId(), 3);
    // Entity 11 exists only in the property; the building searches its own collection.
    EXPECT_EQ(building->getEntity(11), nullptr);

    EXPECT_EQ(property->getNearbyLandmarkEntityIds(11), std::vector<int32_t>{10});
    EXPECT_TRUE(property->getNearbyLandmarkEntityIds(12).empty());
    EXPECT_TRUE(property->getNearbyLandmarkEntityIds(10).empty());
    EXPECT_TRUE(property->getNearbyLandmarkEntityIds(13).empty());
    EXPECT_EQ(building->getNearbyLandmarkEntityIds(21), std::vector<int32_t>{20});
    EXPECT_TRUE(building->getNearbyLandmarkEntityIds(22).empty());

    // Data without an entity list finds nothing.
    TestPropertyData noEntities(1, nullptr, false);
    // The last argument leaves the entity collection null rather than empty, which is a separate
    // case for the look-ups.
    TestBuildingDataUI noBuildingEntities(1, 2, nullptr, false);
    EXPECT_EQ(noEntities.getEntity(10), nullptr);
    EXPECT_TRUE(noEntities.getNearbyLandmarkEntityIds(10).empty());
    EXPECT_EQ(noBuildingEntities.getEntity(20), nullptr);
}

TEST_F(MapDataManagerTest, BuildingAndFloorLookUpsGoThroughTheHeldDescriptions) {
    ::testing::internal::CaptureStdout();
    // Each entry is a building id followed by its floors as pairs of floor id and floor number:
    // building 7 has floor 70 with number 0 and floor 72 with number 2, and building 0 has floor 1
    // with number 0.
    const auto info = readPropertyInfo(propertyDescriptionJson(5, {{7, {{70, 0}, {72, 2}}}, {0, {{1, 0}}}}));
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    manager().putPropertyInfo(5, info);

    EXPECT_EQ(manager().getBuildingInfo(7), info->getBuildingInfoMap().get(7));
    const auto floor = manager().getFloorInfo(72);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getFloorNumber(), 2);
    EXPECT_EQ(floor->getBuildingId(), 7);
    EXPECT_EQ(floor->getZ(), 0.0f);
    EXPECT_EQ(manager().getFloorInfo(99), nullptr);
    EXPECT_EQ(manager().getFloorInfo(-1), nullptr);
    EXPECT_EQ(manager().getBuildingInfo(99), nullptr);
    // Building 0 is counted too, although the property look-up by floor turns it down below.
    EXPECT_EQ(manager().getBuildingInfoMap(5).size(), 2u);
    EXPECT_TRUE(manager().getBuildingInfoMap(6).empty());

    // The two property columns differ only for floor 1, where the zone says 5 and the direct
    // look-up says -1.
    const struct {
        int32_t floorId;
        int32_t buildingId;
        int32_t propertyId;
        int32_t propertyIdByFloor;
    } cases[] = {
        {70, 7, 5, 5},
        {72, 7, 5, 5},
        // Building id 0: a zone names it, the property look-up by floor refuses it.
        {1, 0, 5, -1},
        {999, -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager().getBuildingIdByFloorId(c.floorId), c.buildingId) << c.floorId;
        EXPECT_EQ(manager().getPropertyIdByFloorId(c.floorId), c.propertyIdByFloor) << c.floorId;
        // An unknown floor still yields a zone: for 999 the property and building are -1, while
        // the requested floor id is kept.
        const std::shared_ptr<Zone> zone = manager().getZoneByFloorId(c.floorId);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->getPropertyId(), c.propertyId) << c.floorId;
        EXPECT_EQ(zone->getBuildingId(), c.buildingId) << c.floorId;
        EXPECT_EQ(zone->getFloorId(), c.floorId);
    }

    // Reset must clear the floor-to-building index as well as the descriptions, or floor 72 would
    // still lead to building 7.
    manager().reset();
    EXPECT_EQ(manager().getFloorInfo(72), nullptr);
    EXPECT_EQ(manager().getBuildingIdByFloorId(72), -1);
}

TEST_F(MapDataManagerTest, ANewerDescriptionKeepsTheIdentifiersOfDroppedBuildings) {
    ::testing::internal::CaptureStdout();
    const auto first = readPropertyInfo(propertyDescriptionJson(5, {{7, {{70, 0}}}, {8, {{80, 0}}}}));
    const auto newer = readPropertyInfo(propertyDescriptionJson(5, {{8, {{80, 1}}}}));
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(newer, nullptr);
    // The order matters: the second put replaces the description of the same property, while the
    // id links learnt from the first one remain.
    manager().putPropertyInfo(5, first);
    manager().putPropertyInfo(5, newer);

    EXPECT_EQ(manager().getPropertyIdByBuildingId(7), 5);
    EXPECT_EQ(manager().getBuildingIdByFloorId(70), 7);
    // The newer description no longer has the building, so its descriptions are gone.
    EXPECT_EQ(manager().getBuildingInfo(7), nullptr);
    EXPECT_EQ(manager().getFloorInfo(70), nullptr);
    ASSERT_NE(manager().getFloorInfo(80), nullptr);
    // Floor 80 had number 0 in the first description, so 1 shows that the newer one is being read.
    EXPECT_EQ(manager().getFloorInfo(80)->getFloorNumber(), 1);
}

TEST_F(MapDataManagerTest, BuildingOfAnUnheldPropertyHasNoDescription) {
    // The building display data names the building and its floor, but its property's description is not
    // held: the look-ups give null and load nothing.
    TestPropertyInfo property(8, 0.0);
    // The building refers to this property directly, but the property is not put into the manager.
    auto building = std::make_shared<TestBuildingInfo>(&property, 2);
    ASSERT_TRUE(building->addFloor(30, R"({"floorNumber":1})"));
    manager().putBuildingDataUi(2, std::make_shared<TestBuildingDataUI>(8, 2, building));

    EXPECT_EQ(manager().getPropertyIdByBuildingId(2), 8);
    EXPECT_EQ(manager().getBuildingIdByFloorId(30), 2);
    EXPECT_EQ(manager().getBuildingInfo(2), nullptr);
    EXPECT_EQ(manager().getFloorInfo(30), nullptr);
    // Asked last, so that it also shows that none of the look-ups above brought the description
    // in.
    EXPECT_EQ(manager().getCachedPropertyInfo(8), nullptr);
}

// Four readers poll while this thread installs and resets; the only expectation on the result
// comes after they have ended.
TEST_F(MapDataManagerTest, ReadersAndInstallersRunSideBySide) {
    auto building = std::make_shared<TestBuildingDataUI>(1, 2, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                if (manager().getCachedBuildingDataUi(2) != nullptr) found.fetch_add(1);
                manager().getPropertyInfo(1);
            }
        });
    }
    // Reset runs after the puts of rounds 0, 50, 100 and 150. Rounds 151 to 199 install the
    // building again, which is why it must be held at the end.
    for (int i = 0; i < 200; ++i) {
        manager().putBuildingDataUi(2, building);
        manager().putPropertyData(
            1, std::make_shared<TestPropertyData>(1, std::make_shared<TestPropertyInfo>(1, 0.0)));
        if (i % 50 == 0) manager().reset();
    }
    // The readers loop until this flag is set, so it has to come before the joins.
    stop.store(true);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(manager().getCachedBuildingDataUi(2), building);
}

}  // namespace
}  // namespace VelnoraCpp
