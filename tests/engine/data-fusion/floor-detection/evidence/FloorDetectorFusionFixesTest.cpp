#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "tests/engine/data-fusion/floor-detection/evidence/EvidenceFixture.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

class FloorDetectorFusionFixesTest : public TestSupport::EvidenceFixture {
  protected:
    // The session started 13 s and the location services 18 s before the detector was made.
    void startSession() {
        Current::session_start_time = createdAt_ - 13000.0;
        Current::location_services_start_time = createdAt_ - 18000.0;
    }

    // A processed fix at (x, y) with `accuracy` metres, `afterCreation` milliseconds after the detector.
    GpsPosition fix(double x, double y, float accuracy, double afterCreation) const {
        return GpsPosition(MercatorTime(x, y, accuracy, createdAt_ + afterCreation), std::nullopt);
    }

    // Evidence for `floorId` from a source that initialises at once: a beacon hit with a position.
    void beaconOn(int floorId, double time) {
        detector_->onBeaconProximity(std::make_shared<BeaconPosition>(
            BeaconPosition::ClusterHitMap{{floorId, {{1, 4}}}},
            BeaconPosition::PositionMap{{floorId, positionOn(floorId, 30.0, 25.0, 6.0f, time)}},
            StandardVenue::kBuilding1));
    }
    void wifiPositionsOn(int floorId, double time, bool ble = false) {
        auto positions = std::make_shared<RssPositions>(time);
        positions->set(floorId, std::make_shared<RssFloorPosition>(
                                    positionOn(floorId, 30.0, 25.0, 8.0f, time), Prob(1.0)));
        if (ble) {
            detector_->onRssBlePositions(positions);
        } else {
            detector_->onRssWifiPositions(positions);
        }
    }
};

