#include "engine/data-sources/sensors/SensorDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/LogText.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using TestSupport::countOf;

// Keeps every sample it receives.
class RecordingSensorListener : public IRawSensorListener {
  public:
    explicit RecordingSensorListener(std::string tag = "Recorder:") : tag_(std::move(tag)) {}

    void onRawSensorData(const SensorData& sample) override {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.push_back(sample);
    }
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return tag_; }

    void setBeingDestroyed() { beingDestroyed_.store(true); }
    std::vector<SensorData> samples() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_;
    }
    size_t count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_.size();
    }
    size_t countOf(Common::SensorType type) const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t count = 0;
        for (const SensorData& sample : samples_) count += sample.getSensorType() == type ? 1 : 0;
        return count;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.clear();
    }

  private:
    const std::string tag_;
    std::atomic<bool> beingDestroyed_{false};
    mutable std::mutex mutex_;
    std::vector<SensorData> samples_;
};

// Keeps every rate report, in order.
class RecordingRateListener : public ISensorSamplingFreqListener {
  public:
    struct Report {
        Common::SensorType type;
        float rate;
    };

    void onSensorSamplingFreqChange(Common::SensorType type, float rate) override {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({type, rate});
    }
    bool isBeingDestroyed() const override { return false; }

    std::vector<Report> reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }
    // The rates reported for `type`, in order.
    std::vector<float> ratesOf(Common::SensorType type) const {
        std::vector<float> rates;
        for (const Report& report : reports()) {
            if (report.type == type) rates.push_back(report.rate);
        }
        return rates;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// A sample received now, as the facade builds it on an Android phone.
SensorData sampleNow(Common::SensorType type, std::vector<float> values, int32_t accuracy = 3) {
    const double now = TimeHelper::unixTime_ms();
    return SensorData(Common::DEVICE_ANDROID, type, now * 1.0e6, now, std::move(values), accuracy);
}

SensorDataListeningState stateFor(IRawSensorListener* listener,
                                  std::initializer_list<Common::SensorType> types) {
    SensorDataListeningState state(listener);
    for (const Common::SensorType type : types) state.addSensorType(type);
    return state;
}

// The manager on a manual clock. Rates are set so that the accelerometer and gyroscope want a 10 ms
// period, the magnetometer and gravity 20 ms and the barometer 100 ms.
class SensorDataManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::device_type = Common::DEVICE_ANDROID;
        AlgorithmParams::SAMPLING_FREQ_BUFFER_PERCENT.store(0.0f);
        manager_ = std::make_unique<SensorDataManager>(&bridge_);
    }
    void TearDown() override {
        manager_.reset();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    // A new manager, as after a restart of the engine.
    void renewManager() {
        manager_.reset();
        manager_ = std::make_unique<SensorDataManager>(&bridge_);
    }
    void feed(Common::SensorType type, std::vector<float> values) {
        manager_->addSensorData(sampleNow(type, std::move(values)));
    }
    // `count` samples of `type` now (every one passes with useTrueSamplingFreqs on).
    void feedMany(Common::SensorType type, int count) {
        for (int i = 0; i < count; ++i) feed(type, {0.1f, 0.2f, 9.8f});
    }
    // Lets time pass and everything that falls due run: timers and the smoothing tasks.
    void pass(std::chrono::milliseconds length) { clock_.advance(length); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    TestSupport::DataSourceBridgeRecorder bridge_;
    RecordingSensorListener raw_{"Raw:"};
    RecordingSensorListener smooth_{"Smooth:"};
    RecordingRateListener rates_;
    std::unique_ptr<SensorDataManager> manager_;
};

TEST_F(SensorDataManagerTest, SamplesBeforeTheFirstStartAreDroppedAndCountedNowhere) {
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::ACCELEROMETER}));
    manager_->registerSensorDataSourceSamplingFreqListeners(&rates_);
    for (int i = 0; i < 5; ++i) {
        feed(Common::ACCELEROMETER, {0, 0, 9.81f});
        pass(20ms);
    }
    EXPECT_EQ(raw_.count(), 0u);
    manager_->startProcessing();
    pass(3000ms);
    EXPECT_EQ(rates_.ratesOf(Common::ACCELEROMETER), std::vector<float>{0.0f});
    // Nothing arrived during the first rate period: the platform is asked to restart its sensors.
    EXPECT_EQ(bridge_.countOf("startSensors"), 1u);
}

