/*
 * Runs one fixed walk through a fresh facade, either fed live or replayed from a recorded package,
 * and compares the positions shown. The constructor generates the venue, walk and fixes once, and
 * both kinds of run share them. recordSession produces the package through a calibration session,
 * run turns it or the live walk into a track, and replayDifference measures how far two tracks are
 * apart. Each run resets the engine first, because its state is process-wide and would otherwise
 * carry over from the run before.
 */
#include "tests/support/FacadeReplayScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::TestSupport {

namespace {

// The step from x = 10.5 to x = 7 crosses the building outline's edge at x = 10. The floor index
// stays the same outside, since each waypoint needs one.
Route outOfTheAtrium() {
    const int f = StandardVenue::kB1Floor0;
    Route route;
    route.waypoints = {{30, 25, f, 5.0}, {10.5, 25, f}, {7, 25, f}, {7, 10, f, 3.0}};
    return atWalkingPace(route);
}

}  // namespace

// The reset comes first because it also clears the map data. The fixed seed 5 for the walk and its
// fixes gives every scenario object the same input.
FacadeReplayScenario::FacadeReplayScenario() {
    resetEngineForWalk();
    venue_ = standardVenue();
    walk_ = SyntheticWalk::generate(*venue_, outOfTheAtrium(), 5, detectionWalkOptions(100.0, 25.0));
    GpsStreamOptions gps;
    gps.indoorAccuracy_m = 30.0;
    gps.buildingOutlines = {rect(10, 10, 50, 40), rect(60, 10, 90, 30)};
    fixes_ = syntheticGpsFixes(walk_, gps, 5);
    maps_.serveVenue(*venue_, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
}

void FacadeReplayScenario::setUpFacade(VelnoraPositioningCpp& facade, FacadeHost& host) {
    facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
    facade.setDatabaseCallback(&maps_);
    facade.setNetworkCallback(&maps_);
    host.registerWith(facade);
}

std::vector<FacadeHost::Shown> FacadeReplayScenario::run(const std::string& package) {
    resetEngineForWalk();
    RandomSeed::fixForTesting(11);
    ParticleMaxProb::getWeights().reset();
    FacadeHost host;
    // The scheduler is switched on before the clock and facade exist and off only after the inner
    // block has destroyed them, so start-up and shutdown are also serialised.
    SerialScheduler::setEnabled(true);
    {
        // Starting the clock 5 s before the walk leaves engine time for initialisation. The clock
        // is declared before the facade and therefore outlives it.
        ManualClock clock(walk_.startTime_ms - 5000.0);
        VelnoraPositioningCpp facade;
        {
            // The inner block ends this thread's turn before waitUntilIdle is called.
            const SerialScheduler::Turn turn;
            setUpFacade(facade, host);
            if (package.empty()) {
                facade.initialize();
            } else {
                ByteArray bytes(package.data(), package.size());
                facade.initializeDataCapture(77, bytes, false);
            }
        }
        EngineClock::waitUntilIdle();
        advanceTo(clock, walk_.startTime_ms);
        {
            const SerialScheduler::Turn turn;
            facade.startLocationServices();
        }
        // A live feed moves the clock itself, from sample to sample. A replay gets its samples
        // from the package, so here only the clock is moved, to 1 s past the walk's end: a 30 s
        // walk takes 3101 steps.
        if (package.empty()) {
            feedWalkThroughFacade(facade, host, walk_, fixes_, clock);
        } else {
            // The replay paces itself on the engine clock: move the clock over the walk in 10 ms steps.
            for (double t = walk_.startTime_ms; t <= walk_.endTime_ms + 1000.0; t += 10.0)
                advanceTo(clock, t);
            EngineClock::waitUntilIdle();
        }
        {
            const SerialScheduler::Turn turn;
            facade.stopLocationServices();
        }
        EngineClock::waitUntilIdle();
    }
    SerialScheduler::setEnabled(false);
    DeveloperManager::getInstance()->flush();
    return host.positions.all();
}

// Unlike run, this does not switch the serial scheduler on. It gives up before feeding anything if
// calibration cannot be initialised, there is no manager, or the session does not start.
bool FacadeReplayScenario::recordSession(CalibrationCallback& receiver) {
    resetEngineForWalk();
    FacadeHost host;
    ManualClock clock(walk_.startTime_ms - 5000.0);
    VelnoraPositioningCpp facade;
    setUpFacade(facade, host);
    if (!facade.initializeCalibration(&receiver)) return false;
    EngineClock::waitUntilIdle();
    advanceTo(clock, walk_.startTime_ms);
    CalibrationManager* const manager = facade.getCalibrationManager();
    if (manager == nullptr || !manager->start(StandardVenue::kPropertyId, CalibrationManager::DATA_CAPTURE))
        return false;
    EngineClock::waitUntilIdle();
    feedWalkThroughFacade(facade, host, walk_, fixes_, clock);
    EngineClock::waitUntilIdle();
    // Recording stops only once the engine is idle, so that the last samples fed are handled
    // first. The wait after processData lets processing finish before the local facade is
    // destroyed.
    manager->stopRecording();
    manager->processData();
    EngineClock::waitUntilIdle();
    return true;
}

// The EXPECT checks don't stop the function, so the loop is bounded by the shorter track. Two
// empty tracks return 0.0, which means agreement only if the checks passed as well. More than 10
// live positions are required, so 11 pass.
double replayDifference(const std::vector<FacadeHost::Shown>& live,
                        const std::vector<FacadeHost::Shown>& replayed) {
    EXPECT_GT(live.size(), 10u);
    EXPECT_EQ(replayed.size(), live.size());
    double worst_m = 0.0;
    for (size_t i = 0; i < std::min(live.size(), replayed.size()); ++i) {
        const auto& a = *live[i].position;
        const auto& b = *replayed[i].position;
        EXPECT_EQ(a.getFloorId(), b.getFloorId()) << "position " << i;
        EXPECT_DOUBLE_EQ(live[i].time_ms, replayed[i].time_ms) << "position " << i;
        // Distance is measured in the plane: offsets of 3 m and 4 m count as 5 m. Floors are
        // compared separately above.
        worst_m = std::max(worst_m, std::hypot(a.getX() - b.getX(), a.getY() - b.getY()));
    }
    std::printf("replay: %zu positions, largest difference %.3f m\n", live.size(), worst_m);
    return worst_m;
}

}  // namespace VelnoraCpp::TestSupport
