#include "engine/data-processing/dead-reckoning/phone-placement/PhonePlacementController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementEvent.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/PoseTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::kManualStartUnix_ms;

// Counts the placement records of the internal-state package it is handed.
class PlacementRecordCounter : public CppInternalStateCallback {
  public:
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        CppInternalStateProto::CppInternalState record;
        const auto bytes = package.get(propertyId);
        ASSERT_TRUE(bytes && bytes->parseToProtobuf(record));
        placementRecords = record.placementevents_size();
    }
    int placementRecords = -1;
};

class PhonePlacementControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
    }

    // A new step with its peak at `time_ms`, populated by `controller`.
    static std::shared_ptr<Step> populatedStep(PhonePlacementController& controller, double time_ms) {
        auto step = std::make_shared<Step>();
        step->unixTime_ms = time_ms;
        controller.onPopulateStepDataEvent(step);
        return step;
    }
};

TEST_F(PhonePlacementControllerTest, APoseChangeFlagsTheStepsWithin500msAndItsRotationReachesOneStep) {
    ManualClock clock(kManualStartUnix_ms);
    PhonePlacementController controller(nullptr);
    const double reported_ms = kManualStartUnix_ms + 4990.0;

    const std::shared_ptr<Step> before = populatedStep(controller, reported_ms - 1000.0);
    EXPECT_EQ(before->poseChangeDetected, false) << "no pose change handled yet";
    EXPECT_EQ(before->poseChangeDeltaGyro, 0.0);

    auto change = std::make_shared<PoseChange>(kManualStartUnix_ms + 3490.0);
    change->setReportTime_ms(reported_ms);
    change->setDeltaGyroChange(0.3F);
    controller.onPoseChange(change);
    controller.onPoseChange(nullptr);
    clock.advance(std::chrono::milliseconds(0));

    struct Case {
        double after_ms;
        bool flagged;
        double rotation;
    };
    const Case cases[] = {{300.0, true, static_cast<double>(0.3F)}, {600.0, false, 0.0}, {-400.0, true, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after_ms);
        const std::shared_ptr<Step> step = populatedStep(controller, reported_ms + c.after_ms);
        EXPECT_EQ(step->poseChangeDetected, c.flagged);
        EXPECT_EQ(step->poseChangeDeltaGyro, c.rotation);
    }
    controller.onPopulateStepDataEvent(nullptr);
}

TEST_F(PhonePlacementControllerTest, AFlipSeenThroughTheIntakeFlagsTheNextStep) {
    ManualClock clock(kManualStartUnix_ms);
    TestSupport::DataSourceBridgeRecorder bridge;
    DataSourceManager intake(nullptr, &bridge);
    DataSourceConfig config;
    config.sourceSensors = true;
    ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
    PhonePlacementController controller(&intake);
    controller.startProcessing();

    const double s = kManualStartUnix_ms;
    for (double t = s; t < s + 5500.0; t += 10.0) {
        TestSupport::advanceClockTo(clock, t);
        const float y = t < s + 3000.0 ? 9.5F : -9.5F;
        intake.addSensorData(TestSupport::motionSample(Common::GRAVITY, t, {1.0F, y, 2.2F}));
    }
    // Reported at the tick at S + 5 s with the newest sample time, S + 4990 ms.
    EXPECT_EQ(populatedStep(controller, s + 4800.0)->poseChangeDetected, true);
    EXPECT_EQ(populatedStep(controller, s + 5490.0)->poseChangeDetected, false);
}

TEST_F(PhonePlacementControllerTest, WithoutAClassifierTheRecordIsTheDefaultAndNoPlacementIsSent) {
    ManualClock clock(kManualStartUnix_ms);
    AlgorithmParams::record_cpp_internal_state = true;
    CppInternalStateManager::getInstance()->resetForTesting();
    TestSupport::PlacementChangeRecorder placements;
    {
        PhonePlacementController controller(nullptr);
        controller.setPlacementChangeListener(&placements);
        controller.startProcessing();

        std::shared_ptr<PlacementEvent> event = controller.getCurPlacementEvent();
        EXPECT_EQ(event->placement, 0);
        EXPECT_EQ(event->bufferState, 2);
        EXPECT_EQ(event->confidence, 0.0);
        EXPECT_TRUE(event->confidenceMap.empty());
        EXPECT_FALSE(event->detectedPoseChange);
        EXPECT_DOUBLE_EQ(event->timestamp_ms, kManualStartUnix_ms);

        // The record counts a pose change handled less than 500 ms of engine time before it.
        controller.onPoseChange(std::make_shared<PoseChange>(1000.0));
        clock.advance(std::chrono::milliseconds(499));
        EXPECT_TRUE(controller.getCurPlacementEvent()->detectedPoseChange);
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_FALSE(controller.getCurPlacementEvent()->detectedPoseChange);

        clock.advance(std::chrono::seconds(3));
        controller.stopProcessing();
        clock.advance(std::chrono::milliseconds(0));
    }
    EXPECT_TRUE(placements.changes().empty());
    // The record timer ran for 3.5 s with no classifier to ask: no placement record.
    PlacementRecordCounter counter;
    CppInternalStateManager::getInstance()->setCppInternalStateCallback(&counter);
    CppInternalStateManager::getInstance()->sendPackage();
    CppInternalStateManager::getInstance()->resetForTesting();
    EXPECT_EQ(counter.placementRecords, 0);
}

}  // namespace
}  // namespace VelnoraCpp
