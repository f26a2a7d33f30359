/*
 * Drives a HeadingTrackingController with fed sensor samples on a manual clock and checks its two
 * outputs: the headings published to a listener on a 200 ms tick, and the filter heading, accuracy
 * and gyro turn it puts on a Step. The filter heading comes from an attitude tracker, either a
 * fake the test sets or the real error-state filter; the turn comes from the controller's own gyro
 * tracker. Part of the work runs on other threads, so a test has to settle or advance the clock
 * before it looks at a result. The recorder tests also read back what the ticks stored in the
 * process-wide state manager.
 */
#include "engine/data-processing/dead-reckoning/heading-tracking/HeadingTrackingController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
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
        // The timer thread appends here while the test thread may be reading, so both sides take
        // the mutex.
        MutexLock lock(mutex_);
        received_.push_back({std::move(estimate), EngineClock::now()});
    }
    // Returns a copy, so the caller can look through it without the lock; the copied shared
    // pointers keep the estimates alive.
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
        // A failed ASSERT leaves only this callback, not the test that triggered it, and record
        // then stays empty. That is why each test asserts capture.record before it reads from it.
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
        // The parameters and the state manager outlive a single test, so both are reset before and
        // after each one. Otherwise a recording flag or bearing events left by one test would show
        // up in the next.
        AlgorithmParams::resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        TestSupport::settle(clock);
    }
    void TearDown() override {
        CppInternalStateManager::getInstance()->resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    void startWith(std::shared_ptr<const IAttitudeTracker> tracker, OnHeadingEstimateListener* listener) {
        // Filter and listener are set before the start, so the first tick already finds both.
        // Either may be null. Settling at the end lets the tests count ticks from this moment: the
        // first comes 200 ms later.
        controller->setAttitudeTracker(std::move(tracker));
        controller->setHeadingEstimateListener(listener);
        controller->startProcessing();
        TestSupport::settle(clock);
    }
    // Gyroscope samples every 10 ms turning the flat phone by `angle` (clockwise seen from above) in one
    // second after `start_ms`, with gravity and the phone still at the start; returns the turn's end.
    double turn(double start_ms, float angle) {
        intake.feed(Common::GRAVITY, start_ms, kFlatGravity);
        // The sample at rest fixes the time from which the first 10 ms interval runs.
        intake.feed(Common::GYROSCOPE, start_ms, {0.0F, 0.0F, 0.0F});
        // 100 samples 10 ms apart at -angle rad/s add up to -angle about the upward axis.
        // Clockwise seen from above is negative about that axis, so a quarter turn is fed as
        // -1.571 rad/s and should come out as a heading change of +1.571.
        for (int k = 1; k <= 100; ++k)
            intake.feed(Common::GYROSCOPE, start_ms + 10.0 * k, {0.0F, 0.0F, -angle});
        return start_ms + 1000.0;
    }
    // A new step filled by the controller once the samples fed so far have been integrated.
    std::shared_ptr<Step> step(float initialDeltaGyro = 0.0F) {
        // The returned heading is dropped on purpose: the call is there to wait until the gyro
        // tracker has taken the samples fed so far. Without it the step could be filled before the
        // end of a turn was counted.
        controller->getDeltaGyroHeadingTracker()->getCurGyroHeading();
        auto made = std::make_shared<Step>();
        // Presetting the field lets a test tell a value the controller left alone from one it
        // wrote as zero.
        made->deltaGyro = initialDeltaGyro;
        controller->onPopulateStepDataEvent(made);
        return made;
    }

    // The order of these members matters: the intake uses the clock and the controller uses the
    // intake's listeners, so they are built in this order and destroyed in reverse.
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
        // Each round sets a different heading, so a tick that published an old value would fail.
        // In the third round the heading is 0.5 and the estimate must arrive 600 ms after the
        // start.
        tracker->set(0.25F * static_cast<float>(i), HeadingData::convertAccuracy(levels[i]));
        // Stopping 1 ms short of the period and then adding it pins the tick to exactly 200 ms,
        // neither early nor late.
        clock.advance(milliseconds(199));
        ASSERT_EQ(listener.received().size(), i);
        clock.advance(milliseconds(1));
        const std::vector<EstimateRecorder::Received> received = listener.received();
        ASSERT_EQ(received.size(), i + 1);
        const HeadingEstimate& estimate = *received.back().estimate;
        EXPECT_EQ(estimate.type, PHONE_HEADING);
        EXPECT_FLOAT_EQ(estimate.heading, 0.25F * static_cast<float>(i));
        EXPECT_FALSE(estimate.reverseable);
        // The confidence was turned into a deviation when the fake was set; turning the published
        // deviation back must give the same level.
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
    // The ticks at 200 and 400 ms pass without a filter and so have nothing to publish.
    clock.advance(milliseconds(400));
    EXPECT_TRUE(listener.received().empty());
    // Until the first tick with a filter a step reads heading 0 with deviation π/2.
    const std::shared_ptr<Step> early = step();
    EXPECT_EQ(early->eskfHeading->getHeading(), 0.0F);
    EXPECT_EQ(early->eskfHeading->getAccuracy(), CONFIDENCE_MEDIUM);

    // Now the other half is missing: the ticks at 600 and 800 ms have a filter but no listener,
    // and what they compute must not be delivered later.
    controller->setHeadingEstimateListener(nullptr);
    controller->setAttitudeTracker(std::make_shared<FakeAttitudeTracker>());
    clock.advance(milliseconds(450));
    controller->setHeadingEstimateListener(&listener);
    // The clock stands at 850 ms when the listener returns. Setting it neither publishes at once
    // nor restarts the period, so 149 ms more reaches 999 ms with nothing received and the next
    // tick comes at 1000 ms.
    clock.advance(milliseconds(149));
    EXPECT_TRUE(listener.received().empty());
    clock.advance(milliseconds(1));
    EXPECT_EQ(listener.received().size(), 1U);
}

