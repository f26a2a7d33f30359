// The building look-ups of the display part over real collections, built from the standard venue's
// building 1 items, and over a part that holds no collections.
#include "engine/map-data/models/building/BuildingDataUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingPolylines.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::TestBuildingDataUI;

constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor0 = StandardVenue::kB1Floor0;
constexpr int kFloor1 = StandardVenue::kB1Floor1;

// Gives a test a building whose collections are already installed from the venue's items, so a
// test body can query it at once or install again over that state.
class BuildingDataUtilsTest : public TestSupport::MapDataFixture {
  protected:
    // The install runs between the capture and its release, which keeps its log lines out of the
    // test output. The captured text is dropped, so a failed read shows up through the null checks
    // in the tests and not here.
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called by hand, and before
        // anything relies on the base fixture.
        MapDataFixture::SetUp();
        ::testing::internal::CaptureStdout();
        building_->installCollections(TestSupport::standardVenue()->buildingItems(kBuilding));
        ::testing::internal::GetCapturedStdout();
    }

    // GoogleTest constructs a new fixture object for each test, so this building is fresh every
    // time and a test may overwrite its collections without affecting the others.
    std::shared_ptr<TestBuildingDataUI> building_ =
        std::make_shared<TestBuildingDataUI>(StandardVenue::kPropertyId, kBuilding, nullptr);
};

TEST_F(BuildingDataUtilsTest, InstalledCollectionsAreTheBuildingsOwn) {
    // Reading through a const reference to the base type shows that these getters need neither the
    // test subclass nor a mutable object. Points and polylines are asked of building_ itself.
    const BuildingDataUtils& utils = *building_;
    // These are ASSERT checks because the pointers are dereferenced further down; a null has to
    // end the test here instead of crashing it.
    ASSERT_NE(utils.getBuildingEntities(), nullptr);
    ASSERT_NE(utils.getBuildingEntrances(), nullptr);
    ASSERT_NE(utils.getBuildingNodes(), nullptr);
    ASSERT_NE(utils.getBuildingPolygons(), nullptr);
    ASSERT_NE(utils.getBuildingTransitions(), nullptr);
    ASSERT_NE(utils.getBuildingSpatialGrid(), nullptr);
    ASSERT_NE(building_->getBuildingPoints(), nullptr);
    ASSERT_NE(building_->getBuildingPolylines(), nullptr);
    EXPECT_EQ(utils.getBuildingEntities()->getBuildingId(), kBuilding);
    EXPECT_EQ(utils.getBuildingTransitions()->getTransitions().size(), 5u);
    EXPECT_NE(utils.getBuildingSpatialGrid()->getFloorSpatialGrid(kFloor1), nullptr);
    // Holes were populated before the grid was built: floor 1's hall has the opening.
    EXPECT_EQ(
        utils.getPolygon(kFloor1, StandardVenue::b1Entity(1, StandardVenue::kB1Hall))->getHoles().size(), 1u);
}

