// Building detection end to end on the standard venue (a walk out of building 1 through its west
// entrance, along the property's sidewalks and into building 2 through its east entrance) and in a museum
// whose scans hear few, faint access points (a visit with one coarse fix at its start), fed as a phone
// feeds it (motion, barometer, Wi-Fi scans and satellite fixes, which the sky gives outdoors) through the
// real intake, dead reckoning, radio positioning and the indoor/outdoor stage with the real building
// detector. A double of the service manager follows the location statuses: inside a building it keeps a
// double of the indoor positioning controller (the real floor detector and a new real filter service on
// every initialisation) and hands it the status's init location; outdoors the fixes stand in for the
// property's own positioning. Seeds are fixed and every pool has one thread.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/indoor-outdoor/IndoorOutdoorProcessingManager.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionControllerDouble.h"
#include "tests/support/DetectionPipeline.h"
#include "tests/support/DetectionServiceManagerDouble.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"
#include "tests/support/VenueGeometry.h"

namespace VelnoraCpp {
namespace {

using TestSupport::DetectionControllerDouble;
using TestSupport::DetectionServiceManagerDouble;
using TestSupport::Route;
using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

constexpr double kB2DoorX = 89.5;
constexpr double kB2DoorY = 20.0;

// From the middle of building 1's corridor west out of its entrance to the property node outside it,
// south along the west sidewalk, east along the south sidewalk, north along the east sidewalk to the
// property node outside building 2, and in through its entrance to the middle of its corridor.
Route fromBuildingOneToBuildingTwo() {
    const int f1 = StandardVenue::kB1Floor0;
    const int f2 = StandardVenue::kB2Floor0;
    Route route;
    route.waypoints = {{30, 25, f1, 20.0}, {10.5, 25, f1}, {7, 25, f1},  {7, 5, f1},
                       {95, 5, f1},        {95, 20, f1},   {92, 20, f2}, {80, 20, f2, 30.0}};
    return TestSupport::atWalkingPace(route);
}

// The buildings the statuses placed the user in, consecutive repeats removed.
std::vector<int32_t> buildingSequence(const std::vector<std::shared_ptr<const LocationStatus>>& statuses) {
    std::vector<int32_t> buildings;
    for (const auto& status : statuses) {
        if (status->getLocationState() != INSIDE_BUILDING) continue;
        if (buildings.empty() || buildings.back() != status->getBuildingId())
            buildings.push_back(status->getBuildingId());
    }
    return buildings;
}

// The statuses as "state:building" at the engine time they came, consecutive repeats removed.
std::string statusText(const std::vector<std::shared_ptr<const LocationStatus>>& statuses) {
    std::string text;
    std::string last;
    for (const auto& status : statuses) {
        const std::string item =
            std::to_string(status->getLocationState()) + ":" + std::to_string(status->getBuildingId());
        if (item == last) continue;
        last = item;
        text += (text.empty() ? "" : " ") + item;
    }
    return text;
}

std::string idsText(const std::vector<int32_t>& ids) {
    std::string text;
    for (const int32_t id : ids) text += (text.empty() ? "" : " -> ") + std::to_string(id);
    return text;
}

// Plays `walk` and `fixes` through the detection pipeline with the real building detector, dead reckoning
// and fingerprinting starting in (`propertyId`, `buildingId`, `floorId`), on a manual clock with fixed
// seeds, and hands the service manager double to `collect` once the walk is over, the indoor/outdoor stage
// stopped and every controller it made stopped.
void playDetectionWalk(const SyntheticWalk& walk, const std::vector<TestSupport::GpsFix>& fixes,
                       int32_t propertyId, int32_t buildingId, int32_t floorId,
                       const std::function<void(DetectionServiceManagerDouble&)>& collect) {
    ManualClock clock(walk.startTime_ms - 1000.0);
    Current::session_start_time = walk.startTime_ms - 60000.0;
    Current::location_services_start_time = walk.startTime_ms - 60000.0;
    RandomSeed::fixForTesting(11);
    ParticleMaxProb::getWeights().reset();
    {
        TestSupport::DetectionPipelineOptions options;
        options.propertyId = propertyId;
        options.buildingId = buildingId;
        options.floorId = floorId;
        options.gps = true;
        options.indoorOutdoor = true;
        TestSupport::DetectionPipeline pipeline(options);
        DetectionServiceManagerDouble manager(
            pipeline.dataSources(), pipeline.processing(), nullptr,
            &DetectionControllerDouble::loadFloorDetector,
            [&pipeline](std::shared_ptr<const Position> position) { pipeline.broadcastPosition(position); });
        pipeline.registerIndoorOutdoorListener(&manager);
        pipeline.registerGpsCellularListener(&manager);
        ASSERT_TRUE(pipeline.indoorOutdoor()->start());
        pipeline.feed(walk, fixes, clock);
        pipeline.unRegisterGpsCellularListener(&manager);
        pipeline.unRegisterIndoorOutdoorListener(&manager);
        pipeline.indoorOutdoor()->stop();
        EngineClock::waitUntilIdle();
        for (const auto& controller : manager.allControllers()) controller->stop();
        collect(manager);
    }
    DeveloperManager::getInstance()->flush();
}

class BuildingDetectionWalkTest : public testing::Test {
  protected:
    void SetUp() override {
        TestSupport::resetEngineForWalk();
        venue_ = TestSupport::standardVenue();
        for (const int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
            ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, building, nullptr, true), nullptr);
        }
    }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

// The user walks from building 1 into building 2: the location statuses place them in building 1, then
// in building 2, changing the building once (with the property outside in between); the controller of
// building 2 is made once, and its filter
// is initialised at building 2's entrance (within 5 m of the door, on its ground floor), at most 10 s
// after the walker passed the door.
TEST_F(BuildingDetectionWalkTest, WalkingIntoTheOtherBuildingChangesTheBuildingOnceAndStartsAtItsEntrance) {
    const SyntheticWalk walk = SyntheticWalk::generate(*venue_, fromBuildingOneToBuildingTwo(), 7,
                                                       TestSupport::detectionWalkOptions(100.0, 25.0));
    TestSupport::GpsStreamOptions gpsOptions;
    gpsOptions.interval_s = 1.0;
    gpsOptions.outdoorAccuracy_m = 6.0;
    gpsOptions.indoorAccuracy_m = 30.0;
    gpsOptions.buildingOutlines = {TestSupport::rect(10, 10, 50, 40), TestSupport::rect(60, 10, 90, 30)};
    const std::vector<TestSupport::GpsFix> fixes = TestSupport::syntheticGpsFixes(walk, gpsOptions, 7);

    std::vector<std::shared_ptr<const LocationStatus>> statuses;
    std::vector<DetectionServiceManagerDouble::ControllerStart> starts;
    std::vector<DetectionControllerDouble::Initialization> buildingTwoInits;
    playDetectionWalk(walk, fixes, StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                      StandardVenue::kB1Floor0, [&](DetectionServiceManagerDouble& manager) {
                          statuses = manager.statuses();
                          starts = manager.controllerStarts();
                          for (const auto& controller : manager.allControllers()) {
                              if (controller->buildingId() != StandardVenue::kBuilding2) continue;
                              for (const auto& init : controller->acceptedInitializations())
                                  buildingTwoInits.push_back(init);
                          }
                      });

    // When the walker passed building 2's door.
    double door_ms = NAN;
    for (const TestSupport::TruthSample& t : walk.truth) {
        if (t.floorId == StandardVenue::kB2Floor0 && t.x <= kB2DoorX) {
            door_ms = t.time_ms;
            break;
        }
    }
    const std::vector<int32_t> buildings = buildingSequence(statuses);
    int buildingTwoStarts = 0;
    for (const auto& start : starts)
        buildingTwoStarts += start.buildingId == StandardVenue::kBuilding2 ? 1 : 0;
    double firstInitDistance_m = NAN;
    double firstInitDelay_s = NAN;
    if (!buildingTwoInits.empty()) {
        const auto& first = buildingTwoInits.front();
        firstInitDistance_m =
            std::hypot(first.event.accuracy.getX() - kB2DoorX, first.event.accuracy.getY() - kB2DoorY);
        firstInitDelay_s = (first.handledAt_ms - door_ms) / 1000.0;
    }
    std::printf(
        "BuildingDetectionWalk: statuses %zu (%s), buildings %s, controllers %zu (building 2: %d), building "
        "2 "
        "initialisations %zu, the first %.1f m from the door, %.1f s after passing it\n",
        statuses.size(), statusText(statuses).c_str(), idsText(buildings).c_str(), starts.size(),
        buildingTwoStarts, buildingTwoInits.size(), firstInitDistance_m, firstInitDelay_s);

    EXPECT_EQ(idsText(buildings), idsText({StandardVenue::kBuilding1, StandardVenue::kBuilding2}));
    EXPECT_EQ(buildingTwoStarts, 1);
    ASSERT_FALSE(buildingTwoInits.empty());
    const auto& first = buildingTwoInits.front();
    EXPECT_EQ(first.event.zone.getBuildingId(), StandardVenue::kBuilding2);
    EXPECT_EQ(first.event.zone.getFloorId(), StandardVenue::kB2Floor0);
    EXPECT_LT(firstInitDistance_m, 5.0);
    EXPECT_LE(firstInitDelay_s, 10.0);
}

// A museum visit of five minutes: one coarse fix (the building's centre, 100 m) half a second before the
// first scan and none after it, scans that hear 13 to 23 access points, nearly all at -75 to -95 dBm. The
// statuses place the user in the museum from the fix to the end of the visit, without a break (the dot that
// stopped for good in such a building was a status "on the property, outside every building" that no later
// scan undid).
TEST(SparseRadioBuildingDetectionWalkTest, AVisitWithOneCoarseFixStaysInTheBuildingToItsEnd) {
    TestSupport::resetEngineForWalk();
    const auto venue = TestSupport::museumVenue();
    ASSERT_NE(TestSupport::installVenueBuildingPos(*venue, TestSupport::MuseumVenue::kBuilding), nullptr);
    const SyntheticWalk walk =
        SyntheticWalk::generate(*venue, TestSupport::museumRoute(), 7, TestSupport::museumWalkOptions());
    const TestSupport::XY centre = TestSupport::VenueGeometry::centroid(
        venue->building(TestSupport::MuseumVenue::kBuilding).getOutline());
    const std::vector<TestSupport::GpsFix> fixes = {
        TestSupport::coarseFixBeforeFirstScan(walk, centre, 100.0F)};

    std::vector<std::shared_ptr<const LocationStatus>> statuses;
    playDetectionWalk(walk, fixes, TestSupport::MuseumVenue::kPropertyId, TestSupport::MuseumVenue::kBuilding,
                      TestSupport::MuseumVenue::kFloor0,
                      [&statuses](DetectionServiceManagerDouble& manager) { statuses = manager.statuses(); });
    TestSupport::resetEngineAfterWalk();

    std::printf("SparseRadioBuildingDetectionWalk: statuses %zu (%s)\n", statuses.size(),
                statusText(statuses).c_str());
    ASSERT_FALSE(statuses.empty());
    size_t first = 0;
    while (first < statuses.size() && statuses[first]->getLocationState() != INSIDE_BUILDING) ++first;
    ASSERT_LT(first, statuses.size()) << "never in the museum";
    EXPECT_LE(first, 1U);
    for (size_t i = first; i < statuses.size(); ++i) {
        ASSERT_EQ(statuses[i]->getLocationState(), INSIDE_BUILDING)
            << "left the museum: " << statusText(statuses);
    }
    // A status with every smoothed scan, one every 3 s or so, to the end of the visit.
    const double visit_s = (walk.endTime_ms - walk.startTime_ms) / 1000.0;
    EXPECT_GT(static_cast<double>(statuses.size()), visit_s / 4.0);
}

}  // namespace
}  // namespace VelnoraCpp