TEST_F(HeadingTrackingControllerTest, KeepsAReplacedFilterAliveUntilTheReplacementIsInPlace) {
    auto first = std::make_shared<FakeAttitudeTracker>();
    first->set(1.0F, kPi / 4.0F);
    // A weak pointer watches the filter's lifetime without prolonging it.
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
    // The test gave up its own reference above, so expiry here shows that the controller has let
    // go of the old filter too, once the replacement has been processed.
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
    // Set before the start, so that every tick of this test leaves a bearing event to check at the
    // end.
    AlgorithmParams::record_cpp_internal_state = true;
    auto tracker = std::make_shared<FakeAttitudeTracker>();
    startWith(tracker, nullptr);
    // The limit is exclusive: 99 ms still counts as disturbed, 100 ms no longer does. The last
    // case checks that the mark comes back after two undisturbed ticks.
    const std::vector<Case> cases = {{99.0, true}, {100.0, false}, {5000.0, false}, {0.0, true}};
    double sampleTime = 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age_ms);
        sampleTime += 1000.0;
        intake.feed(Common::GRAVITY, sampleTime, kFlatGravity);
        // In the first case the latest sample is at 2000 ms and the disturbance at 1901 ms, an age
        // of 99 ms. Measured against the engine clock, every case would look far older than 100
        // ms.
        tracker->set(0.5F, kPi / 2.0F, sampleTime - c.age_ms);
        clock.advance(milliseconds(200));
        EXPECT_EQ(controller->isMagDisturbed(), c.disturbed);
    }
    RecordCapture capture;
    CppInternalStateManager::getInstance()->setCppInternalStateCallback(&capture);
    CppInternalStateManager::getInstance()->sendPackage();
    // Runs while capture is still alive and before the ASSERTs, which may leave the test early.
    // The parsed record is a copy and stays available.
    CppInternalStateManager::getInstance()->resetForTesting();
    ASSERT_TRUE(capture.record);
    ASSERT_EQ(capture.record->bearingevents_size(), static_cast<int>(cases.size()));
    for (int i = 0; i < capture.record->bearingevents_size(); ++i) {
        const auto& event = capture.record->bearingevents(i);
        // Events carry the time of the latest motion sample, not the engine time of the tick:
        // 2000, 3000, 4000 and 5000 ms, although the ticks are only 200 ms apart.
        EXPECT_DOUBLE_EQ(event.unixtime_ms(), 2000.0 + 1000.0 * i);
        EXPECT_EQ(event.headingtype(), CppInternalStateProto::HEADING_ESTIMATE_TYPE_100);
        EXPECT_EQ(event.ismagneticdisturb(), cases[i].disturbed);
        EXPECT_FLOAT_EQ(event.heading().heading(), 0.5F);
        EXPECT_FLOAT_EQ(event.heading().headingerrstd(), kPi / 2.0F);
    }
}

