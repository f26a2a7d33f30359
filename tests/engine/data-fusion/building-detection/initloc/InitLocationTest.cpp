// Where positioning restarts when the building fusion reports a new building within the property: the
// user's position when it already lies in the building entered (or outside the building left), else the
// nearest suitable entrance. Seeded with the standard venue (a door to outside per building) and the
// bridged venue (doors from one building into the other); every call runs on the fusion's queue.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/BridgedVenue.h"
#include "tests/support/BuildingFusionDriver.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/IndoorOutdoorRecorders.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BridgedVenue;
using TestSupport::BuildingFusionDriver;
using TestSupport::StandardVenue;
using InitLocPtr = std::shared_ptr<const LocationStatus::InitLoc>;

constexpr float kTolerance = 1e-3F;

// An expected init location: floor, map point and accuracy (metres).
struct Expected {
    int32_t floorId;
    double x, y;
    float accuracy;
};

void expectInitLoc(const InitLocPtr& initLoc, const std::optional<Expected>& expected) {
    if (!expected.has_value()) {
        EXPECT_EQ(initLoc, nullptr);
        return;
    }
    ASSERT_NE(initLoc, nullptr);
    EXPECT_EQ(initLoc->data_source, DataSources::GPS);
    EXPECT_EQ(initLoc->floor_id, expected->floorId);
    EXPECT_NEAR(initLoc->location.getX(), expected->x, kTolerance);
    EXPECT_NEAR(initLoc->location.getY(), expected->y, kTolerance);
    EXPECT_NEAR(initLoc->location.getAccuracy(), expected->accuracy, kTolerance);
}

class InitLocationTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Seeds every building of the venue whole (display, detection and positioning parts).
    void seed(std::unique_ptr<TestSupport::VenueBuilder> venue) {
        venue_ = std::move(venue);
        for (const auto& [buildingId, building] : venue_->buildings()) {
            ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, buildingId), nullptr);
        }
    }

    // Makes (propertyId, buildingId, floorId) the fusion's current zone: reported, then confirmed on the
    // floor by the engine's own position once own positions count.
    void enterZone(BuildingFusionDriver& driver, int32_t propertyId, int32_t buildingId, int32_t floorId) {
        driver.reportZone(propertyId, buildingId);
        if (floorId < 0) return;
        clock_.advance(std::chrono::seconds(16));
        driver.ownPositionOnFloor(propertyId, buildingId, floorId, 0.0, 0.0);
    }

    static InitLocPtr initLocFor(BuildingFusionDriver& driver, int32_t propertyId, int32_t buildingId) {
        return driver.onQueue([propertyId, buildingId](BuildingDetectorFusion& f) {
            return f.checkForInitLoc(propertyId, buildingId, DataSources::GPS);
        });
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
};