TEST_F(SensorDataManagerTest, SamplesWithinTheDesiredPeriodOfTheLastAcceptedOneAreDropped) {
    struct Case {
        const char* name;
        int spacing_ms;
        bool useTrueSamplingFreqs;
        std::vector<int> acceptedAt_ms;
    };
    // The accelerometer's desired period is 10 ms; a sample passes only when strictly more than that has
    // gone by since the last accepted one.
    const Case cases[] = {
        {"5 ms apart: every third", 5, false, {0, 15, 30, 45}},
        {"10 ms apart: exactly one period is too soon", 10, false, {0, 20, 40}},
        {"11 ms apart: every one", 11, false, {0, 11, 22, 33, 44}},
        {"5 ms apart, true sampling rates: every one", 5, true, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::useTrueSamplingFreqs.store(c.useTrueSamplingFreqs);
        renewManager();
        RecordingSensorListener listener;
        manager_->registerSensorDataListener(stateFor(&listener, {Common::ACCELEROMETER}));
        manager_->startProcessing();
        const double start = TimeHelper::unixTime_ms();
        for (int at = 0; at < 50; at += c.spacing_ms) {
            feed(Common::ACCELEROMETER, {0, 0, 9.81f});
            pass(std::chrono::milliseconds(c.spacing_ms));
        }
        std::vector<int> acceptedAt;
        for (const SensorData& sample : listener.samples()) {
            acceptedAt.push_back(static_cast<int>(std::lround(sample.getSystemTime_ms() - start)));
        }
        EXPECT_EQ(acceptedAt, c.acceptedAt_ms);
        manager_->unRegisterSensorDataListener(&listener);
    }
}

// A caller that feeds the manager directly with time stamps of its own: the thinning and the barometer
// check go by the engine clock's time of arrival, whatever the samples say.
TEST_F(SensorDataManagerTest, ThinningAndTheBarometerCheckGoByArrivalNotBySampleTimes) {
    struct Case {
        const char* name;
        // The sample's own system time for the i-th sample.
        double (*stamp)(int i);
    };
    const Case cases[] = {
        {"the sensor's own clock, 5 ms apart", [](int i) { return 1000.0 + 5.0 * i; }},
        {"no time at all", [](int) { return 0.0; }},
        {"one stamp for a whole delivery", [](int) { return 1.7e12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renewManager();
        RecordingSensorListener listener;
        RecordingRateListener rates;
        manager_->registerSensorDataListener(stateFor(&listener, {Common::ACCELEROMETER}));
        manager_->registerSensorDataSourceSamplingFreqListeners(&rates);
        manager_->startProcessing();
        // Accelerometer samples 15 ms apart on the clock; the desired period is 10 ms.
        for (int i = 0; i < 4; ++i) {
            manager_->addSensorData(SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER,
                                               c.stamp(i) * 1e6, c.stamp(i), {0, 0, 9.81f}, 3));
            pass(15ms);
        }
        EXPECT_EQ(listener.count(), 4u);
        // A barometer that delivers only zeros, 200 ms apart on the clock, up to the first rate estimate.
        for (int i = 0; i < 14; ++i) {
            manager_->addSensorData(SensorData(Common::DEVICE_ANDROID, Common::BAROMETER, c.stamp(i) * 1e6,
                                               c.stamp(i), {0.0f}, 3));
            pass(200ms);
        }
        pass(200ms);
        EXPECT_EQ(rates.ratesOf(Common::BAROMETER), std::vector<float>{-1.0f});
        manager_->unRegisterSensorDataListener(&listener);
        manager_->unRegisterSensorDataSourceSamplingFreqListeners(&rates);
    }
}

TEST_F(SensorDataManagerTest, EachKindIsThinnedByItsOwnPeriod) {
    manager_->registerSensorDataListener(
        stateFor(&raw_, {Common::GYROSCOPE, Common::MAGNETOMETER, Common::GRAVITY, Common::BAROMETER}));
    manager_->startProcessing();
    // 100 ms of samples every 5 ms: gyroscope every 15 ms (7), magnetometer and gravity every 25 ms (4),
    // barometer every 105 ms (1).
    for (int at = 0; at < 100; at += 5) {
        feed(Common::GYROSCOPE, {0.1f, 0, 0});
        feed(Common::MAGNETOMETER, {20, 0, 40});
        feed(Common::GRAVITY, {0, 0, 9.81f});
        feed(Common::BAROMETER, {1013});
        pass(5ms);
    }
    EXPECT_EQ(raw_.countOf(Common::GYROSCOPE), 7u);
    EXPECT_EQ(raw_.countOf(Common::MAGNETOMETER), 4u);
    EXPECT_EQ(raw_.countOf(Common::GRAVITY), 4u);
    EXPECT_EQ(raw_.countOf(Common::BAROMETER), 1u);
}

TEST_F(SensorDataManagerTest, RatesAreReportedOnlyWhenTheyMoveByMoreThanTenHertz) {
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    manager_->registerSensorDataSourceSamplingFreqListeners(&rates_);
    manager_->startProcessing();
    EXPECT_FALSE(manager_->getSensorSamplingFreq(Common::ACCELEROMETER).has_value());

    struct Tick {
        const char* name;
        int accelerometerSamples;
        int gyroscopeSamples;
        std::vector<float> accelerometerReports;
        std::vector<float> gyroscopeReports;
    };
    // Rates are averages since the start: counts over 3, 6 and 9 seconds.
    const Tick ticks[] = {
        {"first estimate: 98 Hz", 294, 0, {98.0f}, {0.0f}},
        {"98 to 105 Hz is not worth a report; the gyroscope's 0 to 30 Hz is",
         336,
         180,
         {98.0f},
         {0.0f, 30.0f}},
        {"98 to 120 Hz is; the gyroscope's 30 to 20 Hz (exactly 10) is not",
         450,
         0,
         {98.0f, 120.0f},
         {0.0f, 30.0f}},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.name);
        feedMany(Common::ACCELEROMETER, tick.accelerometerSamples);
        feedMany(Common::GYROSCOPE, tick.gyroscopeSamples);
        pass(3000ms);
        EXPECT_EQ(rates_.ratesOf(Common::ACCELEROMETER), tick.accelerometerReports);
        EXPECT_EQ(rates_.ratesOf(Common::GYROSCOPE), tick.gyroscopeReports);
        EXPECT_EQ(manager_->getSensorSamplingFreq(Common::ACCELEROMETER), tick.accelerometerReports.back());
        EXPECT_EQ(manager_->getSensorSamplingFreq(Common::GYROSCOPE), tick.gyroscopeReports.back());
    }
    // Every kind has its own last reported rate, the smoothed ones included; other types have none.
    for (const Common::SensorType type : {Common::MAGNETOMETER, Common::GRAVITY, Common::BAROMETER,
                                          Common::SMOOTH_ACCELEROMETER, Common::SMOOTH_GRAVITY}) {
        EXPECT_EQ(rates_.ratesOf(type), std::vector<float>{0.0f}) << type;
        EXPECT_EQ(manager_->getSensorSamplingFreq(type), 0.0f) << type;
    }
    for (const int32_t other : {0, 6, 1000, 1002}) {
        EXPECT_FALSE(manager_->getSensorSamplingFreq(static_cast<Common::SensorType>(other)).has_value())
            << other;
    }
}

// Several threads feeding one sensor at once: every accepted sample is counted once, and a start while
// processing makes the next estimate count only the samples that came after it.
TEST_F(SensorDataManagerTest, SamplesFedFromSeveralThreadsAreEachCountedAndARestartCountsAfresh) {
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::ACCELEROMETER}));
    manager_->registerSensorDataSourceSamplingFreqListeners(&rates_);
    manager_->startProcessing();
    constexpr int kFeeders = 4;
    constexpr int kPerFeeder = 3000;
    {
        std::vector<std::unique_ptr<TestSupport::Background>> feeders;
        for (int i = 0; i < kFeeders; ++i) {
            feeders.push_back(std::make_unique<TestSupport::Background>(
                [this] { feedMany(Common::ACCELEROMETER, kPerFeeder); }));
        }
        for (const auto& feeder : feeders) ASSERT_TRUE(feeder->join());
    }
    EXPECT_EQ(raw_.count(), static_cast<size_t>(kFeeders * kPerFeeder));
    pass(3000ms);
    // 12,000 samples in 3 s.
    EXPECT_EQ(rates_.ratesOf(Common::ACCELEROMETER), std::vector<float>{4000.0f});

    manager_->startProcessing();
    feedMany(Common::ACCELEROMETER, 30);
    pass(3000ms);
    EXPECT_EQ(rates_.ratesOf(Common::ACCELEROMETER), (std::vector<float>{4000.0f, 10.0f}));
}