// With recording on, a tick of the error-state filter records its state beside the bearing, read through
// the filter's own queries; another tracker gives the bearing alone.
TEST_F(HeadingTrackingControllerTest, ATickRecordsTheErrorStateFilterBesideTheBearing) {
    AlgorithmParams::record_cpp_internal_state = true;
    // Dip 1.0 rad, declination 0.2 rad and intensity 48 µT. The magnetometer sample below is built
    // from the same dip and intensity, so the measured field agrees with the one the filter
    // expects.
    const GeoMagneticInfo geo(0.0, 1.0F, 0.2F, 48.0F);
    auto eskf = std::make_shared<AttitudeErrorStateKalmanFilter>(intake.listeners(), geo);
    // A flat phone, its top to magnetic north: gravity, the field, gravity again initialise the filter.
    const double t = kT0 + 1000.0;
    intake.feed(Common::GRAVITY, t, kFlatGravity);
    // With the phone flat and its top to the north, the field lies along +y and, as it dips into
    // the ground, along -z: about (0, 25.9, -40.4) µT.
    intake.feed(
        Common::MAGNETOMETER, t + 10.0,
        {0.0F, geo.getMagIntensity_uT() * std::cos(1.0F), -geo.getMagIntensity_uT() * std::sin(1.0F)});
    intake.feed(Common::GRAVITY, t + 20.0, kFlatGravity);
    TestSupport::settle(clock);
    // The filter is initialised before the controller starts, so the very first tick has an
    // attitude to record.
    startWith(eskf, nullptr);
    clock.advance(milliseconds(200));
    // The second tick runs with a fake tracker, which has no error-state to record. That leaves
    // two bearing events and one filter event.
    controller->setAttitudeTracker(std::make_shared<FakeAttitudeTracker>());
    TestSupport::settle(clock);
    clock.advance(milliseconds(200));

    RecordCapture capture;
    CppInternalStateManager::getInstance()->setCppInternalStateCallback(&capture);
    CppInternalStateManager::getInstance()->sendPackage();
    CppInternalStateManager::getInstance()->resetForTesting();
    ASSERT_TRUE(capture.record);
    EXPECT_EQ(capture.record->bearingevents_size(), 2);
    ASSERT_EQ(capture.record->eskfevents_size(), 1);
    const auto& event = capture.record->eskfevents(0);
    EXPECT_DOUBLE_EQ(event.unixtime_ms(), capture.record->bearingevents(0).unixtime_ms());
    // No sample has been fed since the recorded tick, so the filter's queries still return the
    // values that tick read and can be compared with the record.
    const std::shared_ptr<const Quaternion<float>> q = eskf->getPhoneQuaternion();
    EXPECT_FLOAT_EQ(event.phonequaternion().w(), q->getW());
    EXPECT_FLOAT_EQ(event.phonequaternion().z(), q->getZ());
    const std::vector<float> plusY = eskf->getPhoneNED_plusY();
    const std::vector<float> minusZ = eskf->getPhoneNED_minusZ();
    EXPECT_EQ(std::vector<float>(event.phonened_plus_y().begin(), event.phonened_plus_y().end()), plusY);
    EXPECT_EQ(std::vector<float>(event.phonened_minus_z().begin(), event.phonened_minus_z().end()), minusZ);
    // The flat phone's top points to magnetic north: the true heading is the declination.
    EXPECT_NEAR(event.phoneheading(), 0.2F, 1e-3F);
    // Both records of the tick must hold the same heading, not two separate readings.
    EXPECT_FLOAT_EQ(event.phoneheading(), capture.record->bearingevents(0).heading().heading());
    EXPECT_FLOAT_EQ(event.prevmagdip(), eskf->getPrevMagDip());
    EXPECT_FLOAT_EQ(event.prevmagintensity(), eskf->getPrevMagIntensity());
    EXPECT_EQ(event.prevrerunhistorytime_ms(), 0.0);
    EXPECT_DOUBLE_EQ(event.lastmagheadingupdatetimestamp_ms(), eskf->getLastMagHeadingUpdateTimestamp_ms());
    EXPECT_DOUBLE_EQ(event.prevmagdisturbancetime_ms(), eskf->getLastMagneticDisturbanceTimestamp_ms());
}

