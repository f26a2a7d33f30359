#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Building 1 of the standard venue: three layers per floor, 0.5 m base hexagons.
class VenueFloorGridTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
        grid_ = new MixedHexGrid(venue->buildingMixedHexGrid(StandardVenue::kBuilding1));
    }
    static void TearDownTestSuite() {
        delete grid_;
        grid_ = nullptr;
    }
    static LevelMixedHexGrid& floor(int floorId) { return *grid_->getLevelMixedHexGrid(floorId); }

    static MixedHexGrid* grid_;
};

MixedHexGrid* VenueFloorGridTest::grid_ = nullptr;

TEST_F(VenueFloorGridTest, EveryFloorHasThreeLayersAndTheBuildingIds) {
    EXPECT_EQ(grid_->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(grid_->getBuildingId(), StandardVenue::kBuilding1);
    for (int floorId : {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1, StandardVenue::kB1Floor2}) {
        ASSERT_NE(grid_->getLevelMixedHexGrid(floorId), nullptr) << floorId;
        const LevelMixedHexGrid& level = floor(floorId);
        EXPECT_EQ(level.getBuildingId(), StandardVenue::kBuilding1);
        ASSERT_NE(level.getCollection(), nullptr);
        ASSERT_EQ(level.getCollection()->getLayers().size(), 3U) << floorId;
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(level.getCollection()->getLayers()[layer]->getLayerNumber(), layer);
            EXPECT_FALSE(level.getCollection()->getLayers()[layer]->getCubes().empty());
        }
        EXPECT_FLOAT_EQ(level.getBaseHexGridParams()->getSize(), 0.5F);
        // The per-move look-ups of positioning read the floor's dense table.
        EXPECT_GT(level.getDenseTableSize(), 0U) << floorId;
    }
}

TEST_F(VenueFloorGridTest, ValidLocationsAndTypesOfKnownPlaces) {
    const struct {
        int floorId;
        Mercator point;
        bool valid;
        HexOccupancyType type;  // of the grid hexagon holding the point; Unset outside the grid
    } kCases[] = {
        {StandardVenue::kB1Floor0, Mercator(30.0, 25.0), true, HexOccupancyType::Walkable400},  // corridor
        {StandardVenue::kB1Floor0, Mercator(16.0, 15.0), true, HexOccupancyType::Walkable500},  // room
        {StandardVenue::kB1Floor0, Mercator(28.0, 15.0), true, HexOccupancyType::Walkable600},  // store
        {StandardVenue::kB1Floor0, Mercator(37.0, 12.0), true, HexOccupancyType::Walkable700},  // stairs
        {StandardVenue::kB1Floor0, Mercator(7.5, 25.0), true, HexOccupancyType::Outdoor1000},   // apron
        {StandardVenue::kB1Floor0, Mercator(33.0, 38.5), false, HexOccupancyType::Invalid200},  // bench
        {StandardVenue::kB1Floor0, Mercator(48.0, 34.0), false, HexOccupancyType::Invalid100},  // wall
        {StandardVenue::kB1Floor0, Mercator(41.0, 34.0), true, HexOccupancyType::Walkable400},  // hall
        {StandardVenue::kB1Floor1, Mercator(41.0, 34.0), false, HexOccupancyType::Invalid300},  // opening
        {StandardVenue::kB1Floor0, Mercator(55.0, 55.0), false, HexOccupancyType::Unset},       // outside
        {StandardVenue::kB1Floor1, Mercator(7.5, 25.0), false, HexOccupancyType::Unset},        // no apron
    };
    for (const auto& c : kCases) {
        const LevelMixedHexGrid& level = floor(c.floorId);
        EXPECT_EQ(level.isValidHexLocation(c.point), c.valid) << c.point.getX() << "," << c.point.getY();
        const std::shared_ptr<MixedHexCube> hex = level.getCollection()->convertPointToMixedHexCube(c.point);
        const HexOccupancyType type = hex != nullptr ? level.getHexType(*hex) : HexOccupancyType::Unset;
        EXPECT_EQ(type, c.type) << c.point.getX() << "," << c.point.getY();
    }
}

// The centre of every base hexagon is a valid location exactly when the hexagon's type is walkable.
TEST_F(VenueFloorGridTest, BaseHexagonCentresAreValidExactlyWhenWalkable) {
    const LevelMixedHexGrid& level = floor(StandardVenue::kB1Floor1);
    const HexGridParams& params = *level.getBaseHexGridParams();
    int walkable = 0;
    int blocked = 0;
    for (const std::shared_ptr<HexCube>& cube : level.getBaseHexLayer()->getCubes()) {
        const bool isWalkable = level.isWalkableHex(MixedHexCube(0, cube));
        (isWalkable ? walkable : blocked)++;
        ASSERT_EQ(level.isValidHexLocation(cube->toMercator(params)), isWalkable) << cube->toString();
    }
    EXPECT_GT(walkable, 0);
    EXPECT_GT(blocked, 0);
}

// A place whose layer-0 hexagon is not in the grid belongs to the larger hexagon that covers it.
TEST_F(VenueFloorGridTest, APointWhoseBaseHexagonIsAbsentFallsToItsPresentAncestor) {
    const LevelMixedHexGrid& level = floor(StandardVenue::kB1Floor0);
    const std::shared_ptr<MixedHexLayer> top = level.getMixedHexLayer(2);
    ASSERT_NE(top, nullptr);
    const std::shared_ptr<HexCube> ancestor = *top->getCubes().begin();
    const HexGridParams& base = *level.getBaseHexGridParams();
    int checked = 0;
    for (const std::shared_ptr<HexCube>& child : MixedHexCube::toSmallerMixedHexCubes(*ancestor, -2)) {
        const Mercator point = child->toMercator(base);
        EXPECT_FALSE(level.getBaseHexLayer()->getCubes().containsKey(child));
        const std::shared_ptr<MixedHexCube> found = level.getCollection()->convertPointToMixedHexCube(point);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, MixedHexCube(2, ancestor));
        EXPECT_EQ(level.isValidHexLocation(point), level.isWalkableHex(*found));
        ++checked;
    }
    EXPECT_EQ(checked, 49);
}

TEST_F(VenueFloorGridTest, TheHeatMapDrawsEveryHexagonOfTheFloor) {
    const LevelMixedHexGrid& level = floor(StandardVenue::kB1Floor2);
    size_t hexagons = 0;
    for (const std::shared_ptr<MixedHexLayer>& layer : level.getCollection()->getLayers()) {
        hexagons += layer->getCubes().size();
    }
    // Every type the venue writes (100 to 900, no outdoor area above floor 0) has a colour.
    EXPECT_EQ(level.getFloorHeatMap()->getHeatMapItems().size(), hexagons);
}

}  // namespace
}  // namespace VelnoraCpp