TEST_F(BuildingDataUtilsTest, LookUpsFindTheVenuesElements) {
    ASSERT_NE(building_->getEntity(StandardVenue::kB1Entrance), nullptr);
    EXPECT_EQ(building_->getEntity(StandardVenue::kB1Entrance)->getFloorId(), kFloor0);
    // An id that belongs to the property gives null: the building's look-up does not fall back to
    // the entities of the property around it.
    EXPECT_EQ(building_->getEntity(StandardVenue::kSouthSidewalk), nullptr);  // a property entity

    // The same polygon id is tried on two floors. It is found on floor 1 and gives null on floor
    // 0, so a polygon look-up needs the matching floor as well as the id.
    const int floorBoundary = StandardVenue::b1Entity(1, StandardVenue::kFloorBoundary);
    ASSERT_NE(building_->getPolygon(kFloor1, floorBoundary), nullptr);
    EXPECT_EQ(building_->getPolygon(kFloor1, floorBoundary)->getPolygonId(), floorBoundary);
    EXPECT_EQ(building_->getPolygon(kFloor0, floorBoundary), nullptr);

    // Nodes are found by id alone, with no floor argument, unlike polygons, points and polylines.
    const int32_t nodeId = StandardVenue::kB1EntranceNode;
    ASSERT_NE(building_->getNode(nodeId), nullptr);
    EXPECT_DOUBLE_EQ(building_->getNode(nodeId)->getX(), 10.5);

    // Entrances are keyed by the id of their entity, not by their own id. kB1Entrance finds the
    // entrance whose getEntranceId is kB1EntranceId, while passing kB1EntranceId itself finds
    // nothing.
    ASSERT_NE(building_->getBuildingEntrance(StandardVenue::kB1Entrance), nullptr);
    EXPECT_EQ(building_->getBuildingEntrance(StandardVenue::kB1Entrance)->getEntranceId(),
              StandardVenue::kB1EntranceId);
    EXPECT_EQ(building_->getBuildingEntrance(StandardVenue::kB1EntranceId), nullptr);

    ASSERT_NE(building_->getPoint(kFloor0, StandardVenue::kB1InfoPoint), nullptr);
    EXPECT_DOUBLE_EQ(building_->getPoint(kFloor0, StandardVenue::kB1InfoPoint)->getX(), 35.0);
    EXPECT_EQ(building_->getPoint(kFloor1, StandardVenue::kB1InfoPoint), nullptr);
    ASSERT_NE(building_->getPolyline(kFloor1, StandardVenue::kB1F1Railing), nullptr);
    EXPECT_EQ(building_->getPolyline(kFloor1, StandardVenue::kB1F1Railing)->getPolylineId(),
              StandardVenue::kB1F1Railing);
    // The railing id is valid but floor 99 holds no such polyline, so the look-up must return null
    // when the floor does not match.
    EXPECT_EQ(building_->getPolyline(99, StandardVenue::kB1F1Railing), nullptr);
}

TEST_F(BuildingDataUtilsTest, APartWithoutCollectionsReturnsNull) {
    TestBuildingDataUI empty(StandardVenue::kPropertyId, kBuilding, nullptr, false);
    // An empty item map leaves every collection checked here unset, so the look-ups below must
    // test for a missing collection before searching it.
    empty.installCollections(HashMap<int32_t, ByteArray>());
    EXPECT_EQ(empty.getBuildingEntities(), nullptr);
    EXPECT_EQ(empty.getBuildingSpatialGrid(), nullptr);
    // The entity, node, entrance, point and polyline ids are ones the filled building does find,
    // so null here comes from the absent collections and not from unknown ids.
    EXPECT_EQ(empty.getEntity(StandardVenue::kB1Entrance), nullptr);
    EXPECT_EQ(empty.getPolygon(kFloor0, StandardVenue::kB1Entrance), nullptr);
    EXPECT_EQ(empty.getNode(StandardVenue::kB1EntranceNode), nullptr);
    EXPECT_EQ(empty.getBuildingEntrance(StandardVenue::kB1Entrance), nullptr);
    EXPECT_EQ(empty.getPoint(kFloor0, StandardVenue::kB1InfoPoint), nullptr);
    EXPECT_EQ(empty.getPolyline(kFloor1, StandardVenue::kB1F1Railing), nullptr);
    // This look-up returns a container, so having no data is reported as an empty result and not
    // as null.
    EXPECT_TRUE(empty.getNearbyLandmarkEntityIds(StandardVenue::kB1Entrance).empty());
}

TEST_F(BuildingDataUtilsTest, ItemsThatDoNotParseLeaveTheirCollectionNullAndTheGridUnbuilt) {
    // The full set is taken and one entry replaced, so the nodes are the sole difference from the
    // install in SetUp.
    HashMap<int32_t, ByteArray> items = TestSupport::standardVenue()->buildingItems(kBuilding);
    const char garbage[] = {'\x0a', '\x7f', '\x01'};  // a length beyond the bytes
    // The array is built from single characters and has no terminating zero, so sizeof gives
    // exactly its 3 bytes.
    items.set(TestBuildingDataUI::kNodesCode, std::make_shared<ByteArray>(garbage, sizeof garbage));
    ::testing::internal::CaptureStdout();
    // This is the second install on the same building. SetUp already gave it good nodes and a
    // grid, so the nulls below also show that a failed read does not leave the earlier ones in
    // place.
    building_->installCollections(items);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(building_->getBuildingNodes(), nullptr);
    EXPECT_EQ(building_->getBuildingSpatialGrid(), nullptr);
    // One unreadable item does not stop the others: the polygons are still there, although the
    // grid is not built without the nodes.
    EXPECT_NE(building_->getBuildingPolygons(), nullptr);
    EXPECT_EQ(building_->getNode(StandardVenue::kB1EntranceNode), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