TEST_F(SensorDataManagerTest, MissingAccelerometerSamplesRestartThePlatformSensorsAtEveryTick) {
    manager_->startProcessing();
    pass(3000ms);
    EXPECT_EQ(bridge_.countOf("startSensors"), 1u);
    pass(3000ms);
    EXPECT_EQ(bridge_.countOf("startSensors"), 2u);
    feed(Common::ACCELEROMETER, {0, 0, 9.81f});
    pass(3000ms);
    pass(3000ms);
    EXPECT_EQ(bridge_.countOf("startSensors"), 2u);

    // Without a bridge the watchdog has no one to ask.
    SensorDataManager unbridged(nullptr);
    unbridged.startProcessing();
    pass(3000ms);
    EXPECT_EQ(bridge_.countOf("startSensors"), 2u);
}

TEST_F(SensorDataManagerTest, ListenersRegisteredBeforeASensorsOffOnCycleReceiveSamplesAgain) {
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::ACCELEROMETER, Common::GYROSCOPE}));
    manager_->registerSensorDataListener(stateFor(&smooth_, {Common::SMOOTH_ACCELEROMETER}));
    manager_->registerSensorDataSourceSamplingFreqListeners(&rates_);
    // One accelerometer and one gyroscope sample, then a rate period.
    const auto feedOneOfEach = [this] {
        feed(Common::ACCELEROMETER, {0, 0, 9.81f});
        feed(Common::GYROSCOPE, {0.1f, 0, 0});
        pass(3000ms);
    };
    manager_->startProcessing();
    feedOneOfEach();
    EXPECT_EQ(raw_.count(), 2u);
    EXPECT_EQ(smooth_.count(), 1u);
    EXPECT_TRUE(manager_->getSensorSamplingFreq(Common::ACCELEROMETER).has_value());

    manager_->stopProcessing();
    feedOneOfEach();
    EXPECT_EQ(raw_.count(), 2u);
    EXPECT_EQ(smooth_.count(), 1u);
    // What a stop resets: the reported rates (and the counts and times behind them); no tick runs.
    EXPECT_FALSE(manager_->getSensorSamplingFreq(Common::ACCELEROMETER).has_value());
    const size_t reportsWhileStopped = rates_.reports().size();

    manager_->startProcessing();
    feedOneOfEach();
    EXPECT_EQ(raw_.count(), 4u);
    EXPECT_EQ(smooth_.count(), 2u);
    EXPECT_GT(rates_.reports().size(), reportsWhileStopped);
}

