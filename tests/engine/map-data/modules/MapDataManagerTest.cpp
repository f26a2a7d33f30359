#include "engine/map-data/modules/MapDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/engine/map-data/modules/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

using testing::TestBuildingDataUI;
using testing::TestBuildingInfo;
using testing::TestEntity;
using testing::TestPropertyData;
using testing::TestPropertyInfo;

class MapDataManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { MapDataManager::getInstance()->reset(); }
    void TearDown() override { MapDataManager::getInstance()->reset(); }

    MapDataManager& manager() { return *MapDataManager::getInstance(); }
};

TEST_F(MapDataManagerTest, GetInstanceIsOneObjectAcrossThreads) {
    std::vector<MapDataManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = MapDataManager::getInstance(); });
    }
    for (auto& thread : threads) thread.join();
    for (MapDataManager* instance : seen) EXPECT_EQ(instance, MapDataManager::getInstance());
    EXPECT_NE(MapDataManager::getInstance(), nullptr);
}

TEST_F(MapDataManagerTest, LookUpsAnswerFromMemoryAndNullOtherwise) {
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
    manager().putPropertyData(4, std::make_shared<TestPropertyData>(4, fromData));
    EXPECT_EQ(manager().getCachedPropertyInfo(4), fromData);
    manager().putPropertyData(4, std::make_shared<TestPropertyData>(4, nullptr));
    EXPECT_EQ(manager().getPropertyInfo(4), fromData);

    // Property data without a description gives null.
    manager().putPropertyData(9, std::make_shared<TestPropertyData>(9, nullptr));
    EXPECT_EQ(manager().getPropertyInfo(9), nullptr);
}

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

TEST_F(MapDataManagerTest, EntityLookUpsAndNearbyLandmarksOfPropertyAndBuilding) {
    auto property = std::make_shared<TestPropertyData>(1, nullptr);
    property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 10));
    property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 11, 10));  // parent 10 exists
    property->addEntity(std::make_shared<TestEntity>(1, 1, -1, -1, 12, 99));  // parent 99 unknown
    auto building = std::make_shared<TestBuildingDataUI>(1, 2, nullptr);
    building->addEntity(std::make_shared<TestEntity>(2, 1, 2, 3, 20));
    building->addEntity(std::make_shared<TestEntity>(2, 1, 2, 3, 21, 20));

    ASSERT_NE(property->getEntity(11), nullptr);
    EXPECT_EQ(property->getEntity(11)->getEntityId(), 11);
    EXPECT_EQ(property->getEntity(13), nullptr);
    ASSERT_NE(building->getEntity(21), nullptr);
    EXPECT_EQ(building->getEntity(21)->getFloorId(), 3);
    EXPECT_EQ(building->getEntity(11), nullptr);

    EXPECT_EQ(property->getNearbyLandmarkEntityIds(11), std::vector<int32_t>{10});
    EXPECT_TRUE(property->getNearbyLandmarkEntityIds(12).empty());
    EXPECT_TRUE(property->getNearbyLandmarkEntityIds(10).empty());
    EXPECT_TRUE(property->getNearbyLandmarkEntityIds(13).empty());
    EXPECT_EQ(building->getNearbyLandmarkEntityIds(21), std::vector<int32_t>{20});
    EXPECT_TRUE(building->getNearbyLandmarkEntityIds(22).empty());

    // Data without an entity list finds nothing.
    TestPropertyData noEntities(1, nullptr, false);
    TestBuildingDataUI noBuildingEntities(1, 2, nullptr, false);
    EXPECT_EQ(noEntities.getEntity(10), nullptr);
    EXPECT_TRUE(noEntities.getNearbyLandmarkEntityIds(10).empty());
    EXPECT_EQ(noBuildingEntities.getEntity(20), nullptr);
}

TEST_F(MapDataManagerTest, FloorsOfABuildingReadTheirDescription) {
    TestPropertyInfo property(8, 0.0);
    auto building = std::make_shared<TestBuildingInfo>(&property, 2);
    ASSERT_TRUE(building->addFloor(30, R"({"floorNumber":2,"floorNameShort":"L2","imdfOrdinal":5})"));
    ASSERT_TRUE(building->addFloor(31, R"({"floorNumber":-1})"));

    const auto floor = building->getFloorInfoMap().get(30);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getFloorNumber(), 2);
    EXPECT_EQ(floor->getImdfFloorNumber(), 5);
    EXPECT_EQ(floor->getShortName(), "L2");
    EXPECT_EQ(floor->getZ(), 0.0f);
    EXPECT_EQ(floor->getPropertyId(), 8);
    EXPECT_EQ(floor->getBuildingId(), 2);
    EXPECT_EQ(floor->getFloorId(), 30);
    const auto basement = building->getFloorInfoMap().get(31);
    ASSERT_NE(basement, nullptr);
    EXPECT_EQ(basement->getImdfFloorNumber(), -1);  // defaults to the level number
    EXPECT_EQ(basement->getShortName(), "");
    EXPECT_EQ(building->getFloorInfoMap().get(32), nullptr);

    EXPECT_EQ(building->getPropertyId(), 8);
    EXPECT_EQ(building->getFloorId(), -1);
    EXPECT_EQ(BuildingInfo(nullptr, 2).getPropertyId(), -1);
    EXPECT_EQ(FloorInfo(nullptr, 30).getBuildingId(), -1);
}

TEST_F(MapDataManagerTest, FloorDescriptionWithMissingOrMistypedMembersIsRejected) {
    const struct {
        const char* json;
        bool logsFloorNumber;
    } cases[] = {
        {R"({})", true},
        {R"({"floorNumber":"2"})", true},
        {R"({"floorNumber":2.0})", true},
        {R"({"floorNumber":4294967296})", true},
        {R"({"floorNumber":2,"imdfOrdinal":"5"})", false},
        {R"({"floorNumber":2,"floorNameShort":7})", false},
        {R"([2])", false},
    };
    for (const auto& c : cases) {
        rapidjson::Document document;
        document.Parse(c.json);
        ASSERT_FALSE(document.HasParseError()) << c.json;
        FloorInfo floor(nullptr, 1);
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(floor.deserializeFromObj(document)) << c.json;
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(output.find("FloorInfo: Failed to deserialize floorNumber") != std::string::npos,
                  c.logsFloorNumber)
            << c.json;
        EXPECT_EQ(floor.getFloorNumber(), 0) << c.json;
        EXPECT_EQ(floor.getShortName(), "") << c.json;
    }
}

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
    for (int i = 0; i < 200; ++i) {
        manager().putBuildingDataUi(2, building);
        manager().putPropertyData(
            1, std::make_shared<TestPropertyData>(1, std::make_shared<TestPropertyInfo>(1, 0.0)));
        if (i % 50 == 0) manager().reset();
    }
    stop.store(true);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(manager().getCachedBuildingDataUi(2), building);
}

}  // namespace
}  // namespace VelnoraCpp
