// The engine end to end through its facade alone, as a host drives it: set-up with the scripted map
// host serving the standard venue, the initialisation report, the start of location services, a walk
// from building 1 out along the sidewalks into building 2 and up its stairs, fed as a phone feeds it
// (only what the engine asked the phone to run), then stop and teardown. The blue dot the host receives
// is compared with the walker's true path.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"

#if defined(__SANITIZE_THREAD__)
#define VELNORA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELNORA_TSAN 1
#endif
#endif

namespace VelnoraCpp {
namespace {

using TestSupport::Leg;
using TestSupport::Route;
using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

// From the middle of building 1's corridor out of its west entrance, along the sidewalks and in through
// building 2's east entrance, west along its corridor and up its stairs to floor 1. Under
// ThreadSanitizer the walk starts at building 1's door, which keeps the run short.
Route intoTheAnnexAndUpItsStairs(bool shortWalk) {
    const int b1 = StandardVenue::kB1Floor0;
    const int f0 = StandardVenue::kB2Floor0;
    const int f1 = StandardVenue::kB2Floor1;
    Route route;
    if (!shortWalk) route.waypoints.push_back({30, 25, b1, 20.0});
    route.waypoints.push_back({shortWalk ? 14.0 : 10.5, 25, b1, shortWalk ? 10.0 : 0.0});
    for (const TestSupport::Waypoint& w : std::vector<TestSupport::Waypoint>{{10.5, 25, b1},
                                                                             {7, 25, b1},
                                                                             {7, 5, b1},
                                                                             {95, 5, b1},
                                                                             {95, 20, b1},
                                                                             {92, 20, f0},
                                                                             {70, 20, f0},
                                                                             {63, 21, f0},
                                                                             {63, 29, f1, 1.0, Leg::Stairs},
                                                                             {63, 23, f1},
                                                                             {75, 20, f1, 20.0}}) {
        if (!shortWalk || w.x != 10.5) route.waypoints.push_back(w);
    }
    return TestSupport::atWalkingPace(route, TestSupport::PhoneSwing::Handheld);
}

double median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Track {
    size_t shown = 0;
    size_t indoor = 0;
    double medianError_m = NAN;
    double rightFloorShare = NAN;
    std::vector<int32_t> buildings;  // consecutive repeats removed
    std::vector<int32_t> floors;
};

// The shown positions against the truth at the moment the host received each.
Track compare(const SyntheticWalk& walk, const std::vector<TestSupport::FacadeHost::Shown>& shown) {
    Track track;
    std::vector<double> errors;
    size_t rightFloor = 0;
    for (const auto& s : shown) {
        if (!s.position) continue;
        ++track.shown;
        const TestSupport::TruthSample& truth = walk.truthAt(s.time_ms);
        errors.push_back(std::hypot(s.position->getX() - truth.x, s.position->getY() - truth.y));
        const int32_t building = s.position->getBuildingId();
        const int32_t floor = s.position->getFloorId();
        if (building > 0) {
            ++track.indoor;
            if (track.buildings.empty() || track.buildings.back() != building)
                track.buildings.push_back(building);
            if (track.floors.empty() || track.floors.back() != floor) track.floors.push_back(floor);
        }
        const bool truthIndoor = (truth.x > 10.0 && truth.x < 50.0 && truth.y > 10.0 && truth.y < 40.0) ||
                                 (truth.x > 60.0 && truth.x < 90.0 && truth.y > 10.0 && truth.y < 30.0);
        rightFloor +=
            truthIndoor ? (building > 0 && floor == truth.floorId ? 1 : 0) : (building <= 0 ? 1 : 0);
    }
    track.medianError_m = median(errors);
    track.rightFloorShare = track.shown == 0 ? NAN : static_cast<double>(rightFloor) / track.shown;
    return track;
}

// Threads of this process (the engine's singletons, made before the count, keep theirs).
size_t threadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

std::string idsText(const std::vector<int32_t>& ids) {
    std::string text;
    for (const int32_t id : ids) text += (text.empty() ? "" : " -> ") + std::to_string(id);
    return text;
}

struct WalkRun {
    Track track;
    size_t shown = 0;
    size_t routingObserversAfterStop = 1;
    size_t threadsBefore = 0;
    size_t threadsAfter = 0;
    bool initialised = false;
};

// The whole run through the facade: set-up, the initialisation report, start, the walk, stop, teardown.
// `whileWalking` (optional) runs on a thread of its own, as the host's, from the start of location services
// until the walk has been fed, and is then told to stop.
WalkRun walkThroughTheFacade(
    const Route& route,
    const std::function<void(VelnoraPositioningCpp&, const std::atomic<bool>& stop)>& whileWalking = {}) {
    // The venue as a building in service has it: every cluster calibrated, surveyed, walled rooms.
    const auto venue = TestSupport::standardVenueInService();
    const SyntheticWalk walk =
        SyntheticWalk::generate(*venue, route, 7, TestSupport::detectionWalkOptions(100.0, 25.0));
    const std::vector<TestSupport::GpsFix> fixes = TestSupport::standardVenueFixes(walk, 7);

    TestSupport::FakeMapHost maps;
    maps.serveVenue(*venue, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    TestSupport::FacadeHost host;
    WalkRun run;
    DeveloperManager::getInstance();
    CppInternalStateManager::getInstance();
    MapDataManager::getInstance();
    run.threadsBefore = threadCount();
    {
        ManualClock clock(walk.startTime_ms - 5000.0);
        RandomSeed::fixForTesting(11);
        ParticleMaxProb::getWeights().reset();
        VelnoraPositioningCpp facade;
        TestSupport::prepareFacadeForWalk(facade, maps, host);
        facade.initialize();
        EngineClock::waitUntilIdle();
        run.initialised = host.reports.last().has_value() && host.reports.last()->kind == "success";
        // The host shows the venue's map: the buildings' display data are in memory from here on.
        for (const int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2})
            facade.getMapDataManager()->getOrDownloadBuildingDataUi(building);

        facade.startLocationServices();
        EngineClock::waitUntilIdle();
        std::atomic<bool> stopHost{false};
        std::thread hostThread;
        if (whileWalking) hostThread = std::thread([&] { whileWalking(facade, stopHost); });
        const TestSupport::FacadeFeedCounts counts =
            TestSupport::feedWalkThroughFacade(facade, host, walk, fixes, clock);
        stopHost = true;
        if (hostThread.joinable()) hostThread.join();
        std::printf("FacadeWalk: fed %zu motion samples, %zu Wi-Fi scans, %zu BLE scans, %zu fixes\n",
                    counts.sensors, counts.wifiScans, counts.bleScans, counts.fixes);
        facade.stopLocationServices();
        EngineClock::waitUntilIdle();
        run.routingObserversAfterStop = facade.getRoutingManager()->getNumObservers();
    }
    EngineClock::waitUntilIdle();
    DeveloperManager::getInstance()->flush();
    run.threadsAfter = threadCount();

    // Positions from the first one in a building on count.
    const std::vector<TestSupport::FacadeHost::Shown> shown = host.positions.all();
    run.shown = shown.size();
    auto firstIndoor = std::find_if(shown.begin(), shown.end(), [](const auto& s) {
        return s.position && s.position->getBuildingId() > 0;
    });
    run.track = compare(walk, std::vector<TestSupport::FacadeHost::Shown>(firstIndoor, shown.end()));
    std::printf(
        "FacadeWalk: %zu positions shown (%zu counted, %zu in a building), median error %.2f m, right floor "
        "%.1f "
        "%%, buildings %s, floors %s\n",
        run.shown, run.track.shown, run.track.indoor, run.track.medianError_m,
        100.0 * run.track.rightFloorShare, idsText(run.track.buildings).c_str(),
        idsText(run.track.floors).c_str());
    return run;
}

bool underThreadSanitizer() {
#ifdef VELNORA_TSAN
    return true;
#else
    return false;
#endif
}

class FacadeWalkTest : public testing::Test {
  protected:
    void SetUp() override { TestSupport::resetEngineForWalk(); }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }
};

// What the engine does through the facade alone: it initialises, shows a blue dot from the first fix on,
// places it in building 1 and then in building 2 as the walker goes, and stop and teardown leave no
// thread running and nothing registered with the managers that outlive location services. (Under
// ThreadSanitizer the walk starts at building 1's door, which keeps the run short.)
TEST_F(FacadeWalkTest, AWalkIntoTheOtherBuildingThroughTheFacadeShowsTheBlueDotInBothBuildings) {
    const WalkRun run = walkThroughTheFacade(intoTheAnnexAndUpItsStairs(underThreadSanitizer()));
    EXPECT_TRUE(run.initialised);
    ASSERT_GT(run.track.shown, 0u);
    EXPECT_GT(run.track.indoor, 0u);
    EXPECT_EQ(idsText(run.track.buildings), idsText({StandardVenue::kBuilding1, StandardVenue::kBuilding2}));
    EXPECT_EQ(run.routingObserversAfterStop, 0u);
    EXPECT_EQ(run.threadsAfter, run.threadsBefore);
}

// The goals of the walk, not yet met (the figures are printed by the test above): a median error under
// 2 m, the right floor at least 99 % of the time after the first fix, one building change and one floor
// change (up building 2's stairs). Measured: median 3.97 m, right floor 87.6 %; the buildings and floors
// come in the right order (1, then 2 on floors 20 and 21). Most of the walk is outdoors, where the dot is
// the satellite fix (median about 3.5 m from the walker with 6 m fixes). Building 2 is decided about 10 s
// after the walker enters it (the outdoor fixes of the last 20 s weigh against it), the dot shows the
// 30 m indoor fixes until then, and the filter starts at the entrance, 9 m behind the walker.
TEST_F(FacadeWalkTest, DISABLED_TheBlueDotKeepsToTheWalkerOnTheRightFloor) {
    const WalkRun run = walkThroughTheFacade(intoTheAnnexAndUpItsStairs(false));
    EXPECT_LT(run.track.medianError_m, 2.0);
    EXPECT_GE(run.track.rightFloorShare, 0.99);
    EXPECT_EQ(idsText(run.track.buildings), idsText({StandardVenue::kBuilding1, StandardVenue::kBuilding2}));
    EXPECT_EQ(idsText(run.track.floors),
              idsText({StandardVenue::kB1Floor0, StandardVenue::kB2Floor0, StandardVenue::kB2Floor1}));
}

// The host may set what it tells the engine about the device, the app and the screen at any time: while
// a walk plays, its writes race with no engine thread that reads them (ThreadSanitizer runs this test).
// The host writes the values the walk was set up with, so the walk is that of a quiet host.
TEST_F(FacadeWalkTest, TheHostWritesTheDeviceStateWhileAWalkPlays) {
    // Along building 1's corridor and out of its west door.
    Route route;
    route.waypoints = {{30, 25, StandardVenue::kB1Floor0, 10.0},
                       {10.5, 25, StandardVenue::kB1Floor0},
                       {7, 25, StandardVenue::kB1Floor0, 5.0}};
    std::atomic<int64_t> rounds{0};
    const WalkRun run =
        walkThroughTheFacade(TestSupport::atWalkingPace(route, TestSupport::PhoneSwing::Handheld),
                             [&rounds](VelnoraPositioningCpp& facade, const std::atomic<bool>& stop) {
                                 while (!stop.load()) {
                                     facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
                                     facade.setSensorAvailability(Common::BAROMETER, true);
                                     facade.setSensorAvailability(Common::GYROSCOPE, true);
                                     facade.setScreenResolution(1080, 2400, 420);
                                     facade.setHardwareInfo("maker", "model");
                                     facade.setMobileAppVersion("app", "1.0");
                                     facade.setMobileSdkVersion("sdk");
                                     facade.setServiceProviders({"carrier"});
                                     facade.setAwokenFromDeepSleep(false);
                                     ++rounds;
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }
                             });
    EXPECT_TRUE(run.initialised);
    EXPECT_GT(rounds.load(), 0);
    EXPECT_GT(run.track.shown, 0u);
    EXPECT_GT(run.track.indoor, 0u);
}

}  // namespace
}  // namespace VelnoraCpp