TEST_F(SensorDataManagerTest, SmoothedAccelerometerFollowsTheRawSamples) {
    Current::device_type = Common::DEVICE_IOS;
    manager_->registerSensorDataListener(stateFor(&smooth_, {Common::SMOOTH_ACCELEROMETER}));
    manager_->startProcessing();
    pass(100ms);
    EXPECT_EQ(smooth_.count(), 0u);

    const double first = TimeHelper::unixTime_ms();
    manager_->addSensorData(
        SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, 0, first, {1, 2, 3}, 2));
    pass(20ms);
    manager_->addSensorData(
        SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, 0, first + 20.0, {3, 4, 5}, 2));
    pass(20ms);

    const std::vector<SensorData> smoothed = smooth_.samples();
    ASSERT_EQ(smoothed.size(), 2u);
    EXPECT_EQ(smoothed[0].getSensorType(), Common::SMOOTH_ACCELEROMETER);
    EXPECT_EQ(smoothed[0].getValues(), (std::vector<float>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(smoothed[0].getSystemTime_ms(), first);
    EXPECT_DOUBLE_EQ(smoothed[0].getSensorTime_ns(), first * 1.0e6);
    // The input's accuracy survives the round trip through the current device's codes.
    EXPECT_EQ(smoothed[0].getAccuracy(), SensorData::MEDIUM);
    EXPECT_EQ(smoothed[1].getValues(), (std::vector<float>{2, 3, 4}));
}

TEST_F(SensorDataManagerTest, SamplesOfABurstAreSmoothedInTheirOrder) {
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    manager_->registerSensorDataListener(stateFor(&smooth_, {Common::SMOOTH_ACCELEROMETER}));
    manager_->startProcessing();
    pass(10ms);
    // Fed faster than the smoothing queue runs: one task may take several samples.
    for (const float x : {1.0f, 2.0f, 3.0f, 6.0f}) feed(Common::ACCELEROMETER, {x, 0, 9.81f});
    pass(10ms);
    std::vector<float> means;
    for (const SensorData& sample : smooth_.samples()) means.push_back(sample.getValues()[0]);
    EXPECT_EQ(means, (std::vector<float>{1.0f, 1.5f, 2.0f, 3.0f}));
}

// A smoothed listener that holds up its smoothing queue at its first sample until it is let go. It waits
// through the engine clock, so that the manual clock moves on meanwhile.
class HoldingSensorListener : public RecordingSensorListener {
  public:
    void onRawSensorData(const SensorData& sample) override {
        RecordingSensorListener::onRawSensorData(sample);
        MutexLock lock(mutex_);
        if (entered_) return;
        entered_ = true;
        EngineClock::wait(released_, mutex_, [this]() VL_REQUIRES(mutex_) { return release_; });
    }
    bool entered() {
        MutexLock lock(mutex_);
        return entered_;
    }
    void release() {
        MutexLock lock(mutex_);
        release_ = true;
        released_.notifyAll();
    }

  private:
    Mutex mutex_;
    CondVar released_;
    bool entered_ VL_GUARDED_BY(mutex_) = false;
    bool release_ VL_GUARDED_BY(mutex_) = false;
};

// Whatever fails, the held listener is let go and leaves before it is destroyed.
struct ReleaseAndLeave {
    SensorDataManager& manager;
    HoldingSensorListener& listener;
    ~ReleaseAndLeave() {
        listener.release();
        manager.unRegisterSensorDataListener(&listener);
    }
};

TEST_F(SensorDataManagerTest, SamplesFedWhileTheSmoothingIsHeldUpAreAllSmoothedInTheirOrder) {
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    HoldingSensorListener held;
    const ReleaseAndLeave leave{*manager_, held};
    manager_->registerSensorDataListener(stateFor(&held, {Common::SMOOTH_ACCELEROMETER}));
    manager_->startProcessing();
    pass(10ms);
    feed(Common::ACCELEROMETER, {0, 0, 9.81f});
    pass(10ms);
    ASSERT_TRUE(held.entered());
    // Far more than the feed hands to the smoothing at once without a lock.
    constexpr int kHeldBack = 5000;
    for (int x = 1; x <= kHeldBack; ++x) feed(Common::ACCELEROMETER, {static_cast<float>(x), 0, 9.81f});
    held.release();
    pass(10ms);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return held.count() == kHeldBack + 1u; }));
    // All at one time, so each mean is that of the last samples up to the smoother's capacity: it grows
    // with every sample only if they came in their order.
    const std::vector<SensorData> smoothed = held.samples();
    for (size_t i = 1; i < smoothed.size(); ++i) {
        ASSERT_LT(smoothed[i - 1].getValues()[0], smoothed[i].getValues()[0]) << i;
    }
}

