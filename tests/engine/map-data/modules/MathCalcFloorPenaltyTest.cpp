/*
 * Checks the distance between two points of a building when a penalty is added for the floors
 * between them. Each test fills the map-data manager through installBuilding, leaving out parts as
 * needed, and then measures through penalised, whose points (0, 0) and (3, 4) are always 5 apart.
 * The expected value is that distance plus penalty times floor-number difference times real-to-map
 * factor, or the largest float when the floor numbers cannot be found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

// The floor penalty through the map-data manager's memory: a building with floors of numbers 2 (id 20)
// and -1 (id 10) in a property whose real-to-map factor is 1.5.
class FloorPenaltyTest : public TestSupport::MapDataFixture {
  protected:
    static constexpr int32_t kProperty = 5;
    static constexpr int32_t kBuilding = 7;

    // Installs the building; without `withProperty` the property information is missing.
    void installBuilding(bool withProperty, bool withBuildingInfo = true) {
        // The map-to-real ratio is cos(latitude): 2/3 gives a real-to-map factor of 1.5.
        auto info = std::make_shared<TestSupport::TestPropertyInfo>(kProperty, std::acos(2.0 / 3.0));
        if (withProperty) MapDataManager::getInstance()->putPropertyInfo(kProperty, info);
        std::shared_ptr<TestSupport::TestBuildingInfo> building;
        // Without building information the display data is still installed, with a null
        // description, which is a different case from a building that is not held.
        if (withBuildingInfo) {
            building = std::make_shared<TestSupport::TestBuildingInfo>(info.get(), kBuilding);
            // Ids and numbers are deliberately unlike: the ids differ by 10 but the numbers 2 and
            // -1 by 3, so a result computed from ids would stand out.
            ASSERT_TRUE(building->addFloor(20, R"({"floorNumber":2})"));
            ASSERT_TRUE(building->addFloor(10, R"({"floorNumber":-1})"));
        }
        MapDataManager::getInstance()->putBuildingDataUi(
            kBuilding, std::make_shared<TestSupport::TestBuildingDataUI>(kProperty, kBuilding, building));
    }

    static float penalised(int32_t buildingId, int32_t floorA, int32_t floorB, float penalty) {
        return MathCalc::distanceWithFloorPenalty(buildingId,
                                                  MercatorZone(kProperty, kBuilding, floorA, 0, 0),
                                                  MercatorZone(kProperty, kBuilding, floorB, 3, 4), penalty);
    }
};

TEST_F(FloorPenaltyTest, PenaltyCountsFloorNumbersInMapMetres) {
    installBuilding(true);
    // 3 floors times 10 times 1.5 gives 45; swapping the floors below gives the same, as the
    // difference counts without its sign.
    EXPECT_FLOAT_EQ(penalised(kBuilding, 20, 10, 10), 5.0f + 45.0f);
    EXPECT_FLOAT_EQ(penalised(kBuilding, 10, 20, 10), 5.0f + 45.0f);
    EXPECT_FLOAT_EQ(penalised(kBuilding, 20, 10, 0), 5.0f);
    // The same floor ignores the building entirely, even one that is not in memory.
    EXPECT_FLOAT_EQ(penalised(kBuilding, 20, 20, 10), 5.0f);
    EXPECT_FLOAT_EQ(penalised(999, 20, 20, 10), 5.0f);
}

TEST_F(FloorPenaltyTest, MissingPropertyInformationCountsAsFactorOne) {
    installBuilding(false);
    // The same 3 floors at factor 1 give 30 instead of 45.
    EXPECT_FLOAT_EQ(penalised(kBuilding, 20, 10, 10), 5.0f + 30.0f);
}

TEST_F(FloorPenaltyTest, MissingDataGivesTheLargestFloat) {
    ::testing::internal::CaptureStdout();
    // Must run before anything is installed, since this case needs building 7 to be absent.
    EXPECT_EQ(penalised(kBuilding, 20, 10, 10), Constants::MAX_FLOAT);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "VELNORALib ERROR:    MathCalc: Unable to get building data for building id 7 while computing "
              "distance with floor penalty\n");

    installBuilding(true);
    ::testing::internal::CaptureStdout();
    // The building is held now but has no floor 30, so the second message is expected instead of
    // the first.
    EXPECT_EQ(penalised(kBuilding, 20, 30, 10), Constants::MAX_FLOAT);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "VELNORALib ERROR:    MathCalc: Could not compute distance with floor penalty - unable to "
              "determine floor numbers\n");

    // Clears the floors installed above before the same building is put in without its
    // description.
    TestSupport::resetMapData();
    installBuilding(true, false);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(penalised(kBuilding, 20, 10, 10), Constants::MAX_FLOAT);
    // A held building without a description gives the largest float silently.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace VelnoraCpp
