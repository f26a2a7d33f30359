// The location simulator's walk on the manual clock: its preliminaries, the frames of each segment at
// the walking speed with the segment's heading, the statuses of the zones it enters, stopping and
// resuming, one walk per start, refused input, and destruction mid-walk.
#include "engine/dev-tools/SimulatorManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/swig-bridge/OnPropertyListDownloadListener.h"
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

// What a walk hands to the service manager's parts: status and nearby calls in `calls`, positions in
// `frames`, and every call of one frame, in order, in `feeds`.
class RecordingServiceParts : public ILocationStatusChangeListener,
                              public INearbyPropertiesBuildingsListener,
                              public FusedPositionListener,
                              public OnHeadingEstimateListener,
                              public PositioningListener,
                              public BearingCallback {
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
        feeds.add("estimate");
    }
    void onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) override {
        feeds.add("estimate " + std::to_string(estimate->type) + " " + angle(estimate->heading) + " " +
                  angle(estimate->headingErrStd) + (estimate->reverseable ? " reversible" : ""));
    }
    void onPositionChange(std::shared_ptr<const IPosition> position) override {
        feeds.add("position " + std::to_string(position->getFloorId()));
    }
    void onPhoneHeadingChange(float heading) override { feeds.add("phone " + angle(heading)); }
    void onPhoneHeadingAccuracyChange(Confidence /*confidence*/) override { feeds.add("phone accuracy"); }
    void onUserHeadingChange(float heading) override { feeds.add("user " + angle(heading)); }
    void onFusedUserHeadingChange(float heading) override { feeds.add("fused " + angle(heading)); }

    TestSupport::Recorded<std::string> calls;
    TestSupport::Recorded<Frame> frames;
    TestSupport::Recorded<std::string> feeds;

  private:
    // Radians to three decimals.
    static std::string angle(float radians) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(radians));
        return text;
    }
    static std::string list(const std::vector<int>& ids) {
        std::string text;
        for (const int id : ids) text += " " + std::to_string(id);
        return text;
    }
};

RecordingServiceParts* recordingParts = nullptr;
BlueDotPathEstimationManager* recordingPathEstimation = nullptr;

SimulatorManager::ServiceParts lookUpRecordingParts(IVelnoraManagers* /*managers*/) {
    return {recordingParts, recordingParts, recordingParts, recordingPathEstimation,
            recordingParts, recordingParts, recordingParts};
}

class SimulatorManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        recordingParts = &parts_;
        recordingPathEstimation = &pathEstimation_;
        SimulatorManager::setServicePartsLookup(&lookUpRecordingParts);
    }
    void TearDown() override {
        simulator_.reset();
        SimulatorManager::setServicePartsLookup(nullptr);
        recordingParts = nullptr;
        recordingPathEstimation = nullptr;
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
    // A real path estimation without a blue-dot manager: its heading average shows what it was given.
    BlueDotPathEstimationManager pathEstimation_{nullptr};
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
    // Five segments of 11 m, 10 frames each; segment k (from 1) begins at 3.5 s + 10 s × (k - 1).
    std::vector<MercatorZone> path;
    for (int i = 0; i <= 5; ++i) path.emplace_back(1, 1, 10, 11.0 * i, 0.0);
    walk(path, 1.0);
    runTo(25000);  // in the third segment, which began at 23.5 s
    simulator_->stopLocationServices();
    runTo(60000);
    // The third segment's frames all came, and nothing after them.
    EXPECT_EQ(parts_.frames.size(), 30u);
    EXPECT_NEAR(parts_.frames.last()->x, 33.0, 1e-9);

    simulator_->startLocationServices();
    runTo(200000);
    const std::vector<Frame> frames = parts_.frames.all();
    ASSERT_EQ(frames.size(), 60u);
    // The resumed walk starts over at the third segment, after its 3.5 s of preliminaries.
    EXPECT_DOUBLE_EQ(frames[30].at_ms, 60000.0 + 3500.0 + 1000.0);
    EXPECT_NEAR(frames[30].x, 23.1, 1e-9);
    EXPECT_NEAR(frames[59].x, 55.0, 1e-9);
    // Each walk announced the nearby ids again.
    EXPECT_EQ(parts_.calls.all(),
              (std::vector<std::string>{"properties 1", "buildings 1", "status 1/1 INSIDE_PROPERTY",
                                        "status 1/1 INSIDE_BUILDING", "properties 1", "buildings 1"}));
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

// Paths without a whole frame still announce their ids, show the dot and complete; a segment under one
// second of walking sends its statuses but no position.
TEST_F(SimulatorManagerTest, PathsWithoutAFrameAnnounceShowTheDotAndComplete) {
    const struct {
        const char* name;
        std::vector<MercatorZone> path;
        std::vector<std::string> calls;
    } cases[] = {
        {"one point", {MercatorZone(1, 2, 10, 0.0, 0.0)}, {"properties 1", "buildings 2"}},
        {"1 m at 1.1 m/s",
         {MercatorZone(1, 2, 10, 0.0, 0.0), MercatorZone(1, 2, 10, 1.0, 0.0)},
         {"properties 1", "buildings 2", "status 1/2 INSIDE_PROPERTY", "status 1/2 INSIDE_BUILDING"}},
    };
    double at_ms = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Current::resetForTesting();
        const size_t callsBefore = parts_.calls.size();
        auto simulator = std::make_unique<SimulatorManager>();
        ::testing::internal::CaptureStdout();
        simulator->initialize(&registry_, nullptr, c.path, 1.0);
        simulator->startLocationServices();
        runTo(at_ms + 3499.0);
        EXPECT_FALSE(Current::position_visibility.load());
        runTo(at_ms += 60000.0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(Current::position_visibility.load());
        EXPECT_NE(log.find("Path simulation complete"), std::string::npos);
        const std::vector<std::string> calls = parts_.calls.all();
        EXPECT_EQ(
            std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()),
            c.calls);
        EXPECT_EQ(parts_.frames.size(), 0u);
    }
}