// Smoothed samples that the smoothing takes in one batch, long after their raw samples came, are gated by
// when their raw samples came: the desired period thins none of the 15 ms apart.
TEST_F(SensorDataManagerTest, SmoothedSamplesOfALateBatchAreGatedByTheirRawSamplesArrival) {
    HoldingSensorListener held;
    const ReleaseAndLeave leave{*manager_, held};
    manager_->registerSensorDataListener(stateFor(&held, {Common::SMOOTH_ACCELEROMETER}));
    manager_->startProcessing();
    pass(10ms);
    feed(Common::ACCELEROMETER, {0, 0, 9.81f});
    pass(15ms);
    ASSERT_TRUE(held.entered());
    for (int i = 0; i < 5; ++i) {
        feed(Common::ACCELEROMETER, {static_cast<float>(i), 0, 9.81f});
        pass(15ms);
    }
    held.release();
    pass(10ms);
    EXPECT_EQ(held.count(), 6u);
}

TEST_F(SensorDataManagerTest, SmoothedStreamsCarryOneValueForShortSamples) {
    struct Case {
        const char* name;
        Common::SensorType raw;
        Common::SensorType smoothed;
        std::vector<float> firstValues;
        std::vector<float> secondValues;
        std::vector<float> expectedMeans;
    };
    const Case cases[] = {
        {"two-value accelerometer", Common::ACCELEROMETER, Common::SMOOTH_ACCELEROMETER, {1, 2}, {3, 4}, {2}},
        {"one-value gravity", Common::GRAVITY, Common::SMOOTH_GRAVITY, {8}, {10}, {9}},
        {"three-value gravity", Common::GRAVITY, Common::SMOOTH_GRAVITY, {0, 2, 8}, {2, 4, 10}, {1, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renewManager();
        RecordingSensorListener listener;
        manager_->registerSensorDataListener(stateFor(&listener, {c.smoothed}));
        manager_->startProcessing();
        feed(c.raw, c.firstValues);
        pass(30ms);
        feed(c.raw, c.secondValues);
        pass(30ms);
        const std::vector<SensorData> smoothed = listener.samples();
        ASSERT_EQ(smoothed.size(), 2u);
        EXPECT_EQ(smoothed[1].getSensorType(), c.smoothed);
        EXPECT_EQ(smoothed[1].getValues(), c.expectedMeans);
        manager_->unRegisterSensorDataListener(&listener);
    }
}

TEST_F(SensorDataManagerTest, SmoothedStreamResumesAfterItsLastListenerLeftAndANewOneCame) {
    RecordingSensorListener later("Later:");
    manager_->registerSensorDataListener(stateFor(&smooth_, {Common::SMOOTH_ACCELEROMETER}));
    manager_->startProcessing();
    feed(Common::ACCELEROMETER, {1, 1, 1});
    pass(30ms);
    ASSERT_EQ(smooth_.count(), 1u);

    manager_->unRegisterSensorDataListener(&smooth_);
    feed(Common::ACCELEROMETER, {2, 2, 2});
    pass(30ms);
    EXPECT_EQ(smooth_.count(), 1u);

    manager_->registerSensorDataListener(stateFor(&later, {Common::SMOOTH_ACCELEROMETER}));
    feed(Common::ACCELEROMETER, {5, 5, 5});
    pass(30ms);
    const std::vector<SensorData> resumed = later.samples();
    ASSERT_EQ(resumed.size(), 1u);
    // A new smoother: nothing of the samples before the gap is averaged in.
    EXPECT_EQ(resumed[0].getValues(), (std::vector<float>{5, 5, 5}));
    EXPECT_EQ(smooth_.count(), 1u);
}

TEST_F(SensorDataManagerTest, LastSmoothedListenerLeavingResetsItsRateButAStrangerChangesNothing) {
    RecordingSensorListener stranger("Stranger:");
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    manager_->registerSensorDataListener(stateFor(&smooth_, {Common::SMOOTH_ACCELEROMETER}));
    manager_->registerSensorDataSourceSamplingFreqListeners(&rates_);
    manager_->startProcessing();
    for (int i = 0; i < 150; ++i) {
        feed(Common::ACCELEROMETER, {0, 0, 9.81f});
        pass(20ms);
    }
    EXPECT_EQ(manager_->getSensorSamplingFreq(Common::SMOOTH_ACCELEROMETER), 50.0f);

    manager_->unRegisterSensorDataListener(&stranger);
    EXPECT_EQ(manager_->getSensorSamplingFreq(Common::SMOOTH_ACCELEROMETER), 50.0f);
    feed(Common::ACCELEROMETER, {0, 0, 9.81f});
    pass(20ms);
    EXPECT_EQ(smooth_.count(), 151u);

    manager_->unRegisterSensorDataListener(&smooth_);
    EXPECT_FALSE(manager_->getSensorSamplingFreq(Common::SMOOTH_ACCELEROMETER).has_value());
    EXPECT_EQ(manager_->getSensorSamplingFreq(Common::ACCELEROMETER), 50.0f);
}

TEST_F(SensorDataManagerTest, BarometerDeliveringOnlyZerosIsReportedUnusable) {
    struct Case {
        const char* name;
        float pressure;
        float expectedRate;
    };
    const Case cases[] = {{"only zeros", 0.0f, -1.0f}, {"real pressure", 1013.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renewManager();
        RecordingRateListener rates;
        manager_->registerSensorDataSourceSamplingFreqListeners(&rates);
        manager_->startProcessing();
        for (int i = 0; i < 15; ++i) {
            feed(Common::BAROMETER, {c.pressure});
            pass(200ms);
        }
        EXPECT_EQ(rates.ratesOf(Common::BAROMETER), std::vector<float>{c.expectedRate});
        manager_->unRegisterSensorDataSourceSamplingFreqListeners(&rates);
    }
}

TEST_F(SensorDataManagerTest, BarometerSwitchedOffIsDroppedAndNotCounted) {
    AlgorithmParams::run_barometer.store(false);
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::BAROMETER}));
    manager_->registerSensorDataSourceSamplingFreqListeners(&rates_);
    manager_->startProcessing();
    for (int i = 0; i < 15; ++i) {
        feed(Common::BAROMETER, {0.0f});
        pass(200ms);
    }
    EXPECT_EQ(raw_.count(), 0u);
    // Neither counted nor taken as zeros.
    EXPECT_EQ(rates_.ratesOf(Common::BAROMETER), std::vector<float>{0.0f});
}

