// The barometer horizontal delta-height detector on height profiles turned into pressures: which rises and
// falls it reports, when, and what it leaves alone.

#include "engine/data-processing/dead-reckoning/delta_height/BarometerHorizontalDeltaHeightDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "tests/support/BaroTestSupport.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BarometerChangeRecorder;

constexpr double kStart_ms = TestSupport::kManualStartUnix_ms;
constexpr double kPeriod_ms = 100.0;

// The pressure at which the barometric formula gives `height_m`.
float pressureAt(double height_m) {
    return static_cast<float>(1013.25 * std::pow(1.0 - height_m / 44330.0, 1.0 / 0.19029495));
}

// Heights at 10 Hz: each stretch changes the height evenly by `change_m` over `samples` samples. Heights
// alternate by 1 mm on top, so that no two consecutive pressures are equal (an equal one is skipped).
std::vector<double> profile(const std::vector<std::pair<int, double>>& stretches) {
    std::vector<double> heights;
    double height = 0.0;
    for (const auto& [samples, change_m] : stretches) {
        for (int i = 0; i < samples; ++i) {
            height += change_m / samples;
            heights.push_back(height + (heights.size() % 2 == 0 ? 0.0 : 0.001));
        }
    }
    return heights;
}

class Feeder {
  public:
    explicit Feeder(BarometerHorizontalDeltaHeightDetector& detector) : detector_(detector) {}
    // One sample per height, 100 ms apart, continuing from the previous call; then waits for the detector.
    void feed(const std::vector<double>& heights) {
        for (const double height : heights) sample(pressureAt(height));
        EngineClock::waitUntilIdle();
    }
    void sample(float pressure) {
        detector_.onRawSensorData(TestSupport::barometerSample(kStart_ms + kPeriod_ms * next_++, pressure));
    }
    double timeOf(int index) const { return kStart_ms + kPeriod_ms * index; }

  private:
    BarometerHorizontalDeltaHeightDetector& detector_;
    int next_ = 0;
};