TEST_F(SimulatorManagerTest, DestroyingTheSimulatorEndsAWalkAtOnce) {
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 1100.0, 0.0)}, 1.0);
    runTo(6000);
    ASSERT_EQ(parts_.frames.size(), 2u);
    simulator_.reset();
    runTo(20000);
    EXPECT_EQ(parts_.frames.size(), 2u);
}

TEST_F(SimulatorManagerTest, EveryPositionGoesToTheBlueDotWithTheSegmentsHeading) {
    // Along +x the heading is pi/2; then along -y it is pi (atan2(0, -1)). The second segment's position
    // carries its start point's floor, not the next floor of its end point.
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 2.2, 0.0),
          MercatorZone(1, 1, 11, 2.2, -1.1)},
         1.0);
    runTo(60000);
    const std::vector<std::string> frameFeeds{
        "estimate", "estimate 100 1.571 1.047", "position 10", "phone 1.571", "user 1.571", "fused 1.571"};
    std::vector<std::string> expected = frameFeeds;
    expected.insert(expected.end(), frameFeeds.begin(), frameFeeds.end());
    expected.insert(expected.end(), {"estimate", "estimate 100 3.142 1.047", "position 10", "phone 3.142",
                                     "user 3.142", "fused 3.142"});
    EXPECT_EQ(parts_.feeds.all(), expected);
    // The path estimation was given the headings too: its average lies between pi/2 and pi.
    const std::optional<float> smoothed = pathEstimation_.getSmoothedUserHeading();
    ASSERT_TRUE(smoothed.has_value());
    EXPECT_GT(*smoothed, 1.571F);
    EXPECT_LT(*smoothed, 3.142F);
}

TEST_F(SimulatorManagerTest, NearbyIdsAreAnnouncedOnceInOrderAndStatusesComeAtEachNewZone) {
    // Repeated ids, a property -1 (announced, never a property status) and changes of zone on the way,
    // 2 frames per segment: statuses come at the start of a segment whose start point lies in a zone
    // other than the last position's, the property's before the building's.
    std::vector<MercatorZone> path;
    const int32_t zones[][2] = {{7, 70}, {7, 70}, {-1, 3}, {7, 70}, {5, 50}, {5, 50}};
    for (int i = 0; i < 6; ++i) path.emplace_back(zones[i][0], zones[i][1], 1, 2.2 * i, 0.0);
    walk(path, 1.0);
    runTo(60000);
    EXPECT_EQ(parts_.calls.all(), (std::vector<std::string>{
                                      "properties 7 -1 5", "buildings 70 3 50", "status 7/70 INSIDE_PROPERTY",
                                      "status 7/70 INSIDE_BUILDING", "status -1/3 INSIDE_BUILDING",
                                      "status 7/70 INSIDE_PROPERTY", "status 7/70 INSIDE_BUILDING",
                                      "status 5/50 INSIDE_PROPERTY", "status 5/50 INSIDE_BUILDING"}));
    const std::vector<Frame> frames = parts_.frames.all();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[4].propertyId, -1);
    EXPECT_EQ(frames[4].buildingId, 3);
    EXPECT_EQ(Current::property_id.load(), 5);
    EXPECT_EQ(Current::building_id.load(), 50);
}

