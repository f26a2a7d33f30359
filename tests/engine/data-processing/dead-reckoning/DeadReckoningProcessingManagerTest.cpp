// The dead-reckoning hub: its lifecycle, the step it builds from each raw step, and the channels it
// republishes on, driven through a stand-in intake on a manual engine clock.

#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "tests/engine/data-processing/dead-reckoning/StepSignals.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::feedWalk;
using TestSupport::HubFakeDataSources;
using TestSupport::kManualStartUnix_ms;
using TestSupport::RawStepRecorder;
using TestSupport::sineBounce;
using TestSupport::StandardVenue;

constexpr int kUnknownProperty = 999;

// Keeps what the hub's channels carry.
class ChannelRecorder : public RealTimeStepListener,
                        public IsMovingListener,
                        public IPossibleFloorChangeListener,
                        public IRelativeHeightChangeListener,
                        public IMagneticDataReadyListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRealTimeStep(std::shared_ptr<const Step> step) override {
        std::lock_guard<std::mutex> lock(mutex_);
        steps.push_back(step);
    }
    void onIsUserMovingUpdate(bool stationary) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stationaryFlags.push_back(stationary);
    }
    void onPossibleFloorChangeOccurred(const FloorChange& change) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("occurred " + std::to_string(change.direction));
    }
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("started " + std::to_string(direction));
    }
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back(std::string("ended ") + (validity.valid ? "valid" : "invalid"));
    }
    void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                double timestamp) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("height " + std::to_string(static_cast<int>(source)) + " " +
                         std::to_string(deltaHeight) + " " + std::to_string(timestamp));
    }
    void onMagneticDataReady(std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("magnetic " + std::to_string(data->size()));
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<const Step>> steps;
    std::vector<bool> stationaryFlags;
    std::vector<std::string> events;
};

class DeadReckoningProcessingManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        TestSupport::resetMapData();
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
        clock_ = std::make_unique<ManualClock>(kManualStartUnix_ms);
        hub_ = std::make_unique<DeadReckoningProcessingManager>(&intake_, nullptr, nullptr);
        hub_->registerObserver(static_cast<RealTimeStepListener*>(&channels_));
        hub_->registerObserver(static_cast<IsMovingListener*>(&channels_));
        hub_->registerObserver(static_cast<IPossibleFloorChangeListener*>(&channels_));
        hub_->registerObserver(static_cast<IRelativeHeightChangeListener*>(&channels_));
        hub_->registerObserver(static_cast<IMagneticDataReadyListener*>(&channels_));
    }
    void TearDown() override {
        hub_.reset();
        clock_.reset();
        TestSupport::resetMapData();
        AlgorithmParams::resetForTesting();
    }

    static DataProcessingConfig config(bool deadReckoning, int32_t propertyId) {
        DataProcessingConfig c;
        c.setProcessDeadReckoning(deadReckoning);
        c.setPropertyId(propertyId);
        c.setBuildingId(StandardVenue::kBuilding1);
        return c;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    HubFakeDataSources intake_;
    ChannelRecorder channels_;
    std::unique_ptr<ManualClock> clock_;
    std::unique_ptr<DeadReckoningProcessingManager> hub_;
};

TEST_F(DeadReckoningProcessingManagerTest, ConfigurationsStartAndStop) {
    struct Case {
        const char* name;
        bool nullConfig;
        bool deadReckoning;
        int32_t propertyId;
        bool expected;
        size_t detectorsAfter;
    };
    const Case cases[] = {
        {"no configuration stops, also before any start", true, false, 0, true, 0},
        {"a configuration without dead reckoning stops", false, false, StandardVenue::kPropertyId, true, 0},
        {"an unknown property builds nothing", false, true, kUnknownProperty, false, 0},
        {"a known property starts", false, true, StandardVenue::kPropertyId, true, 1},
        {"a second start keeps the parts", false, true, StandardVenue::kPropertyId, true, 1},
        {"an unknown property leaves a running hub as it was", false, true, kUnknownProperty, false, 1},
        {"stopping releases the parts", true, false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataProcessingConfig given = config(c.deadReckoning, c.propertyId);
        EXPECT_EQ(hub_->applyConfig(c.nullConfig ? nullptr : &given), c.expected);
        EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), c.detectorsAfter);
        EXPECT_EQ(intake_.sustainedBackgroundListenerCount(), c.detectorsAfter);
        EXPECT_FALSE(hub_->getCurPhoneHeading().has_value());  // no attitude filter in this build
    }
}

TEST_F(DeadReckoningProcessingManagerTest, StartLogsWhetherThePropertyChanged) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    ASSERT_TRUE(hub_->stop());
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        TestSupport::countOf(log, "DeadReckoning Started for PropertyId: 1, BuildingId: 1. Property CHANGED"),
        2u);
    EXPECT_EQ(TestSupport::countOf(log, "DeadReckoning Started for PropertyId: 1, BuildingId: 1\n"), 1u);
    // On the manual clock no stop step takes any time: no timing line at all.
    EXPECT_EQ(TestSupport::countOf(log, "destructor: VelnoraStatus"), 0u);
}