TEST_F(SensorDataManagerTest, NonFiniteValuesNeverReachAListener) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Common::SensorType type;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"NaN turn rate", Common::GYROSCOPE, {0.1f, kNaN, 0.2f}},
        {"infinite acceleration", Common::ACCELEROMETER, {kInf, 0, 9.81f}},
        {"minus infinite field", Common::MAGNETOMETER, {20, 0, -kInf}},
        {"NaN gravity", Common::GRAVITY, {0, 0, kNaN}},
        {"NaN pressure", Common::BAROMETER, {kNaN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renewManager();
        RecordingSensorListener listener;
        RecordingSensorListener smoothed;
        manager_->registerSensorDataListener(stateFor(&listener, {c.type}));
        manager_->registerSensorDataListener(
            stateFor(&smoothed, {Common::SMOOTH_ACCELEROMETER, Common::SMOOTH_GRAVITY}));
        manager_->startProcessing();
        feed(c.type, c.values);
        // The dropped sample did not take the period: a good one at the same moment passes.
        feed(c.type, {1, 2, 3});
        pass(30ms);
        const std::vector<SensorData> received = listener.samples();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].getValues(), (std::vector<float>{1, 2, 3}));
        // Nothing of the bad sample reached a smoother either: a mean with it would not be finite.
        for (const SensorData& sample : smoothed.samples()) {
            EXPECT_EQ(sample.getValues(), (std::vector<float>{1, 2, 3}));
        }
        manager_->unRegisterSensorDataListener(&listener);
        manager_->unRegisterSensorDataListener(&smoothed);
    }
}