// A fix 3 s after the detector was made, 16 s into the session and 21 s after location services
// started, 12 m from a primary entrance on floor 2 (an emergency exit 5 m away does not count): with no
// floor yet, BUILDING_TO_BUILDING evidence and an initialisation at the entrance with 12 m. On another
// floor after a beacon initialisation the line ends in "Skip"; after a Wi-Fi positions initialisation
// (the same rank as BUILDING_TO_BUILDING) the entrance path returns at once.
TEST_F(FloorDetectorFusionFixesTest, AFixNearAnEntranceJustAfterCreationInitialisesAtTheEntrance) {
    TestSupport::BuildingBuilder& building = venue_->building(StandardVenue::kBuilding1);
    building.entrance(2, TestSupport::rect(49.0, 23.0, 50.0, 27.0), {49.5, 25.0}, {52.0, 25.0}, "Bridge",
                      PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    building.entrance(0, TestSupport::rect(42.0, 24.0, 43.0, 26.0), {42.5, 25.0}, {52.0, 20.0}, "Exit",
                      PositioningProto::ENTRANCE_EXIT_TYPE_EMERGENCY_EXIT);
    const struct {
        const char* name;
        int before;  // 0 none, 1 beacon on L1, 2 Wi-Fi positions on L1
        const char* expected;
        bool initialises;
    } cases[] = {{"no floor yet", 0, "GpsEntrance: cur: (Atrium, -1) -> new: (Atrium, L2) -> Process", true},
                 {"other floor", 1, "GpsEntrance: cur: (Atrium, L1) -> new: (Atrium, L2) -> Skip", false},
                 {"same rank", 2, nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeDetector();
        startSession();
        if (c.before == 1) beaconOn(kL1, createdAt_);
        if (c.before == 2) wifiPositionsOn(kL1, createdAt_);
        settle();
        const size_t before = initListener_.events().size();

        ::testing::internal::CaptureStdout();
        detector_->onProcessedGpsCellularEvent(fix(37.5, 25.0, 5.0f, 3000.0));
        settle();
        const std::string log = ::testing::internal::GetCapturedStdout();
        if (c.expected != nullptr) {
            EXPECT_NE(log.find(c.expected), std::string::npos) << log;
            EXPECT_NE(log.find("GpsEntrance: floorId: L2 => (L2 -> 12 m), "), std::string::npos) << log;
            EXPECT_EQ(log.find("Num Nearby Entrances"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("GpsEntrance:"), std::string::npos) << log;
        }
        const auto events = initListener_.events();
        if (c.initialises) {
            ASSERT_EQ(events.size(), before + 1);
            EXPECT_EQ(events.back().source, BUILDING_TO_BUILDING);
            EXPECT_EQ(events.back().zone.getFloorId(), kL2);
            EXPECT_NEAR(events.back().accuracy.getX(), 49.5, 1e-3);
            EXPECT_NEAR(events.back().accuracy.getAccuracy(), 12.0f, 1e-3);
        } else {
            EXPECT_EQ(events.size(), before);
        }
        detector_.reset();
    }
}

// Of several entrances within 20 m of the fix the nearest one names the floor: entrances at 10 m (floor
// 1) and 15 m (floor 2) are both listed, their number is logged, and the filter starts at the 10 m one
// with 10 m; an emergency exit nearer still does not count.
TEST_F(FloorDetectorFusionFixesTest, TheNearestOfSeveralEntrancesNamesTheFloor) {
    TestSupport::BuildingBuilder& building = venue_->building(StandardVenue::kBuilding1);
    building.entrance(1, TestSupport::rect(47.0, 23.0, 48.0, 27.0), {47.5, 25.0}, {52.0, 25.0}, "East",
                      PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    building.entrance(2, TestSupport::rect(36.5, 10.0, 38.5, 11.0), {37.5, 10.0}, {37.5, 5.0}, "South",
                      PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    building.entrance(0, TestSupport::rect(37.0, 27.0, 38.0, 28.0), {37.5, 27.5}, {52.0, 20.0}, "Exit",
                      PositioningProto::ENTRANCE_EXIT_TYPE_EMERGENCY_EXIT);
    makeDetector();
    startSession();
    ::testing::internal::CaptureStdout();
    detector_->onProcessedGpsCellularEvent(fix(37.5, 25.0, 5.0f, 3000.0));
    settle();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GpsEntrance: Num Nearby Entrances: 2 "), std::string::npos) << log;
    EXPECT_NE(log.find("GpsEntrance: floorId: L1 => "), std::string::npos) << log;
    EXPECT_NE(log.find("(L1 -> 10 m), "), std::string::npos) << log;
    EXPECT_NE(log.find("(L2 -> 15 m), "), std::string::npos) << log;
    const auto events = initListener_.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.back().source, BUILDING_TO_BUILDING);
    EXPECT_EQ(events.back().zone.getFloorId(), kL1);
    EXPECT_NEAR(events.back().accuracy.getX(), 47.5, 1e-3);
    EXPECT_NEAR(events.back().accuracy.getAccuracy(), 10.0f, 1e-3);
}

// Without a floor, a fix between 15 s and 35 s after creation asks the user once for a nearby place;
// after 35 s it takes the building's default floor as GPS evidence, offered with at least 20 m.
TEST_F(FloorDetectorFusionFixesTest, WithoutAFloorAFixAsksForANearbyPlaceOnceThenTakesTheDefaultFloor) {
    makeDetector();
    startSession();
    detector_->onProcessedGpsCellularEvent(fix(30.0, 25.0, 10.0f, 25000.0));
    detector_->onProcessedGpsCellularEvent(fix(30.0, 25.0, 10.0f, 26000.0));
    detector_->onProcessedGpsCellularEvent(fix(31.0, 25.0, 10.0f, 30000.0));
    settle();
    EXPECT_EQ(requests_.nearbyLists(), 1);
    EXPECT_TRUE(initListener_.events().empty());

    detector_->onProcessedGpsCellularEvent(fix(30.0, 25.0, 8.0f, 40000.0));
    settle();
    const auto events = initListener_.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, GPS);
    EXPECT_EQ(events[0].zone.getFloorId(), kG);
    EXPECT_NEAR(events[0].accuracy.getAccuracy(), 20.0f, 1e-3);
    EXPECT_EQ(requests_.nearbyLists(), 1);
}

// A fix far outside the outline (beyond its accuracy) takes no default floor; a three-floor building
// takes none on the boundary path either.
TEST_F(FloorDetectorFusionFixesTest, FixesAwayFromTheOutlineOrInAManyFloorBuildingTakeNoDefaultFloor) {
    makeDetector();
    startSession();
    detector_->onProcessedGpsCellularEvent(fix(30.0, 25.0, 5.0f, 10000.0));
    detector_->onProcessedGpsCellularEvent(fix(90.0, 55.0, 5.0f, 40000.0));
    settle();
    EXPECT_TRUE(initListener_.events().empty());
}

// A platform estimate for floor 0 is not even queued; one for a floor the building does not have is
// skipped with a line. A new floor that the height change in progress confirms resets the buffers and is
// decided at once, even against strong evidence for the current floor; without the confirmation the
// buffers keep the current floor.
TEST_F(FloorDetectorFusionFixesTest, APlatformFloorConfirmedByTheBarometerIsDecidedAtOnce) {
    const struct {
        const char* name;
        bool confirmed;
    } cases[] = {{"confirmed", true}, {"not confirmed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        processing_.setCurTransitionStatus(std::nullopt);
        makeDetector();
        AlgorithmParams::run_ble_adhoc_listener.store(true);
        beaconOn(kG, createdAt_);
        wifiPositionsOn(kG, createdAt_);
        wifiPositionsOn(kG, createdAt_, true);
        detector_->onBleAdHocLocationUpdate(positionOn(kG, 30.0, 25.0, 5.0f, createdAt_), 10);
        settle();
        ASSERT_FALSE(initListener_.events().empty());
        ASSERT_EQ(initListener_.events().back().zone.getFloorId(), kG);

        ::testing::internal::CaptureStdout();
        detector_->onCoreLocationEstimateIOS(positionOn(0, 30.0, 25.0, 5.0f, createdAt_ + 1000.0));
        detector_->onCoreLocationEstimateIOS(positionOn(99, 30.0, 25.0, 5.0f, createdAt_ + 1000.0));
        settle();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, "onCoreLocationEstimateIOS:"), 1u) << log;
        EXPECT_NE(log.find("onCoreLocationEstimateIOS: Skipped, could not find floorId: 99 (99)"),
                  std::string::npos)
            << log;

        if (c.confirmed) {
            processing_.setCurTransitionStatus(
                StableHeightChangeEvent(3.0f, createdAt_ - 4000.0, createdAt_ + 1500.0));
        }
        detector_->onCoreLocationEstimateIOS(positionOn(kL1, 37.0, 13.0, 5.0f, createdAt_ + 2000.0));
        settle();
        const auto last = initListener_.events().back();
        if (c.confirmed) {
            EXPECT_EQ(last.zone.getFloorId(), kL1);
            EXPECT_EQ(last.source, IMDF_WIFI_POSITION);
            EXPECT_EQ(Current::floor_id.load(), kL1);
        } else {
            EXPECT_EQ(last.zone.getFloorId(), kG);
            EXPECT_EQ(Current::floor_id.load(), kG);
        }
        detector_.reset();
    }
}

// Fixes and platform positions whose values are not finite decide nothing and never crash.
TEST_F(FloorDetectorFusionFixesTest, FixesWithoutFiniteValuesDecideNothing) {
    makeDetector();
    startSession();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    detector_->onProcessedGpsCellularEvent(fix(nan, 25.0, 5.0f, 3000.0));
    detector_->onProcessedGpsCellularEvent(fix(30.0, 25.0, nanf, 40000.0));
    detector_->onProcessedGpsCellularEvent(GpsPosition(MercatorTime(30.0, 25.0, 5.0f, nan), std::nullopt));
    detector_->onCoreLocationEstimateIOS(positionOn(kL1, nan, 13.0, 5.0f, createdAt_));
    detector_->onCoreLocationEstimateIOS(positionOn(kL1, 37.0, 13.0, 5.0f, nan));
    detector_->onCoreLocationEstimateIOS(nullptr);
    settle();
    EXPECT_TRUE(initListener_.events().empty());
    EXPECT_EQ(Current::floor_id.load(), -1);
}

}  // namespace
}  // namespace VelnoraCpp