TEST_F(HeadingTrackingControllerTest, AHeadingThatIsNotANumberIsNeitherPublishedNorPutOnSteps) {
    auto tracker = std::make_shared<FakeAttitudeTracker>();
    tracker->set(0.75F, kPi / 4.0F);
    EstimateRecorder listener;
    startWith(tracker, &listener);
    clock.advance(milliseconds(200));
    // One value is bad in each pair: a NaN heading with a usable deviation, then a usable heading
    // with an infinite deviation. Either alone must be enough to drop the tick.
    for (const auto& [heading, deviation] :
         {std::pair{std::nanf(""), kPi / 4.0F}, std::pair{0.1F, std::numeric_limits<float>::infinity()}}) {
        tracker->set(heading, deviation);
        clock.advance(milliseconds(200));
    }
    EXPECT_EQ(listener.received().size(), 1U);
    const std::shared_ptr<Step> filled = step();
    // The step falls back on the last good tick, both for the heading and for the accuracy; the
    // deviation π/4 of that tick reads as high confidence.
    EXPECT_FLOAT_EQ(filled->eskfHeading->getHeading(), 0.75F);
    EXPECT_EQ(filled->eskfHeading->getAccuracy(), CONFIDENCE_HIGH);
}

TEST_F(HeadingTrackingControllerTest, EachStepCarriesTheTurnSinceThePreviousStep) {
    struct Case {
        const char* name;
        float clockwiseTurn;
        float deltaGyro;
    };
    // The turn on a step is wrapped to the shorter way round: three quarters clockwise is 4.712
    // rad, and 4.712 - 6.283 = -1.571, the same as a quarter turn counter-clockwise.
    const std::vector<Case> cases = {
        {"quarter turn clockwise", kPi / 2.0F, kPi / 2.0F},
        {"three quarters clockwise", 1.5F * kPi, -kPi / 2.0F},
        {"quarter turn counter-clockwise", -kPi / 2.0F, -kPi / 2.0F},
        {"standing still", 0.0F, 0.0F},
    };
    // No filter is needed here, since the turn comes from the gyroscope and gravity alone.
    startWith(nullptr, nullptr);
    double time = kT0 + 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        intake.feed(Common::GRAVITY, time, kFlatGravity);
        // This step sets the reference for the next one. Nothing has turned since the previous
        // step, so it reads about zero, as does the very first step, which has no predecessor.
        EXPECT_NEAR(step()->deltaGyro, 0.0F, 0.01F);
        // The extra 500 ms keeps sample times rising from case to case: a turn from T+10 to T+1010
        // puts the next case at T+1510.
        time = turn(time + 10.0, c.clockwiseTurn) + 500.0;
        EXPECT_NEAR(step()->deltaGyro, c.deltaGyro, 0.05F);
    }
}

