// A data-capture package recorded from a walk replays through the engine as the live walk ran: the same
// blue-dot track, point by point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataCaptureRecording.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

// From building 1's corridor out through its entrance onto the sidewalk: indoor positioning, the building
// change to the property and the outdoor fixes, in about half a minute.
TestSupport::Route outOfTheAtrium() {
    const int f = StandardVenue::kB1Floor0;
    TestSupport::Route route;
    route.waypoints = {{30, 25, f, 5.0}, {10.5, 25, f}, {7, 25, f}, {7, 10, f, 3.0}};
    return TestSupport::atWalkingPace(route);
}

struct RunResult {
    std::vector<TestSupport::FacadeHost::Shown> shown;
};

class FacadeReplayTest : public testing::Test {
  protected:
    void SetUp() override {
        TestSupport::resetEngineForWalk();
        venue_ = TestSupport::standardVenue();
        walk_ = SyntheticWalk::generate(*venue_, outOfTheAtrium(), 5,
                                        TestSupport::detectionWalkOptions(100.0, 25.0));
        TestSupport::GpsStreamOptions gps;
        gps.indoorAccuracy_m = 30.0;
        gps.buildingOutlines = {TestSupport::rect(10, 10, 50, 40), TestSupport::rect(60, 10, 90, 30)};
        fixes_ = TestSupport::syntheticGpsFixes(walk_, gps, 5);
        maps_.serveVenue(*venue_, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    // One run from the same engine state: the facade is set up and initialised before the walk's start,
    // and location services start exactly at it. `package` empty: the walk is fed live. The serial
    // scheduler runs the engine's threads one at a time in an order fixed by the input, so each run
    // repeats exactly and a difference between the live and the replayed track comes from the replay,
    // not from how the threads happened to interleave.
    RunResult run(const std::string& package) {
        TestSupport::resetEngineForWalk();
        RandomSeed::fixForTesting(11);
        ParticleMaxProb::getWeights().reset();
        TestSupport::FacadeHost host;
        SerialScheduler::setEnabled(true);
        {
            ManualClock clock(walk_.startTime_ms - 5000.0);
            VelnoraPositioningCpp facade;
            {
                const SerialScheduler::Turn turn;
                facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
                facade.setDatabaseCallback(&maps_);
                facade.setNetworkCallback(&maps_);
                host.registerWith(facade);
                if (package.empty()) {
                    facade.initialize();
                } else {
                    ByteArray bytes(package.data(), package.size());
                    facade.initializeDataCapture(77, bytes, false);
                }
            }
            EngineClock::waitUntilIdle();
            TestSupport::advanceTo(clock, walk_.startTime_ms);
            {
                const SerialScheduler::Turn turn;
                facade.startLocationServices();
            }
            if (package.empty()) {
                TestSupport::feedWalkThroughFacade(facade, host, walk_, fixes_, clock);
            } else {
                // The replay paces itself on the engine clock: move the clock over the walk in 10 ms steps.
                for (double t = walk_.startTime_ms; t <= walk_.endTime_ms + 1000.0; t += 10.0) {
                    TestSupport::advanceTo(clock, t);
                }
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
        return {host.positions.all()};
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    SyntheticWalk walk_;
    std::vector<TestSupport::GpsFix> fixes_;
    TestSupport::FakeMapHost maps_;
};

// The largest distance between the live and the replayed blue dot at the same point of the track, after
// checking that both show the same number of positions, each on the same floor at the same moment.
double replayDifference(const RunResult& live, const RunResult& replayed) {
    EXPECT_GT(live.shown.size(), 10u);
    EXPECT_EQ(replayed.shown.size(), live.shown.size());
    double worst_m = 0.0;
    for (size_t i = 0; i < std::min(live.shown.size(), replayed.shown.size()); ++i) {
        const auto& a = *live.shown[i].position;
        const auto& b = *replayed.shown[i].position;
        EXPECT_EQ(a.getFloorId(), b.getFloorId()) << "position " << i;
        EXPECT_DOUBLE_EQ(live.shown[i].time_ms, replayed.shown[i].time_ms) << "position " << i;
        worst_m = std::max(worst_m, std::hypot(a.getX() - b.getX(), a.getY() - b.getY()));
    }
    std::printf("FacadeReplay: %zu positions, largest difference %.3f m\n", live.shown.size(), worst_m);
    return worst_m;
}

// The recorded package replays through the facade as the live walk ran: the same positions at the same
// moments on the same floors, each within 1 m of the live one.
TEST_F(FacadeReplayTest, ARecordedWalkReplaysToTheSameBlueDotTrack) {
    const RunResult live = run("");
    const RunResult replayed =
        run(TestSupport::recordDataCapture(walk_, fixes_, StandardVenue::kPropertyId).SerializeAsString());
    EXPECT_LE(replayDifference(live, replayed), 1.0);
}

}  // namespace
}  // namespace VelnoraCpp