// A caller's listener whose status updates hold the simulator's queue until the test opens the gate.
class GatedListener : public OnPropertyListDownloadListener {
  public:
    void onPropertyListDownloadSuccess() override { successes.add(1); }
    void onPropertyListDownloadStatusUpdate(SdkUpdateType /*update*/) override {
        held.set_value();
        gate.wait();
    }
    void onPropertyListDownloadFailure(SdkErrorType /*error*/) override {}

    // Set when the queue is held (the set-up has run by then); the queue goes on once `gate` is ready.
    std::promise<void> held;
    std::shared_future<void> gate;
    TestSupport::Recorded<int> successes;
};

TEST_F(SimulatorManagerTest, StartsWhileTheWalkIsQueuedWalkThePathOnce) {
    // The queue is held, so the walk task of the first start is still queued when the later starts and
    // the download's success (which also starts a walk) come. Ids of 0 are neither loaded nor reported.
    std::promise<void> open;
    GatedListener listener;
    listener.gate = open.get_future().share();
    simulator_->initialize(&registry_, &listener,
                           {MercatorZone(0, 0, 0, 0.0, 0.0), MercatorZone(0, 0, 0, 2.2, 0.0)}, 1.0);
    simulator_->onPropertyListDownloadStatusUpdate(SDK_FETCHING_PROPERTY_LIST);
    listener.held.get_future().wait();
    simulator_->startLocationServices();
    simulator_->startLocationServices();
    simulator_->onPropertyListDownloadSuccess();
    simulator_->startLocationServices();
    open.set_value();
    runTo(120000);
    EXPECT_EQ(listener.successes.size(), 1u);
    EXPECT_EQ(parts_.frames.size(), 2u);
    EXPECT_EQ(parts_.calls.all(), (std::vector<std::string>{"properties 0", "buildings 0"}));

    // Once the walk is over, a start walks the path again.
    simulator_->startLocationServices();
    runTo(240000);
    EXPECT_EQ(parts_.frames.size(), 4u);
}

TEST_F(SimulatorManagerTest, ASpeedModifierOrPathThatCannotBeWalkedIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<MercatorZone> good{MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 11.0, 0.0)};
    const struct {
        const char* name;
        std::vector<MercatorZone> path;
        double modifier;
    } cases[] = {
        {"zero", good, 0.0},
        {"negative", good, -1.0},
        {"nan", good, nan},
        {"infinite", good, inf},
        {"nan point", {MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, nan, 0.0)}, 1.0},
        {"infinite point", {MercatorZone(1, 1, 10, 0.0, -inf), MercatorZone(1, 1, 10, 1.0, 0.0)}, 1.0},
    };
    double at_ms = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t callsBefore = parts_.calls.size();
        const size_t framesBefore = parts_.frames.size();
        auto simulator = std::make_unique<SimulatorManager>();
        ::testing::internal::CaptureStdout();
        simulator->initialize(&registry_, nullptr, c.path, c.modifier);
        simulator->startLocationServices();
        runTo(at_ms += 60000.0);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("initialize refused"), std::string::npos);
        EXPECT_EQ(parts_.calls.size(), callsBefore);
        EXPECT_EQ(parts_.frames.size(), framesBefore);
        // The simulator stays uninitialised: a sound set-up afterwards walks.
        simulator->initialize(&registry_, nullptr, good, 1.0);
        simulator->startLocationServices();
        runTo(at_ms += 60000.0);
        EXPECT_EQ(parts_.frames.size(), framesBefore + 10u);
    }
}

TEST_F(SimulatorManagerTest, ARefusedSpeedChangeKeepsTheSpeedAndAnUntimeableSegmentHasNoFrames) {
    // A NaN speed change leaves 1.1 m/s; an infinite map scale makes the segment untimeable: no frame, and
    // the walk goes on to complete.
    walk({MercatorZone(1, 1, 10, 0.0, 0.0), MercatorZone(1, 1, 10, 11.0, 0.0)}, 1.0);
    simulator_->updateWalkSpeed(std::numeric_limits<double>::quiet_NaN());
    simulator_->updateWalkSpeed(0.0);
    runTo(60000);
    const std::vector<Frame> frames = parts_.frames.all();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_DOUBLE_EQ(frames[0].at_ms, 3500.0 + 1000.0);

    Current::map_to_real_scf.store(std::numeric_limits<float>::infinity());
    ::testing::internal::CaptureStdout();
    simulator_->startLocationServices();
    runTo(120000);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot be timed"), std::string::npos);
    EXPECT_NE(log.find("Path simulation complete"), std::string::npos);
    EXPECT_EQ(parts_.frames.size(), 10u);
}

}  // namespace
}  // namespace VelnoraCpp