TEST_F(HeadingTrackingControllerTest, AStepBeforeAnyGravityGetsOnlyTheFilterHeading) {
    startWith(nullptr, nullptr);
    for (int k = 0; k <= 100; ++k)
        intake.feed(Common::GYROSCOPE, kT0 + 1000.0 + 10.0 * k, {0.0F, 0.0F, -1.0F});
    // One second at 1 rad/s was fed, but without gravity there is no axis to measure the turn
    // about. The preset 0.3 must therefore survive instead of being overwritten with a turn or a
    // zero.
    const std::shared_ptr<Step> filled = step(0.3F);
    EXPECT_NE(filled->eskfHeading, nullptr);
    EXPECT_EQ(filled->deltaGyro, 0.3F);
    EXPECT_EQ(filled->gyroHeading, 0.0F);
    // A null step must be tolerated; the check is simply that the call returns.
    controller->onPopulateStepDataEvent(nullptr);
}

// A generated walk with four right-angle turns (one left, three right) through the real intake: the
// steps' deltaGyro add up to the walker's change of heading at every step, within 10 degrees.
TEST_F(HeadingTrackingControllerTest, StepTurnsOfAGeneratedWalkAddUpToTheWalkersTurns) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    constexpr int kFloor = TestSupport::StandardVenue::kB1Floor0;
    TestSupport::Route route;
    // The legs run along +x, +y, +x, -y and -x: one left turn and three right ones. With clockwise
    // positive that makes -π/2 + 3 · π/2 = π, the total expected at the end.
    route.waypoints = {{12, 25, kFloor}, {40, 25, kFloor}, {40, 36, kFloor},
                       {46, 36, kFloor}, {46, 30, kFloor}, {34, 30, kFloor}};
    const TestSupport::SyntheticWalk walk = TestSupport::SyntheticWalk::generate(*venue, route, 7);
    startWith(nullptr, nullptr);

    // Kept across steps, so each sensor record is fed once and in time order.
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
        // One radian separates a right-angle turn, 1.571 rad, from the small heading changes
        // between ordinary steps. The count of four confirms that the walk really contains the
        // turns under test.
        if (std::abs(change) > 1.0F) ++turnsSeen;
        previousHeading = heading;
        walked += change;
        // The first step has no earlier step to measure from, so its turn is left out; its change
        // in the walker's heading is zero as well, which keeps both sums aligned.
        if (stepTime != walk.stepTimes_ms.front()) summed += filled->deltaGyro;
        // Checked at every step and not only at the end, so that errors which cancel out over the
        // walk are still caught.
        ASSERT_NEAR(summed, walked, 10.0F * kPi / 180.0F) << "step at " << stepTime;
    }
    EXPECT_EQ(turnsSeen, 4);
    EXPECT_NEAR(walked, kPi, 1e-3F);
}

// What the controller put on a step.
struct StepHeadings {
    float heading;
    Confidence accuracy;
    float deltaGyro;
};

