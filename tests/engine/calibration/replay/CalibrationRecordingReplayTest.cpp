// A data-capture package recorded by the calibration manager while a walk is fed through the facade, as
// the host feeds it, replays through the engine to the track of the same walk fed live.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeReplayScenario.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Keeps the data-capture packages handed over.
class PackageReceiver : public CalibrationCallback {
  public:
    void sendPackage(int32_t /*propertyId*/, HashMap<int32_t, ByteArray> packages) override {
        // Looks only at key 3, the data-capture entry, so a hand-over without it leaves nothing in
        // `received`.
        if (const std::shared_ptr<ByteArray> bytes = packages.get(3)) {
            const std::vector<char> chars = bytes->getCharArray();
            // Built from the iterator range, so zero bytes inside the serialized package are kept
            // and do not cut it short.
            received.add(std::string(chars.begin(), chars.end()));
        }
    }
    TestSupport::Recorded<std::string> received;
};

class CalibrationRecordingReplayTest : public testing::Test {
  protected:
    // The walk leaves engine-wide state behind, which has to be cleared even when the test fails
    // early.
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    // The walk fed through a facade set up for calibration, recorded as one data-capture session.
    std::string recordThroughCalibration() {
        TestSupport::resetEngineForWalk();
        // The host and the receiver are declared outside the inner block so that they outlive the
        // facade, which is given pointers or references to them.
        TestSupport::FacadeHost host;
        PackageReceiver receiver;
        {
            const TestSupport::SyntheticWalk& walk = scenario_.walk();
            // The clock starts five seconds before the walk, so the facade is set up ahead of the
            // first sample; it is then advanced to the walk's start.
            ManualClock clock(walk.startTime_ms - 5000.0);
            VelnoraPositioningCpp facade;
            scenario_.setUpFacade(facade, host);
            // Calibration is initialized on a facade that is already set up, and before its
            // manager is fetched. Waiting for idle lets the work queued by the setup finish before
            // the clock moves on.
            EXPECT_TRUE(facade.initializeCalibration(&receiver));
            EngineClock::waitUntilIdle();
            TestSupport::advanceTo(clock, walk.startTime_ms);
            CalibrationManager* manager = facade.getCalibrationManager();
            EXPECT_NE(manager, nullptr);
            // GoogleTest's ASSERT macros need a void function, so this one reports with EXPECT and
            // returns early. The empty result then fails the caller's event-count checks.
            if (manager == nullptr) return {};
            EXPECT_TRUE(manager->start(StandardVenue::kPropertyId, CalibrationManager::DATA_CAPTURE));
            EngineClock::waitUntilIdle();
            TestSupport::feedWalkThroughFacade(facade, host, walk, scenario_.fixes(), clock);
            // Drains the queued work before the stop, so that samples still in flight at the end
            // of the walk get into the recording.
            EngineClock::waitUntilIdle();
            manager->stopRecording();
            manager->processData();
            EngineClock::waitUntilIdle();
        }
        // Read once the inner block has destroyed the facade, so nothing more can arrive. A single
        // processData() call must have produced a single package.
        const auto packages = receiver.received.all();
        EXPECT_EQ(packages.size(), 1u);
        return packages.empty() ? std::string() : packages[0];
    }

    TestSupport::FacadeReplayScenario scenario_;
};

TEST_F(CalibrationRecordingReplayTest, ARecordedWalkReplaysToTheLiveTrackWithinOneMetre) {
    const std::string package = recordThroughCalibration();
    CalibrationProto::DataCapturePackage recorded;
    ASSERT_TRUE(recorded.ParseFromString(package));
    EXPECT_EQ(recorded.propertyid(), StandardVenue::kPropertyId);
    // Guards against a nearly empty recording, which would make the track comparison below say
    // little about the package.
    EXPECT_GT(recorded.sensorevents_size(), 1000);
    EXPECT_GT(recorded.signalevents_size(), 10);

    const auto live = scenario_.run("");
    const auto replayed = scenario_.run(package);
    // The package is compared by the track it produces and not sample by sample, so small
    // differences are tolerated up to the one-metre bound.
    EXPECT_LE(TestSupport::replayDifference(live, replayed), 1.0);
}

}  // namespace
}  // namespace VelnoraCpp
