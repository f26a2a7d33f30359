// The location simulator's walk on the manual clock: its preliminaries, the frames of each segment at
// the walking speed, the statuses of the zones it enters, stopping and resuming, and destruction mid-walk.
#include "engine/dev-tools/SimulatorManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/ManagerRegistry.h"

namespace VelnoraCpp {
namespace {

// One position the walk produced, with the engine time since the test began.
struct Frame {
    double at_ms;
    int32_t propertyId;
    int32_t buildingId;
    int32_t floorId;
    double x;
    double y;
};

// What a walk hands to the service manager's parts.
class RecordingServiceParts : public ILocationStatusChangeListener,
                              public INearbyPropertiesBuildingsListener,
                              public FusedPositionListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override {
        calls.add("status " + std::to_string(status->getPropertyId()) + "/" +
                  std::to_string(status->getBuildingId()) + " " +
                  LocationStatus::getLocationStateName(status->getLocationState()));
    }
    void addNearbyProperties(std::shared_ptr<std::vector<int>> ids) override {
        calls.add("properties" + list(*ids));
    }
    void removeNearbyProperties(std::shared_ptr<std::vector<int>> ids) override {
        calls.add("gone" + list(*ids));
    }
    void addNearbyBuildings(std::shared_ptr<std::vector<int>> ids) override {
        calls.add("buildings" + list(*ids));
    }
    void removeNearbyBuildings(std::shared_ptr<std::vector<int>> ids) override {
        calls.add("gone" + list(*ids));
    }
    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override {
        const std::shared_ptr<Position> p = estimate->getFusedPosition();
        frames.add({TimeHelper::unixTime_ms() - TestSupport::kManualStartUnix_ms, p->getPropertyId(),
                    p->getBuildingId(), p->getFloorId(), p->getX(), p->getY()});
    }

    TestSupport::Recorded<std::string> calls;
    TestSupport::Recorded<Frame> frames;

  private:
    static std::string list(const std::vector<int>& ids) {
        std::string text;
        for (const int id : ids) text += " " + std::to_string(id);
        return text;
    }
};

RecordingServiceParts* recordingParts = nullptr;

SimulatorManager::ServiceParts lookUpRecordingParts(IVelnoraManagers* /*managers*/) {
    return {recordingParts, recordingParts, recordingParts};
}

class SimulatorManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        recordingParts = &parts_;
        SimulatorManager::setServicePartsLookup(&lookUpRecordingParts);
    }
    void TearDown() override {
        simulator_.reset();
        SimulatorManager::setServicePartsLookup(nullptr);
        recordingParts = nullptr;
        Current::resetForTesting();
    }

    void walk(const std::vector<MercatorZone>& path, double speedModifier) {
        simulator_->initialize(&registry_, nullptr, path, speedModifier);
        simulator_->startLocationServices();
    }
    // Lets the clock run to `at_ms` after the test's start.
    void runTo(double at_ms) { TestSupport::advanceTo(clock_, TestSupport::kManualStartUnix_ms + at_ms); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    RecordingServiceParts parts_;
    TestSupport::ManagerRegistry registry_{nullptr, nullptr, nullptr};
    std::unique_ptr<SimulatorManager> simulator_ = std::make_unique<SimulatorManager>();
};

TEST_F(SimulatorManagerTest, AWalkProducesOnePositionPerSecondOfWalkingAlongEachSegment) {
    // 11 m at 1.1 m/s: 10 frames 1000 ms apart; then 10 m: 9 frames of 1010 ms, on the next floor's point.
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 11.0, 0.0),
          MercatorZone(1, 1, 11, 11.0, 10.0)},
         1.0);
    runTo(3499);
    EXPECT_EQ(parts_.calls.all(), (std::vector<std::string>{"properties 1", "buildings 1"}));
    EXPECT_FALSE(Current::position_visibility.load());
    runTo(60000);
    EXPECT_TRUE(Current::position_visibility.load());
    EXPECT_EQ(parts_.calls.all(),
              (std::vector<std::string>{"properties 1", "buildings 1", "status 1/1 INSIDE_PROPERTY",
                                        "status 1/1 INSIDE_BUILDING"}));

    const std::vector<Frame> frames = parts_.frames.all();
    ASSERT_EQ(frames.size(), 19u);
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(frames[k].at_ms, 3500.0 + 1000.0 * static_cast<double>(k + 1));
        EXPECT_NEAR(frames[k].x, 1.1 * static_cast<double>(k + 1), 1e-9);
        EXPECT_EQ(frames[k].floorId, 10);
    }
    for (size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const Frame& frame = frames[10 + k];
        EXPECT_DOUBLE_EQ(frame.at_ms, 13500.0 + 1010.0 * static_cast<double>(k + 1));
        EXPECT_NEAR(frame.y, 10.0 * static_cast<double>(k + 1) / 9.0, 1e-9);
        // Tagged with the segment's start point.
        EXPECT_EQ(frame.floorId, 10);
    }
    EXPECT_EQ(Current::property_id.load(), 1);
    EXPECT_EQ(Current::floor_id.load(), 10);
}

TEST_F(SimulatorManagerTest, TheSpeedModifierScalesTheWalkingSpeed) {
    // 10 m at 2.2 m/s: 4 frames 1136 ms apart; a 1 m segment has no frame.
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 0.0, 10.0),
          MercatorZone(1, 1, 10, 0.0, 11.0)},
         2.0);
    runTo(60000);
    const std::vector<Frame> frames = parts_.frames.all();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_DOUBLE_EQ(frames[0].at_ms, 3500.0 + 1136.0);
    EXPECT_DOUBLE_EQ(frames[3].at_ms, 3500.0 + 4 * 1136.0);
    EXPECT_NEAR(frames[3].y, 10.0, 1e-9);
}

TEST_F(SimulatorManagerTest, AStopEndsTheWalkAfterItsSegmentAndAStartWalksThatSegmentAgain) {
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 11.0, 0.0),
          MercatorZone(1, 1, 10, 22.0, 0.0), MercatorZone(1, 1, 10, 33.0, 0.0)},
         1.0);
    runTo(15000);  // in the second segment, which began at 13.5 s
    simulator_->stopLocationServices();
    runTo(30000);
    EXPECT_EQ(parts_.frames.size(), 20u);

    simulator_->startLocationServices();
    runTo(90000);
    const std::vector<Frame> frames = parts_.frames.all();
    ASSERT_EQ(frames.size(), 40u);
    // The resumed walk starts over at the second segment, after its preliminaries.
    EXPECT_DOUBLE_EQ(frames[20].at_ms, 30000.0 + 3500.0 + 1000.0);
    EXPECT_NEAR(frames[20].x, 12.1, 1e-9);
    EXPECT_NEAR(frames[39].x, 33.0, 1e-9);
}

TEST_F(SimulatorManagerTest, AnEmptyPathWalksNothingAndASecondInitializeChangesNothing) {
    walk({}, 1.0);
    simulator_->initialize(&registry_, nullptr,
                           {MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 11.0, 0.0)}, 1.0);
    simulator_->startLocationServices();
    runTo(60000);
    EXPECT_TRUE(parts_.calls.all().empty());
    EXPECT_EQ(parts_.frames.size(), 0u);
}

TEST_F(SimulatorManagerTest, DestroyingTheSimulatorEndsAWalkAtOnce) {
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 1100.0, 0.0)}, 1.0);
    runTo(6000);
    ASSERT_EQ(parts_.frames.size(), 2u);
    simulator_.reset();
    runTo(20000);
    EXPECT_EQ(parts_.frames.size(), 2u);
}

}  // namespace
}  // namespace VelnoraCpp
