#include "engine/data-processing/dead-reckoning/heading-tracking/HeadingTrackingController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HeadingMagTestSupport.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::FakeAttitudeTracker;
using TestSupport::SensorIntake;

constexpr float kPi = std::numbers::pi_v<float>;
const std::vector<float> kFlatGravity = {0.0F, 0.0F, 9.81F};
// Sample times start at the manual clock's start.
constexpr double kT0 = TestSupport::kManualStartUnix_ms;

// Keeps every estimate with the engine time it arrived at (timer thread).
class EstimateRecorder : public OnHeadingEstimateListener {
  public:
    struct Received {
        std::shared_ptr<const HeadingEstimate> estimate;
        EngineClock::time_point at;
    };
    bool isBeingDestroyed() const override { return false; }
    void onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) override {
        MutexLock lock(mutex_);
        received_.push_back({std::move(estimate), EngineClock::now()});
    }
    std::vector<Received> received() const {
        MutexLock lock(mutex_);
        return received_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<Received> received_ VL_GUARDED_BY(mutex_);
};

// Parses the package the internal-state recorder sends.
class RecordCapture : public CppInternalStateCallback {
  public:
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        const auto bytes = package.get(propertyId);
        ASSERT_TRUE(bytes);
        CppInternalStateProto::CppInternalState parsed;
        ASSERT_TRUE(bytes->parseToProtobuf(parsed));
        record = parsed;
    }
    std::optional<CppInternalStateProto::CppInternalState> record;
};

class HeadingTrackingControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        TestSupport::settle(clock);
    }
    void TearDown() override {
        CppInternalStateManager::getInstance()->resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    void startWith(std::shared_ptr<const FakeAttitudeTracker> tracker, OnHeadingEstimateListener* listener) {
        controller->setAttitudeTracker(std::move(tracker));
        controller->setHeadingEstimateListener(listener);
        controller->startProcessing();
        TestSupport::settle(clock);
    }
    // Gyroscope samples every 10 ms turning the flat phone by `angle` (clockwise seen from above) in one
    // second after `start_ms`, with gravity and the phone still at the start; returns the turn's end.
    double turn(double start_ms, float angle) {
        intake.feed(Common::GRAVITY, start_ms, kFlatGravity);
        intake.feed(Common::GYROSCOPE, start_ms, {0.0F, 0.0F, 0.0F});
        for (int k = 1; k <= 100; ++k)
            intake.feed(Common::GYROSCOPE, start_ms + 10.0 * k, {0.0F, 0.0F, -angle});
        return start_ms + 1000.0;
    }
    // A new step filled by the controller once the samples fed so far have been integrated.
    std::shared_ptr<Step> step(float initialDeltaGyro = 0.0F) {
        controller->getDeltaGyroHeadingTracker()->getCurGyroHeading();
        auto made = std::make_shared<Step>();
        made->deltaGyro = initialDeltaGyro;
        controller->onPopulateStepDataEvent(made);
        return made;
    }

    ManualClock clock{TestSupport::kManualStartUnix_ms};
    SensorIntake intake{clock};
    std::unique_ptr<HeadingTrackingController> controller =
        std::make_unique<HeadingTrackingController>(intake.listeners());
};

TEST_F(HeadingTrackingControllerTest, PublishesEvery200MsWithTheFilterConfidenceAsDeviation) {
    auto tracker = std::make_shared<FakeAttitudeTracker>();
    EstimateRecorder listener;
    startWith(tracker, &listener);
    const EngineClock::time_point started = EngineClock::now();
    const std::vector<Confidence> levels = {CONFIDENCE_UNKNOWN, CONFIDENCE_LOW, CONFIDENCE_MEDIUM,
                                            CONFIDENCE_HIGH};
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(levels[i]));
        tracker->set(0.25F * static_cast<float>(i), HeadingData::convertAccuracy(levels[i]));
        clock.advance(milliseconds(199));
        ASSERT_EQ(listener.received().size(), i);
        clock.advance(milliseconds(1));
        const std::vector<EstimateRecorder::Received> received = listener.received();
        ASSERT_EQ(received.size(), i + 1);
        const HeadingEstimate& estimate = *received.back().estimate;
        EXPECT_EQ(estimate.type, PHONE_HEADING);
        EXPECT_FLOAT_EQ(estimate.heading, 0.25F * static_cast<float>(i));
        EXPECT_FALSE(estimate.reverseable);
        EXPECT_EQ(HeadingData::convertAccuracy(estimate.headingErrStd), levels[i]);
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(received.back().at - started).count(),
                  200 * static_cast<int64_t>(i + 1));

        // A step takes the latest tick's heading and its accuracy code.
        const std::shared_ptr<Step> filled = step();
        ASSERT_NE(filled->eskfHeading, nullptr);
        EXPECT_FLOAT_EQ(filled->eskfHeading->getHeading(), estimate.heading);
        EXPECT_EQ(filled->eskfHeading->getAccuracy(), levels[i]);
    }
}

