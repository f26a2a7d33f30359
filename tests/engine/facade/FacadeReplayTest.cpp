// A data-capture package recorded from a walk replays through the engine as the live walk ran: the same
// blue-dot track, point by point.
#include <gtest/gtest.h>

#include "tests/support/DataCaptureRecording.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeReplayScenario.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

class FacadeReplayTest : public testing::Test {
  protected:
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    TestSupport::FacadeReplayScenario scenario_;
};

// The recorded package replays through the facade as the live walk ran: the same positions at the same
// moments on the same floors, each within 1 m of the live one.
TEST_F(FacadeReplayTest, ARecordedWalkReplaysToTheSameBlueDotTrack) {
    const auto live = scenario_.run("");
    const auto replayed = scenario_.run(
        TestSupport::recordDataCapture(scenario_.walk(), scenario_.fixes(), StandardVenue::kPropertyId)
            .SerializeAsString());
    EXPECT_LE(TestSupport::replayDifference(live, replayed), 1.0);
}

}  // namespace
}  // namespace VelnoraCpp