TEST_F(InitLocationTest, EnteringOrLeavingABuildingStartsAtTheUserOnTheRightSideElseAtTheDoor) {
    seed(TestSupport::standardVenue());
    struct Case {
        const char* name;
        bool leaving;  // from building 1 to outside, else from outside into building 1
        double x, y;
        Expected expected;
    };
    // Building 1's west door is at (10.5, 25) on floor 0 (id 10) and leads outside; (12, 25) lies inside
    // the outline, (7, 25) outside. The user's accuracy is 4 m.
    const Case cases[] = {
        {"entering, the user already inside",
         false,
         12.0,
         25.0,
         {StandardVenue::kB1Floor0, 12.0, 25.0, 4.0F}},
        {"entering, the user still outside", false, 7.0, 25.0, {StandardVenue::kB1Floor0, 10.5, 25.0, 10.0F}},
        {"leaving, the user still inside", true, 12.0, 25.0, {-1, 10.5, 25.0, 10.0F}},
        {"leaving, the user already outside", true, 7.0, 25.0, {-1, 7.0, 25.0, 4.0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingFusionDriver driver;
        const int32_t from = c.leaving ? StandardVenue::kBuilding1 : -1;
        const int32_t fromFloor = c.leaving ? StandardVenue::kB1Floor0 : -1;
        enterZone(driver, StandardVenue::kPropertyId, from, fromFloor);
        BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, from, fromFloor, c.x, c.y, 4.0F);
        const int32_t to = c.leaving ? -1 : StandardVenue::kBuilding1;
        expectInitLoc(initLocFor(driver, StandardVenue::kPropertyId, to), c.expected);
    }
}

TEST_F(InitLocationTest, NoInitLocationWithoutABuildingChangeWithinTheProperty) {
    seed(TestSupport::standardVenue());
    BuildingFusionDriver driver;
    enterZone(driver, StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0);
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                          StandardVenue::kB1Floor0, 12.0, 25.0);
    // A change of property, even into a building.
    EXPECT_EQ(initLocFor(driver, BridgedVenue::kPropertyId, BridgedVenue::kWestHall), nullptr);
    EXPECT_EQ(initLocFor(driver, -1, -1), nullptr);
    // The same building again.
    EXPECT_EQ(initLocFor(driver, StandardVenue::kPropertyId, StandardVenue::kBuilding1), nullptr);
    // No user position, or one that is not finite.
    Current::user_position.set(std::nullopt);
    EXPECT_EQ(initLocFor(driver, StandardVenue::kPropertyId, -1), nullptr);
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                          StandardVenue::kB1Floor0, std::nan(""), 25.0);
    EXPECT_EQ(initLocFor(driver, StandardVenue::kPropertyId, -1), nullptr);
}

TEST_F(InitLocationTest, FromBuildingToBuildingStartsOnTheFloorTheDoorLeadsTo) {
    seed(TestSupport::bridgedVenue(false));
    struct Case {
        const char* name;
        double x, y;
        Expected expected;
    };
    // The West Hall's bridge door (319.5, 14) on floor 0 leads into the East Hall's floor 0 (id 320),
    // whose door back is at (322.5, 14).
    const Case cases[] = {
        {"the user before the bridge", 318.0, 14.0, {BridgedVenue::kEastFloor0, 322.5, 14.0, 10.0F}},
        {"the user already in the next building",
         323.0,
         14.0,
         {BridgedVenue::kEastFloor0, 323.0, 14.0, 4.0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingFusionDriver driver;
        enterZone(driver, BridgedVenue::kPropertyId, BridgedVenue::kWestHall, BridgedVenue::kWestFloor0);
        BuildingFusionDriver::setUserPosition(BridgedVenue::kPropertyId, BridgedVenue::kWestHall,
                                              BridgedVenue::kWestFloor0, c.x, c.y, 4.0F);
        expectInitLoc(initLocFor(driver, BridgedVenue::kPropertyId, BridgedVenue::kEastHall), c.expected);
    }
}

TEST_F(InitLocationTest, TwoDoorsIntoDifferentFloorsOfTheNextBuildingGiveNone) {
    seed(TestSupport::bridgedVenue(true));
    BuildingFusionDriver driver;
    enterZone(driver, BridgedVenue::kPropertyId, BridgedVenue::kWestHall, BridgedVenue::kWestFloor0);
    BuildingFusionDriver::setUserPosition(BridgedVenue::kPropertyId, BridgedVenue::kWestHall,
                                          BridgedVenue::kWestFloor0, 318.0, 20.0);
    EXPECT_EQ(initLocFor(driver, BridgedVenue::kPropertyId, BridgedVenue::kEastHall), nullptr);
}

TEST_F(InitLocationTest, TheReportOfANewBuildingCarriesItsInitLocation) {
    seed(TestSupport::standardVenue());
    TestSupport::LocationStatusRecorder statuses;
    BuildingFusionDriver driver(&statuses);
    enterZone(driver, StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0);
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                          StandardVenue::kB1Floor0, 12.0, 25.0, 4.0F);
    driver.reportZone(StandardVenue::kPropertyId, -1);
    const std::vector<std::shared_ptr<const LocationStatus>> reported = statuses.statuses.all();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back()->getBuildingId(), -1);
    expectInitLoc(reported.back()->init_loc, Expected{-1, 10.5, 25.0, 10.0F});
}

}  // namespace
}  // namespace VelnoraCpp