TEST_F(HeadingTrackingControllerTest, TicksWaitForAFilterAndAListenerSetLaterGetsNoReplay) {
    EstimateRecorder listener;
    startWith(nullptr, &listener);
    clock.advance(milliseconds(400));
    EXPECT_TRUE(listener.received().empty());
    // Until the first tick with a filter a step reads heading 0 with deviation π/2.
    const std::shared_ptr<Step> early = step();
    EXPECT_EQ(early->eskfHeading->getHeading(), 0.0F);
    EXPECT_EQ(early->eskfHeading->getAccuracy(), CONFIDENCE_MEDIUM);

    controller->setHeadingEstimateListener(nullptr);
    controller->setAttitudeTracker(std::make_shared<FakeAttitudeTracker>());
    clock.advance(milliseconds(450));
    controller->setHeadingEstimateListener(&listener);
    clock.advance(milliseconds(149));
    EXPECT_TRUE(listener.received().empty());
    clock.advance(milliseconds(1));
    EXPECT_EQ(listener.received().size(), 1U);
}

TEST_F(HeadingTrackingControllerTest, KeepsAReplacedFilterAliveUntilTheReplacementIsInPlace) {
    auto first = std::make_shared<FakeAttitudeTracker>();
    first->set(1.0F, kPi / 4.0F);
    const std::weak_ptr<FakeAttitudeTracker> watch = first;
    EstimateRecorder listener;
    startWith(first, &listener);
    // The hub lets go of its filter; the ticks go on using the controller's own reference.
    first.reset();
    clock.advance(milliseconds(200));
    EXPECT_FALSE(watch.expired());
    ASSERT_EQ(listener.received().size(), 1U);
    EXPECT_FLOAT_EQ(listener.received().back().estimate->heading, 1.0F);

    auto second = std::make_shared<FakeAttitudeTracker>();
    second->set(2.0F, kPi / 4.0F);
    controller->setAttitudeTracker(second);
    TestSupport::settle(clock);
    EXPECT_TRUE(watch.expired());
    clock.advance(milliseconds(200));
    EXPECT_FLOAT_EQ(listener.received().back().estimate->heading, 2.0F);
}

// The disturbance time is a sample time, compared with the latest motion sample's time (here far from
// the engine clock, as in a replay).
TEST_F(HeadingTrackingControllerTest, ADisturbanceUnder100MsBeforeTheLatestSampleMarksTheTick) {
    struct Case {
        double age_ms;
        bool disturbed;
    };
    AlgorithmParams::record_cpp_internal_state = true;
    auto tracker = std::make_shared<FakeAttitudeTracker>();
    startWith(tracker, nullptr);
    const std::vector<Case> cases = {{99.0, true}, {100.0, false}, {5000.0, false}, {0.0, true}};
    double sampleTime = 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age_ms);
        sampleTime += 1000.0;
        intake.feed(Common::GRAVITY, sampleTime, kFlatGravity);
        tracker->set(0.5F, kPi / 2.0F, sampleTime - c.age_ms);
        clock.advance(milliseconds(200));
        EXPECT_EQ(controller->isMagDisturbed(), c.disturbed);
    }
    RecordCapture capture;
    CppInternalStateManager::getInstance()->setCppInternalStateCallback(&capture);
    CppInternalStateManager::getInstance()->sendPackage();
    CppInternalStateManager::getInstance()->resetForTesting();
    ASSERT_TRUE(capture.record);
    ASSERT_EQ(capture.record->bearingevents_size(), static_cast<int>(cases.size()));
    for (int i = 0; i < capture.record->bearingevents_size(); ++i) {
        const auto& event = capture.record->bearingevents(i);
        EXPECT_DOUBLE_EQ(event.unixtime_ms(), 2000.0 + 1000.0 * i);
        EXPECT_EQ(event.headingtype(), CppInternalStateProto::HEADING_ESTIMATE_TYPE_100);
        EXPECT_EQ(event.ismagneticdisturb(), cases[i].disturbed);
        EXPECT_FLOAT_EQ(event.heading().heading(), 0.5F);
        EXPECT_FLOAT_EQ(event.heading().headingerrstd(), kPi / 2.0F);
    }
}

