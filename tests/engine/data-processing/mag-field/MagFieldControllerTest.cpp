#include "engine/data-processing/mag-field/MagFieldController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/mag-field/IMagneticDataReadyListener.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HeadingMagTestSupport.h"

namespace VelnoraCpp {
namespace {

using MagneticParams = AlgorithmParams::MagneticProcessingParams;
using TestSupport::SensorIntake;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kT0 = TestSupport::kManualStartUnix_ms;
// The field of the tests: 48 µT dipping 60 degrees.
constexpr float kHorizontal_uT = 24.0F;
constexpr float kDown_uT = 41.569219F;
const std::vector<float> kFlatGravity = {0.0F, 0.0F, 9.81F};

// The magnetometer of a phone lying flat with its top `heading` clockwise from magnetic north.
std::vector<float> flatField(float heading) {
    return {-kHorizontal_uT * std::sin(heading), kHorizontal_uT * std::cos(heading), -kDown_uT};
}

// Keeps every batch.
class BatchRecorder : public IMagneticDataReadyListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onMagneticDataReady(std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) override {
        MutexLock lock(mutex_);
        batches_.push_back(std::move(data));
    }
    void clear() {
        MutexLock lock(mutex_);
        batches_.clear();
    }
    std::vector<std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>>> batches() const {
        MutexLock lock(mutex_);
        return batches_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>>> batches_ VL_GUARDED_BY(mutex_);
};

class MagFieldControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        controller.reset();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    // A started controller with the recorder as its listener; the parameters in force are taken now.
    void start() {
        controller = std::make_unique<MagFieldController>(intake.listeners());
        controller->setOnMagFieldDataReadyListener(&recorder);
        controller->startProcessing();
        TestSupport::settle(clock);
        intake.feed(Common::GRAVITY, time_ms, kFlatGravity);
    }
    // `samples` magnetometer samples 20 ms apart, then a step summarised from them.
    std::shared_ptr<Step> walkStep(int samples, float heading = 0.0F) {
        for (int i = 0; i < samples; ++i) {
            time_ms += 20.0;
            intake.feed(Common::MAGNETOMETER, time_ms, flatField(heading));
        }
        auto step = std::make_shared<Step>();
        controller->onPopulateStepDataEvent(step);
        return step;
    }
    // The 1-based numbers of the steps, among `count` more, after which a batch had arrived.
    std::vector<int> stepsWithBatches(int count, int samplesPerStep = 2) {
        std::vector<int> steps;
        size_t seen = recorder.batches().size();
        for (int i = 1; i <= count; ++i) {
            walkStep(samplesPerStep);
            const size_t now = recorder.batches().size();
            if (now > seen) steps.push_back(i);
            seen = now;
        }
        return steps;
    }