TEST_F(DeadReckoningProcessingManagerTest, WithoutADataSourceBundleTheStartFails) {
    DeadReckoningProcessingManager hub(nullptr, nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "VelnoraStatus start FAILED due to null data_sources_"), 1u);
    EXPECT_TRUE(hub.stop());

    intake_.beingDestroyed = true;
    EXPECT_FALSE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    EXPECT_EQ(intake_.sustainedBackgroundListenerCount(), 0u);
    intake_.beingDestroyed = false;
}

// Exactly one step per raw step, in order, each carrying the raw step's time and verdict and the length
// 0.6 × (peak − valley)^0.25; a detector of its own on the same intake sees the same raw steps.
TEST_F(DeadReckoningProcessingManagerTest, EveryRawStepBecomesOneCompleteStep) {
    RawStepRecorder raw;
    StepDetectorAdaptiveJerkPace reference(&intake_);
    reference.setOnRawStepDetectedListener(&raw);
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));

    feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 30.0, sineBounce(1.8, 1.5));
    const std::vector<StepRaw> rawSteps = raw.steps();
    ASSERT_GT(rawSteps.size(), 40u);
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    ASSERT_EQ(channels_.steps.size(), rawSteps.size());
    for (size_t i = 0; i < rawSteps.size(); ++i) {
        const Step& step = *channels_.steps[i];
        EXPECT_EQ(step.unixTime_ms, rawSteps[i].getTime());
        EXPECT_EQ(step.isStepVerified, rawSteps[i].isVerified());
        EXPECT_FLOAT_EQ(step.stepLength,
                        0.6F * std::pow(rawSteps[i].getPeak() - rawSteps[i].getValley(), 0.25F));
        // Heading tracking gives every step its device heading (without an attitude filter, with the
        // deviation of an unknown heading) and no turn, the gyroscope being silent. This feed has no
        // magnetometer samples, and there is no attitude filter or placement part: their fields stay empty.
        ASSERT_NE(step.eskfHeading, nullptr);
        EXPECT_EQ(step.deltaGyro, 0.0F);
        EXPECT_EQ(step.magneticHeading, nullptr);
        EXPECT_EQ(step.magneticData, nullptr);
        EXPECT_EQ(step.phoneQuaternion, nullptr);
        EXPECT_FALSE(step.poseChangeDetected.has_value());
        EXPECT_FALSE(step.poseChangeDeltaGyro.has_value());
    }
    // Walking: the walking verdict after the first window is moving (false).
    ASSERT_GE(channels_.stationaryFlags.size(), 8u);
    for (size_t i = 1; i < channels_.stationaryFlags.size(); ++i) EXPECT_FALSE(channels_.stationaryFlags[i]);
}

TEST_F(DeadReckoningProcessingManagerTest, NothingIsPublishedAfterStop) {
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    const double t =
        feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 10.0, sineBounce(1.8, 1.5));
    ASSERT_TRUE(hub_->stop());
    size_t published = 0;
    {
        std::lock_guard<std::mutex> lock(channels_.mutex_);
        published = channels_.steps.size() + channels_.stationaryFlags.size();
    }
    ASSERT_GT(published, 0u);
    EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), 0u);
    feedWalk(intake_, clock_.get(), t, 100.0, 10.0, sineBounce(1.8, 1.5));
    // A part that reports after the stop posts to the stopped queue.
    auto* parts = (IRelativeHeightChangeListener*)hub_.get();  // the pointer a part holds
    parts->onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, 1.0F, t);
    EngineClock::waitUntilIdle();
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    EXPECT_EQ(channels_.steps.size() + channels_.stationaryFlags.size(), published);
    EXPECT_TRUE(channels_.events.empty());
    EXPECT_FALSE(hub_->getCurPhoneHeading().has_value());
}

// The height-change parts report through the hub's listener faces (the pointers they are given); the
// hub republishes each report unchanged, in order, from its queue.
TEST_F(DeadReckoningProcessingManagerTest, HeightAndMagneticReportsAreRepublishedInOrder) {
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    auto* floorChanges = (IPossibleFloorChangeListener*)hub_.get();
    auto* heights = (IRelativeHeightChangeListener*)hub_.get();
    auto* magnetic = (IMagneticDataReadyListener*)hub_.get();
    floorChanges->onPossibleFloorChangeStarted(FloorChange::UP);
    heights->onRelativeHeightChange(RelativeHeightChangeSource::ACCELEROMETER, 2.5F, 1000.0);
    floorChanges->onPossibleFloorChangeOccurred(FloorChange(FloorChange::UP, 0.0, 1000.0, 4.5F));
    floorChanges->onPossibleFloorChangeEnded(FloorChangeValidity(true, 0.0, 1000.0));
    magnetic->onMagneticDataReady(std::make_shared<std::vector<std::shared_ptr<MagneticData>>>(30));
    EngineClock::waitUntilIdle();
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    EXPECT_EQ(channels_.events, (std::vector<std::string>{"started 1", "height 200 2.500000 1000.000000",
                                                          "occurred 1", "ended valid", "magnetic 30"}));
}

}  // namespace
}  // namespace VelnoraCpp