TEST_F(SensorDataManagerTest, NonFiniteDropsAreLoggedOncePerTenSecondsWithTheirCount) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::GYROSCOPE}));
    manager_->startProcessing();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        feed(Common::GYROSCOPE, {0, kNaN, 0});
        pass(1000ms);
    }
    pass(7000ms);
    feed(Common::GYROSCOPE, {0, kNaN, 0});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "non-finite value"), 2u) << log;
    EXPECT_EQ(countOf(log, "dropped 1 Gyroscope sample(s) with a non-finite value"), 1u) << log;
    EXPECT_EQ(countOf(log, "dropped 3 Gyroscope sample(s) with a non-finite value"), 1u) << log;
    EXPECT_EQ(raw_.count(), 0u);
}

TEST_F(SensorDataManagerTest, RegistrationIsLoggedAndNullOrUnknownListenersChangeNothing) {
    testing::internal::CaptureStdout();
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::GYROSCOPE}));
    manager_->unRegisterSensorDataListener(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "SensorDataManager: registerSensorDataListener Raw: -> Gyroscope, \n"), 1u) << log;
    EXPECT_EQ(countOf(log, "unRegisterSensorDataListener"), 0u) << log;

    RecordingSensorListener stranger("Stranger:");
    manager_->unRegisterSensorDataListener(&stranger);
    manager_->registerSensorDataListener(SensorDataListeningState(nullptr));
    manager_->startProcessing();
    feed(Common::GYROSCOPE, {0.1f, 0, 0});
    EXPECT_EQ(raw_.count(), 1u);
    EXPECT_EQ(stranger.count(), 0u);
}