TEST_F(HeadingTrackingControllerTest, AHeadingThatIsNotANumberIsNeitherPublishedNorPutOnSteps) {
    auto tracker = std::make_shared<FakeAttitudeTracker>();
    tracker->set(0.75F, kPi / 4.0F);
    EstimateRecorder listener;
    startWith(tracker, &listener);
    clock.advance(milliseconds(200));
    for (const auto& [heading, deviation] :
         {std::pair{std::nanf(""), kPi / 4.0F}, std::pair{0.1F, std::numeric_limits<float>::infinity()}}) {
        tracker->set(heading, deviation);
        clock.advance(milliseconds(200));
    }
    EXPECT_EQ(listener.received().size(), 1U);
    const std::shared_ptr<Step> filled = step();
    EXPECT_FLOAT_EQ(filled->eskfHeading->getHeading(), 0.75F);
    EXPECT_EQ(filled->eskfHeading->getAccuracy(), CONFIDENCE_HIGH);
}

TEST_F(HeadingTrackingControllerTest, EachStepCarriesTheTurnSinceThePreviousStep) {
    struct Case {
        const char* name;
        float clockwiseTurn;
        float deltaGyro;
    };
    const std::vector<Case> cases = {
        {"quarter turn clockwise", kPi / 2.0F, kPi / 2.0F},
        {"three quarters clockwise", 1.5F * kPi, -kPi / 2.0F},
        {"quarter turn counter-clockwise", -kPi / 2.0F, -kPi / 2.0F},
        {"standing still", 0.0F, 0.0F},
    };
    startWith(nullptr, nullptr);
    double time = kT0 + 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        intake.feed(Common::GRAVITY, time, kFlatGravity);
        EXPECT_NEAR(step()->deltaGyro, 0.0F, 0.01F);
        time = turn(time + 10.0, c.clockwiseTurn) + 500.0;
        EXPECT_NEAR(step()->deltaGyro, c.deltaGyro, 0.05F);
    }
}

TEST_F(HeadingTrackingControllerTest, AStepBeforeAnyGravityGetsOnlyTheFilterHeading) {
    startWith(nullptr, nullptr);
    for (int k = 0; k <= 100; ++k)
        intake.feed(Common::GYROSCOPE, kT0 + 1000.0 + 10.0 * k, {0.0F, 0.0F, -1.0F});
    const std::shared_ptr<Step> filled = step(0.3F);
    EXPECT_NE(filled->eskfHeading, nullptr);
    EXPECT_EQ(filled->deltaGyro, 0.3F);
    EXPECT_EQ(filled->gyroHeading, 0.0F);
    controller->onPopulateStepDataEvent(nullptr);
}

// A generated walk with four right-angle turns (one left, three right) through the real intake: the
// steps' deltaGyro add up to the walker's change of heading at every step, within 10 degrees.
TEST_F(HeadingTrackingControllerTest, StepTurnsOfAGeneratedWalkAddUpToTheWalkersTurns) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    constexpr int kFloor = TestSupport::StandardVenue::kB1Floor0;
    TestSupport::Route route;
    route.waypoints = {{12, 25, kFloor}, {40, 25, kFloor}, {40, 36, kFloor},
                       {46, 36, kFloor}, {46, 30, kFloor}, {34, 30, kFloor}};
    const TestSupport::SyntheticWalk walk = TestSupport::SyntheticWalk::generate(*venue, route, 7);
    startWith(nullptr, nullptr);

    size_t next = 0;
    float summed = 0.0F;
    float walked = 0.0F;
    float previousHeading = walk.truthAt(walk.stepTimes_ms.front()).heading_rad;
    int turnsSeen = 0;
    for (const double stepTime : walk.stepTimes_ms) {
        for (; next < walk.sensors.size() && walk.sensors[next].time_ms <= stepTime; ++next) {
            const TestSupport::SensorRecord& r = walk.sensors[next];
            intake.feed(r.type, r.time_ms, r.values);
        }
        const std::shared_ptr<Step> filled = step();
        const float heading = walk.truthAt(stepTime).heading_rad;
        const float change = AngleCalc::angleDiffSigned(previousHeading, heading);
        if (std::abs(change) > 1.0F) ++turnsSeen;
        previousHeading = heading;
        walked += change;
        if (stepTime != walk.stepTimes_ms.front()) summed += filled->deltaGyro;
        ASSERT_NEAR(summed, walked, 10.0F * kPi / 180.0F) << "step at " << stepTime;
    }
    EXPECT_EQ(turnsSeen, 4);
    EXPECT_NEAR(walked, kPi, 1e-3F);
}

}  // namespace
}  // namespace VelnoraCpp