// Feeds `walk` through the real intake into a real attitude filter and a started controller, and fills
// each step once the samples up to `lag_ms` past its time have been processed and the ticks up to then
// have fired: the step detector's queue running its samples that much after the heading's queues.
std::vector<StepHeadings> fillStepsLagging(const TestSupport::SyntheticWalk& walk, double lag_ms) {
    // Each call builds its own clock, intake, filter and controller, so runs with different lags
    // start from the same state and can be compared with each other.
    ManualClock clock(walk.startTime_ms);
    SensorIntake intake(clock);
    auto filter = std::make_shared<AttitudeErrorStateKalmanFilter>(
        intake.listeners(), GeoMagneticInfo(0.0, 60.0F * kPi / 180.0F, 2.0F * kPi / 180.0F, 48.0F));
    HeadingTrackingController controller(intake.listeners());
    controller.setAttitudeTracker(filter);
    controller.startProcessing();
    TestSupport::settle(clock);
    std::vector<StepHeadings> filled;
    size_t next = 0;
    for (const double stepTime : walk.stepTimes_ms) {
        // With a lag of 140 ms, a step at time t is filled after the samples up to t+140 have been
        // fed. Those beyond t must not affect its headings.
        for (; next < walk.sensors.size() && walk.sensors[next].time_ms <= stepTime + lag_ms; ++next) {
            const TestSupport::SensorRecord& r = walk.sensors[next];
            intake.feed(r.type, r.time_ms, r.values);
        }
        // Feeding alone need not bring the clock to the fill time, so it is moved there to fire
        // the ticks due by then.
        TestSupport::advanceTo(clock, stepTime + lag_ms);
        auto step = std::make_shared<Step>();
        // The step's own time tells the controller which moment to answer for; without it a late
        // fill could not be told from one on time.
        step->unixTime_ms = stepTime;
        controller.onPopulateStepDataEvent(step);
        filled.push_back(
            {step->eskfHeading->getHeading(), step->eskfHeading->getAccuracy(), step->deltaGyro});
    }
    return filled;
}

// A walk of four right-angle turns: every step gets the same heading, accuracy and turn whether it is
// filled at its time or up to a tick later, when the filter and the gyro have taken samples of the turn
// after it and a later tick has fired.
TEST(HeadingTrackingStepTimeTest, AStepsHeadingsComeFromTheSamplesUpToItsTimeHoweverLateItIsFilled) {
    // This test does not use the fixture, so it has to reset the parameters itself.
    AlgorithmParams::resetForTesting();
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    constexpr int kFloor = TestSupport::StandardVenue::kB1Floor0;
    TestSupport::Route route;
    route.waypoints = {{12, 25, kFloor, 3.0}, {26, 25, kFloor}, {26, 31, kFloor},
                       {32, 31, kFloor},      {32, 28, kFloor}, {26, 28, kFloor}};
    TestSupport::WalkOptions options;
    options.barometerRate_hz = 0.0;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    const TestSupport::SyntheticWalk walk = TestSupport::SyntheticWalk::generate(*venue, route, 7, options);

    const std::vector<StepHeadings> onTime = fillStepsLagging(walk, 0.0);
    ASSERT_EQ(onTime.size(), walk.stepTimes_ms.size());
    // The steps' turns add up to the walker's half turn.
    float turned = 0.0F;
    // Starts at the second step, because the first has no previous step to turn from.
    for (size_t i = 1; i < onTime.size(); ++i) turned += onTime[i].deltaGyro;
    EXPECT_NEAR(turned, kPi, 10.0F * kPi / 180.0F);
    // All lags stay below the 200 ms period, so at most one tick falls between a step's time and
    // its filling.
    for (const double lag_ms : {60.0, 140.0, 190.0}) {
        SCOPED_TRACE("filled " + std::to_string(lag_ms) + " ms late");
        const std::vector<StepHeadings> late = fillStepsLagging(walk, lag_ms);
        ASSERT_EQ(late.size(), onTime.size());
        for (size_t i = 0; i < late.size(); ++i) {
            // Compared exactly, with no tolerance: the late run must use the very same samples and
            // tick as the run on time, so even a small difference means that later data leaked in.
            EXPECT_EQ(late[i].heading, onTime[i].heading) << "step " << i;
            EXPECT_EQ(late[i].accuracy, onTime[i].accuracy) << "step " << i;
            EXPECT_EQ(late[i].deltaGyro, onTime[i].deltaGyro) << "step " << i;
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