TEST(BarometerHorizontalDeltaHeightDetectorTest,
     ARiseIsReportedOnlyWhenTheDirectionWindowGainsMoreThanSixtyCentimetres) {
    // 30 flat samples, a steady change over 60 samples, 40 flat samples. The 20-sample direction window of
    // a steady change spans 19 sample steps of it.
    struct Case {
        const char* name;
        double windowChange_m;
        size_t reports;
        BarometerChange::ChangeDirection direction;
    };
    const Case cases[] = {
        {"rise of 0.59 m per window", 0.59, 0, BarometerChange::UP},
        {"rise of 0.61 m per window", 0.61, 1, BarometerChange::UP},
        {"fall of 0.61 m per window", -0.61, 1, BarometerChange::DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarometerChangeRecorder recorder;
        BarometerHorizontalDeltaHeightDetector detector(nullptr);
        detector.setOnPossibleDeltaHeightEventListener(&recorder);
        Feeder feeder(detector);
        const double total = c.windowChange_m / 19.0 * 60.0;
        feeder.feed(profile({{30, 0.0}, {60, total}, {40, 0.0}}));
        const auto changes = recorder.changes();
        ASSERT_EQ(changes.size(), c.reports);
        if (c.reports == 0) continue;
        EXPECT_EQ(changes[0]->getDirection(), c.direction);
        // The change's samples cover most of it: detection starts with the whole window, and ends once the
        // window no longer gains 0.6 m.
        EXPECT_GT(changes[0]->getDeltaHeight(), 0.85 * std::abs(total));
        EXPECT_LE(changes[0]->getDeltaHeight(), std::abs(total) + 0.01);
        // The middle point lies near the middle of the change (samples 30 to 90), the smoothing lag aside.
        EXPECT_NEAR(changes[0]->getTimestampAtMiddlePoint(), feeder.timeOf(60), 1000.0);
        EXPECT_GT(changes[0]->getDuration(), 50 * kPeriod_ms);
    }
}

TEST(BarometerHorizontalDeltaHeightDetectorTest,
     AChangeIsReportedOnceAtTheEndOfItsPauseAndRepeatsDoNotCount) {
    // A rise of about 2 m, then flat samples one at a time: the report comes after a fixed number of
    // accepted flat samples; pressures repeating the previous one exactly are skipped and do not count.
    int reportedAfter[2] = {0, 0};
    for (const bool withRepeats : {false, true}) {
        SCOPED_TRACE(withRepeats ? "with repeats" : "without repeats");
        BarometerChangeRecorder recorder;
        BarometerHorizontalDeltaHeightDetector detector(nullptr);
        detector.setOnPossibleDeltaHeightEventListener(&recorder);
        Feeder feeder(detector);
        feeder.feed(profile({{30, 0.0}, {60, 2.0}}));
        ASSERT_TRUE(recorder.changes().empty());
        const std::vector<double> flat = profile({{60, 0.0}});
        for (size_t i = 0; i < flat.size(); ++i) {
            const float pressure = pressureAt(2.0 + flat[i]);
            feeder.sample(pressure);
            if (withRepeats) {
                for (int k = 0; k < 5; ++k) feeder.sample(pressure);
            }
            EngineClock::waitUntilIdle();
            if (reportedAfter[withRepeats] == 0 && !recorder.changes().empty()) {
                reportedAfter[withRepeats] = static_cast<int>(i) + 1;
            }
        }
        EXPECT_EQ(recorder.changes().size(), 1u);
        EXPECT_EQ(recorder.changes()[0]->getDirection(), BarometerChange::UP);
    }
    // Eleven accepted samples at least: the one that ends the detection and ten of countdown.
    EXPECT_GE(reportedAfter[0], 11);
    EXPECT_EQ(reportedAfter[1], reportedAfter[0]);
}

TEST(BarometerHorizontalDeltaHeightDetectorTest, ARiseTurnedAtOnceIntoAFallIsNotReportedAsARise) {
    // 3 m up over 3 s and straight back down: the rise ends without a pause, so only the fall, which
    // settles, is reported.
    BarometerChangeRecorder recorder;
    BarometerHorizontalDeltaHeightDetector detector(nullptr);
    detector.setOnPossibleDeltaHeightEventListener(&recorder);
    Feeder feeder(detector);
    feeder.feed(profile({{30, 0.0}, {30, 3.0}, {30, -3.0}, {40, 0.0}}));
    ASSERT_EQ(recorder.changes().size(), 1u);
    EXPECT_EQ(recorder.changes()[0]->getDirection(), BarometerChange::DOWN);
}

TEST(BarometerHorizontalDeltaHeightDetectorTest,
     NothingIsReportedWithoutAListenerAndAfterwardsOnlyNewChanges) {
    BarometerChangeRecorder recorder;
    BarometerHorizontalDeltaHeightDetector detector(nullptr);
    Feeder feeder(detector);
    feeder.feed(profile({{30, 0.0}, {60, 2.0}, {40, 0.0}}));
    detector.setOnPossibleDeltaHeightEventListener(&recorder);
    detector.reset();
    feeder.feed(profile({{30, 0.0}}));
    EXPECT_TRUE(recorder.changes().empty());
    // After the reset the smoothing window is complete again with the first sample.
    std::vector<double> fall = profile({{60, -3.0}, {40, 0.0}});
    for (double& height : fall) height += 2.0;
    feeder.feed(fall);
    ASSERT_EQ(recorder.changes().size(), 1u);
    EXPECT_EQ(recorder.changes()[0]->getDirection(), BarometerChange::DOWN);
    EXPECT_GT(recorder.changes()[0]->getDeltaHeight(), 0.85 * 3.0);
    EXPECT_LE(recorder.changes()[0]->getDeltaHeight(), 3.01);
}

TEST(BarometerHorizontalDeltaHeightDetectorTest, BadSamplesAndOtherSensorsChangeNothing) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const std::vector<double> heights = profile({{30, 0.0}, {60, 2.0}, {40, 0.0}});
    BarometerChangeRecorder clean;
    BarometerChangeRecorder dirty;
    for (BarometerChangeRecorder* recorder : {&clean, &dirty}) {
        BarometerHorizontalDeltaHeightDetector detector(nullptr);
        detector.setOnPossibleDeltaHeightEventListener(recorder);
        Feeder feeder(detector);
        for (size_t i = 0; i < heights.size(); ++i) {
            feeder.sample(pressureAt(heights[i]));
            if (recorder != &dirty || i % 7 != 0) continue;
            for (const float bad : {kNaN, kInf, -kInf, 0.0F, -5.0F}) {
                detector.onRawSensorData(TestSupport::barometerSample(feeder.timeOf(0), bad));
            }
            detector.onRawSensorData(SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, 0.0, kStart_ms,
                                                {0.0F, 0.0F, 9.81F}, 3));
            detector.onRawSensorData(
                SensorData(Common::DEVICE_ANDROID, Common::BAROMETER, 0.0, kStart_ms, {}, 3));
        }
        EngineClock::waitUntilIdle();
    }
    ASSERT_EQ(clean.changes().size(), 1u);
    ASSERT_EQ(dirty.changes().size(), 1u);
    EXPECT_EQ(dirty.changes()[0]->getDeltaHeight(), clean.changes()[0]->getDeltaHeight());
    EXPECT_EQ(dirty.changes()[0]->getTimestampAtMiddlePoint(),
              clean.changes()[0]->getTimestampAtMiddlePoint());
}

}  // namespace
}  // namespace VelnoraCpp