    ManualClock clock{kT0};
    SensorIntake intake{clock};
    BatchRecorder recorder;
    std::unique_ptr<MagFieldController> controller;
    double time_ms = kT0 + 1000.0;
};

TEST_F(MagFieldControllerTest, BatchesLeaveOnTheirScheduleHoldingTheNewestSummariesOldestFirst) {
    struct Case {
        const char* name;
        int history;
        int stepFrequency;
        bool partial;
        bool magField;
        std::vector<int> batchSteps;
        std::vector<size_t> batchSizes;
    };
    const std::vector<Case> cases = {
        {"defaults", 30, 10, false, true, {31, 41, 51}, {30, 30, 30}},
        {"partial history", 30, 10, true, true, {11, 21, 31, 41, 51}, {11, 21, 30, 30, 30}},
        {"matching off", 30, 10, false, false, {}, {}},
        // Guards for values from building parameters: no frequency gives no batch; no history counts as 1.
        {"step frequency 0", 30, 0, false, true, {}, {}},
        {"negative step frequency", 30, -3, false, true, {}, {}},
        {"history 0", 0, 10, false, true, {11, 21, 31, 41, 51}, {1, 1, 1, 1, 1}},
        {"negative history", -5, 25, false, true, {26, 51}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::resetForTesting();
        MagneticParams::history = c.history;
        MagneticParams::step_frequency = c.stepFrequency;
        MagneticParams::allow_partial_history = c.partial;
        AlgorithmParams::run_mag_field = c.magField;
        recorder.clear();
        start();
        EXPECT_EQ(stepsWithBatches(55), c.batchSteps);
        const auto batches = recorder.batches();
        ASSERT_EQ(batches.size(), c.batchSizes.size());
        for (size_t i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batches[i]->size(), c.batchSizes[i]);
            for (size_t k = 1; k < batches[i]->size(); ++k) {
                EXPECT_LT((*batches[i])[k - 1]->meanTime_ms, (*batches[i])[k]->meanTime_ms);
            }
        }
        // The last entry of a batch is the summary of the step that sent it.
        if (!batches.empty()) {
            walkStep(0);
            EXPECT_EQ(batches.back()->back()->numSamples, 2);
        }
    }
}

TEST_F(MagFieldControllerTest, AFloorChangeRestartsTheHistory) {
    Current::floor_id = 2;
    start();
    EXPECT_EQ(stepsWithBatches(35), std::vector<int>({31}));
    Current::floor_id = 3;
    const double changed_ms = time_ms;
    // The first step on floor 3 is summary 1 of the new history: the next batch leaves at its 31st step.
    EXPECT_EQ(stepsWithBatches(45), std::vector<int>({31, 41}));
    const auto batches = recorder.batches();
    ASSERT_EQ(batches.size(), 3U);
    ASSERT_EQ(batches[1]->size(), 30U);
    EXPECT_GT(batches[1]->front()->meanTime_ms, changed_ms);
}

TEST_F(MagFieldControllerTest, FloorsAtOrBelowZeroNeverRestartTheHistory) {
    for (const int floor : {0, -1}) {
        SCOPED_TRACE(floor);
        Current::floor_id = floor;
        start();
        stepsWithBatches(25);
        Current::floor_id = 7;
        // Summaries 26 to 40: the count went on, so the batch leaves at summary 31.
        EXPECT_EQ(stepsWithBatches(15), std::vector<int>({6}));
        recorder.clear();
    }
}

TEST_F(MagFieldControllerTest, AStepSummarisesTheNewestSamplesSinceThePreviousStep) {
    struct Case {
        const char* name;
        int samples;
        int numSamples;
        float timeSpan_ms;
    };
    const std::vector<Case> cases = {
        {"one sample", 1, 1, 0.0F},
        {"ten samples", 10, 10, 180.0F},
        {"more than the buffers hold", 400, 300, 299 * 20.0F},
    };
    start();
    const float magnitude = std::hypot(kHorizontal_uT, kDown_uT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double first_ms = time_ms + 20.0 * (c.samples - c.numSamples + 1);
        const std::shared_ptr<Step> step = walkStep(c.samples, 0.5F);
        ASSERT_NE(step->magneticData, nullptr);
        const MagneticData& data = *step->magneticData;
        EXPECT_EQ(data.numSamples, c.numSamples);
        EXPECT_FLOAT_EQ(data.timeSpan_ms, c.timeSpan_ms);
        EXPECT_NEAR(data.magnitudeMean, magnitude, 1e-3F);
        EXPECT_NEAR(data.magnitudeStd, 0.0F, 1e-3F);
        // Gravity points up and the field dips 60 degrees below the horizontal.
        EXPECT_NEAR(data.dip, -kPi / 3.0F, 1e-4F);
        EXPECT_DOUBLE_EQ(data.meanTime_ms, first_ms + 20.0 * (c.numSamples - 1) / 2.0);
        ASSERT_NE(step->magneticHeading, nullptr);
        EXPECT_NEAR(step->magneticHeading->getHeading(), 0.5F, 1e-4F);
        ASSERT_TRUE(step->magneticHeading->getHeadingStd().has_value());
        EXPECT_NEAR(*step->magneticHeading->getHeadingStd(), 0.0F, 1e-3F);
    }
    // Nothing since the previous step: no summary.
    const std::shared_ptr<Step> empty = walkStep(0);
    EXPECT_EQ(empty->magneticData, nullptr);
    EXPECT_EQ(empty->magneticHeading, nullptr);
}

// A step with a time is summarised from the samples up to that time, however many more the controller
// has taken when the step is filled (its queue runs ahead of the step detector's); the later ones go to
// the next step.
TEST_F(MagFieldControllerTest, AStepWithATimeLeavesTheLaterSamplesToTheNextStep) {
    start();
    const auto feedSamples = [this](int count, float heading) {
        for (int i = 0; i < count; ++i) {
            time_ms += 20.0;
            intake.feed(Common::MAGNETOMETER, time_ms, flatField(heading));
        }
    };
    const auto fill = [this](double stepTime_ms) {
        auto step = std::make_shared<Step>();
        step->unixTime_ms = stepTime_ms;
        controller->onPopulateStepDataEvent(step);
        return step;
    };
    feedSamples(10, 0.5F);
    const double firstStep_ms = time_ms;
    feedSamples(5, 1.0F);
    const std::shared_ptr<Step> first = fill(firstStep_ms);
    ASSERT_NE(first->magneticData, nullptr);
    EXPECT_EQ(first->magneticData->numSamples, 10);
    EXPECT_NEAR(first->magneticHeading->getHeading(), 0.5F, 1e-4F);
    const std::shared_ptr<Step> second = fill(time_ms);
    ASSERT_NE(second->magneticData, nullptr);
    EXPECT_EQ(second->magneticData->numSamples, 5);
    EXPECT_NEAR(second->magneticHeading->getHeading(), 1.0F, 1e-4F);
}

TEST_F(MagFieldControllerTest, TheStepHeadingTurnsMagneticIntoTrueNorth) {
    start();
    controller->setGeoMagneticInfo(GeoMagneticInfo(0.9, kPi / 3.0F, 0.2F, 48.0F));
    EXPECT_NEAR(walkStep(5, 1.0F)->magneticHeading->getHeading(), 1.2F, 1e-4F);
    // A declination that is not a number is taken as 0.
    controller->setGeoMagneticInfo(GeoMagneticInfo(0.9, kPi / 3.0F, kNaN, 48.0F));
    EXPECT_NEAR(walkStep(5, 1.0F)->magneticHeading->getHeading(), 1.0F, 1e-4F);
}

// Samples handed straight to the controller, as a fuzzer would: none of them may reach a summary.
TEST_F(MagFieldControllerTest, SamplesWithoutADirectionNeverReachTheSummary) {
    start();
    const double t = time_ms + 20.0;
    const std::vector<SensorData> bad = {
        SensorIntake::sample(Common::MAGNETOMETER, t, {kNaN, 1.0F, 1.0F}),
        SensorIntake::sample(Common::MAGNETOMETER, t, {0.0F, 0.0F, 0.0F}),
        SensorIntake::sample(Common::MAGNETOMETER, t, {1.0F, 2.0F}),
        // Parallel to gravity: no horizontal part, no heading.
        SensorIntake::sample(Common::MAGNETOMETER, t, {0.0F, 0.0F, -40.0F}),
        SensorIntake::sample(Common::MAGNETOMETER, std::numeric_limits<double>::infinity(), flatField(0.0F)),
        SensorIntake::sample(Common::GRAVITY, t, {0.0F, 0.0F, 0.0F}),
        SensorIntake::sample(Common::GRAVITY, t, {0.0F, kNaN, 9.81F}),
    };
    for (const SensorData& sample : bad) intake.inject(sample);
    EXPECT_EQ(walkStep(0)->magneticData, nullptr);
    for (const SensorData& sample : bad) intake.inject(sample);
    const std::shared_ptr<Step> step = walkStep(3, 2.0F);
    ASSERT_NE(step->magneticData, nullptr);
    EXPECT_EQ(step->magneticData->numSamples, 3);
    EXPECT_TRUE(std::isfinite(step->magneticData->dip));
    EXPECT_NEAR(step->magneticHeading->getHeading(), 2.0F, 1e-4F);
}

TEST(MagFieldControllerHeadingTest, HeadingOfOneSamplePair) {
    struct Case {
        const char* name;
        std::vector<float> mag;
        std::vector<float> gravity;
        float declination;
        double heading;
    };
    const std::vector<Case> cases = {
        {"flat, top to magnetic north", flatField(0.0F), kFlatGravity, 0.0F, 0.0},
        {"flat, top to the east", flatField(kPi / 2.0F), kFlatGravity, 0.0F, kPi / 2.0},
        {"flat, top to the south-west", flatField(-3.0F * kPi / 4.0F), kFlatGravity, 0.0F, -3.0 * kPi / 4.0},
        {"flat, declination east", flatField(0.3F), kFlatGravity, 0.1F, 0.4},
        // Held upright in front of the user, its back to magnetic north: the back's heading counts.
        {"upright, back to the north", {0.0F, -kDown_uT, -kHorizontal_uT}, {0.0F, 9.81F, 0.0F}, 0.0F, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double heading = MagFieldController::getMagneticHeading(
            SensorIntake::sample(Common::MAGNETOMETER, 0.0, c.mag),
            SensorIntake::sample(Common::GRAVITY, 0.0, c.gravity), c.declination);
        EXPECT_NEAR(AngleCalc::modNegPi2Pi(heading - c.heading), 0.0, 1e-4);
    }
    for (const std::vector<float>& degenerate :
         {std::vector<float>{0.0F, 0.0F, 0.0F}, std::vector<float>{0.0F, 0.0F, -30.0F}}) {
        EXPECT_TRUE(std::isnan(MagFieldController::getMagneticHeading(
            SensorIntake::sample(Common::MAGNETOMETER, 0.0, degenerate),
            SensorIntake::sample(Common::GRAVITY, 0.0, kFlatGravity), 0.0F)));
    }
}

}  // namespace
}  // namespace VelnoraCpp
