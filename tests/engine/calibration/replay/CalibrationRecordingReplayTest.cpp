// A data-capture package recorded by the calibration manager while a walk is fed through the facade, as
// the host feeds it, replays through the engine to the track of the same walk fed live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/CalibrationManager.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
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

class PackageReceiver : public CalibrationCallback {
  public:
    void sendPackage(int32_t /*propertyId*/, HashMap<int32_t, ByteArray> packages) override {
        if (const std::shared_ptr<ByteArray> bytes = packages.get(3)) {
            const std::vector<char> chars = bytes->getCharArray();
            received.add(std::string(chars.begin(), chars.end()));
        }
    }
    TestSupport::Recorded<std::string> received;
};

class CalibrationRecordingReplayTest : public testing::Test {
  protected:
    void SetUp() override {
        TestSupport::resetEngineForWalk();
        venue_ = TestSupport::standardVenue();
        TestSupport::Route route;
        const int f = StandardVenue::kB1Floor0;
        route.waypoints = {{30, 25, f, 5.0}, {10.5, 25, f}, {7, 25, f}, {7, 10, f, 3.0}};
        walk_ = SyntheticWalk::generate(*venue_, TestSupport::atWalkingPace(route), 5,
                                        TestSupport::detectionWalkOptions(100.0, 25.0));
        TestSupport::GpsStreamOptions gps;
        gps.indoorAccuracy_m = 30.0;
        gps.buildingOutlines = {TestSupport::rect(10, 10, 50, 40), TestSupport::rect(60, 10, 90, 30)};
        fixes_ = TestSupport::syntheticGpsFixes(walk_, gps, 5);
        maps_.serveVenue(*venue_, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    void setUpFacade(VelnoraPositioningCpp& facade, TestSupport::FacadeHost& host) {
        facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
        facade.setDatabaseCallback(&maps_);
        facade.setNetworkCallback(&maps_);
        host.registerWith(facade);
    }

    // The walk fed through a facade set up for calibration, recorded as one data-capture session.
    std::string recordThroughCalibration() {
        TestSupport::resetEngineForWalk();
        TestSupport::FacadeHost host;
        PackageReceiver receiver;
        {
            ManualClock clock(walk_.startTime_ms - 5000.0);
            VelnoraPositioningCpp facade;
            setUpFacade(facade, host);
            EXPECT_TRUE(facade.initializeCalibration(&receiver));
            EngineClock::waitUntilIdle();
            TestSupport::advanceTo(clock, walk_.startTime_ms);
            CalibrationManager* manager = facade.getCalibrationManager();
            EXPECT_NE(manager, nullptr);
            if (manager == nullptr) return {};
            EXPECT_TRUE(manager->start(StandardVenue::kPropertyId, CalibrationManager::DATA_CAPTURE));
            EngineClock::waitUntilIdle();
            TestSupport::feedWalkThroughFacade(facade, host, walk_, fixes_, clock);
            EngineClock::waitUntilIdle();
            manager->stopRecording();
            manager->processData();
            EngineClock::waitUntilIdle();
        }
        const auto packages = receiver.received.all();
        EXPECT_EQ(packages.size(), 1u);
        return packages.empty() ? std::string() : packages[0];
    }

    // One positioning run, as FacadeReplayTest runs it: the walk fed live (`package` empty) or the
    // package replayed, with the serial scheduler on so that each run repeats exactly.
    std::vector<TestSupport::FacadeHost::Shown> run(const std::string& package) {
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
                setUpFacade(facade, host);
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
        return host.positions.all();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    SyntheticWalk walk_;
    std::vector<TestSupport::GpsFix> fixes_;
    TestSupport::FakeMapHost maps_;
};

TEST_F(CalibrationRecordingReplayTest, ARecordedWalkReplaysToTheLiveTrackWithinOneMetre) {
    const std::string package = recordThroughCalibration();
    CalibrationProto::DataCapturePackage recorded;
    ASSERT_TRUE(recorded.ParseFromString(package));
    EXPECT_EQ(recorded.propertyid(), StandardVenue::kPropertyId);
    EXPECT_GT(recorded.sensorevents_size(), 1000);
    EXPECT_GT(recorded.signalevents_size(), 10);
    const auto live = run("");
    const auto replayed = run(package);
    ASSERT_GT(live.size(), 10u);
    ASSERT_EQ(replayed.size(), live.size());
    double worst_m = 0.0;
    for (size_t i = 0; i < live.size(); ++i) {
        const auto& a = *live[i].position;
        const auto& b = *replayed[i].position;
        EXPECT_EQ(a.getFloorId(), b.getFloorId()) << "position " << i;
        worst_m = std::max(worst_m, std::hypot(a.getX() - b.getX(), a.getY() - b.getY()));
    }
    std::printf("CalibrationRecordingReplay: %zu positions, largest difference %.3f m\n", live.size(),
                worst_m);
    EXPECT_LE(worst_m, 1.0);
}

}  // namespace
}  // namespace VelnoraCpp