TEST_F(SensorDataManagerTest, ListenersOnlyHearTheirTypesAndNotWhileBeingDestroyed) {
    RecordingSensorListener dying("Dying:");
    manager_->registerSensorDataListener(stateFor(&raw_, {Common::MAGNETOMETER, Common::GRAVITY}));
    manager_->registerSensorDataListener(stateFor(&dying, {Common::MAGNETOMETER}));
    dying.setBeingDestroyed();
    manager_->startProcessing();
    feed(Common::ACCELEROMETER, {0, 0, 9.81f});
    feed(Common::MAGNETOMETER, {20, 0, 40});
    feed(Common::GRAVITY, {0, 0, 9.81f});
    feed(static_cast<Common::SensorType>(9), {1, 2, 3});
    feed(Common::GYROSCOPE, {});
    EXPECT_EQ(raw_.countOf(Common::MAGNETOMETER), 1u);
    EXPECT_EQ(raw_.countOf(Common::GRAVITY), 1u);
    EXPECT_EQ(raw_.count(), 2u);
    EXPECT_EQ(dying.count(), 0u);

    manager_->unRegisterSensorDataListener(&raw_);
    pass(30ms);
    feed(Common::MAGNETOMETER, {20, 0, 40});
    EXPECT_EQ(raw_.count(), 2u);
}

// Several threads feeding the accelerometer at once on the wall clock, while the smoothing queue keeps
// catching up with them and going idle: each raw sample is smoothed (every one gives a smoothed sample),
// so none was left pending without a smoothing task.
TEST(SensorDataManagerThreadsTest, EverySampleFedFromSeveralThreadsIsSmoothed) {
    AlgorithmParams::resetForTesting();
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    SensorDataManager manager(nullptr);
    RecordingSensorListener smoothed;
    manager.registerSensorDataListener(stateFor(&smoothed, {Common::SMOOTH_ACCELEROMETER}));
    manager.startProcessing();
    constexpr int kFeeders = 3;
    constexpr int kPerFeeder = 20000;
    {
        std::vector<std::unique_ptr<TestSupport::Background>> feeders;
        for (int i = 0; i < kFeeders; ++i) {
            feeders.push_back(std::make_unique<TestSupport::Background>([&manager] {
                for (int n = 0; n < kPerFeeder; ++n) {
                    manager.addSensorData(sampleNow(Common::ACCELEROMETER, {0, 0, 9.81f}));
                    // Slow enough for the smoothing to catch up and end its chain again and again while
                    // the other threads push.
                    std::this_thread::yield();
                }
            }));
        }
        for (const auto& feeder : feeders) ASSERT_TRUE(feeder->join());
    }
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return smoothed.countOf(Common::SMOOTH_ACCELEROMETER) == size_t{kFeeders * kPerFeeder};
    })) << smoothed.countOf(Common::SMOOTH_ACCELEROMETER);
    manager.unRegisterSensorDataListener(&smoothed);
    AlgorithmParams::resetForTesting();
}

// Feeding, smoothing, rate estimates and registration changes on their own threads at once, on the wall
// clock: smoothers come and go while smoothing tasks run, and every new smoothed listener is served.
TEST(SensorDataManagerThreadsTest, SmoothedListenersComeAndGoWhileSamplesFlow) {
    AlgorithmParams::resetForTesting();
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    TestSupport::DataSourceBridgeRecorder bridge;
    SensorDataManager manager(&bridge);
    RecordingRateListener rates;
    manager.registerSensorDataSourceSamplingFreqListeners(&rates);
    manager.startProcessing();

    std::atomic<bool> done{false};
    TestSupport::Background feeder([&] {
        while (!done.load()) {
            manager.addSensorData(sampleNow(Common::ACCELEROMETER, {0, 0, 9.81f}));
            manager.addSensorData(sampleNow(Common::GRAVITY, {0, 0, 9.81f}));
            EngineClock::sleepFor(1ms);
        }
    });
    TestSupport::Background reader([&] {
        while (!done.load()) {
            manager.getSensorSamplingFreq(Common::SMOOTH_ACCELEROMETER);
            EngineClock::sleepFor(1ms);
        }
    });
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RecordingSensorListener listener;
        manager.registerSensorDataListener(stateFor(
            &listener, {Common::SMOOTH_ACCELEROMETER, Common::SMOOTH_GRAVITY, Common::ACCELEROMETER}));
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return listener.countOf(Common::SMOOTH_ACCELEROMETER) > 0 &&
                   listener.countOf(Common::SMOOTH_GRAVITY) > 0;
        }));
        manager.unRegisterSensorDataListener(&listener);
        if (round % 5 == 4) {
            manager.stopProcessing();
            manager.startProcessing();
        }
    }
    done.store(true);
    EXPECT_TRUE(feeder.join());
    EXPECT_TRUE(reader.join());
    manager.unRegisterSensorDataSourceSamplingFreqListeners(&rates);
    AlgorithmParams::resetForTesting();
}

}  // namespace
}  // namespace VelnoraCpp
