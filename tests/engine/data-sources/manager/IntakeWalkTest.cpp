// A generated walk fed through the intake as a phone would feed it: every motion and barometer sample,
// Wi-Fi scan and BLE scan at its own time on the engine clock. The listeners must receive each stream at
// the rate the engine asks for, in order, with every sample the thinning keeps and none it drops.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::SyntheticWalk;

// Keeps what each stream delivered: per sensor type the (system time, first value) of every sample, and the
// time and size of every scan.
class StreamRecorder : public IRawSensorListener, public IRawWifiRssListener, public IRawBleRssListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    std::string getLogTag() const override { return "StreamRecorder:"; }

    void onRawSensorData(const SensorData& sample) override {
        // Sensor and Wi-Fi calls come on the feeding thread and BLE calls from the BLE queue, so
        // one mutex guards all three containers.
        std::lock_guard<std::mutex> lock(mutex_);
        sensors[sample.getSensorType()].push_back({sample.getSystemTime_ms(), sample.getValues()});
    }
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                      double time) override {
        std::lock_guard<std::mutex> lock(mutex_);
        wifi.push_back({time, scan->size()});
    }
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                     double time) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ble.push_back({time, scan->size()});
        // Notified after the push and under the lock, so a woken waiter sees the new size.
        bleArrived_.notify_all();
    }

    // BLE scans are broadcast from the BLE intake's queue: waits (within a generous limit) for `count`.
    void waitForBle(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers scans that arrived before the wait began as well as spurious
        // wake-ups. A timeout is not reported here; the test finds the shortage when it compares
        // the BLE counts.
        bleArrived_.wait_for(lock, std::chrono::seconds(30), [&] { return ble.size() >= count; });
    }

    struct Sample {
        double time_ms;
        std::vector<float> values;
    };
    struct Scan {
        double time_ms;
        // Only the number of readings is kept, so the test checks that scans arrive whole in
        // count, not what each reading holds.
        size_t size;
    };
    // The test reads these containers without the lock, which works because it does so only after
    // the intake has been destroyed and can deliver nothing more.
    std::map<Common::SensorType, std::vector<Sample>> sensors;
    std::vector<Scan> wifi;
    std::vector<Scan> ble;

  private:
    std::mutex mutex_;
    std::condition_variable bleArrived_;
};

// The samples of `type` that the thinning keeps: a sample passes when more than the desired period has
// gone by since the last one that passed (the reference the intake must agree with).
std::vector<TestSupport::SensorRecord> expectedPasses(const SyntheticWalk& walk, Common::SensorType type) {
    const double period_ms = AlgorithmParams::getDesiredSensor_dT_ms(type);
    std::vector<TestSupport::SensorRecord> kept;
    // Zero lets the first record pass, as long as its time lies more than one period above zero.
    double last_ms = 0.0;
    for (const TestSupport::SensorRecord& record : walk.sensorsOf(type)) {
        // The comparison is strict, so a gap of exactly one period is dropped. For a period of 15
        // ms and samples at 1000, 1010, 1020 and 1030, those at 1000 and 1020 are kept.
        if (period_ms < record.time_ms - last_ms) {
            kept.push_back(record);
            // Moves only when a sample is kept, so gaps add up over dropped ones. If it moved
            // every time, samples 10 ms apart would never exceed a 15 ms period.
            last_ms = record.time_ms;
        }
    }
    return kept;
}

struct RateCase {
    // Becomes part of the generated test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    double motionRate_hz;
    // Zero stands for a phone without a barometer, which must then deliver no barometer samples.
    double barometerRate_hz;
};

class IntakeWalkTest : public ::testing::TestWithParam<RateCase> {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
};

TEST_P(IntakeWalkTest, EveryStreamReachesItsListenersAtTheConfiguredRateInOrder) {
    const RateCase& rates = GetParam();
    // Static, so the venue is built for the first rate case and used again by the later ones.
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::Route route;
    // A straight leg from 12 to 40 in the first coordinate, then a turn and a leg from 25 to 36 in
    // the second, all on one floor.
    route.waypoints = {{12, 25, TestSupport::StandardVenue::kB1Floor0},
                       {40, 25, TestSupport::StandardVenue::kB1Floor0},
                       {40, 36, TestSupport::StandardVenue::kB1Floor0, 2.0}};
    TestSupport::WalkOptions options;
    options.motionRate_hz = rates.motionRate_hz;
    options.barometerRate_hz = rates.barometerRate_hz;
    // The route and the 42 are the same for each case, so the cases differ only in their sample
    // rates.
    const SyntheticWalk walk = SyntheticWalk::generate(*venue, route, 42, options);

    // Starts one second before the walk, so the first advance moves the clock forwards.
    ManualClock clock(walk.startTime_ms - 1000.0);
    TestSupport::DataSourceBridgeRecorder bridge;
    StreamRecorder recorder;
    {
        // Lives in an inner block while the clock, bridge and recorder live outside it: they
        // outlive the intake, and the block's end stops all delivery before the results are read.
        DataSourceManager intake(nullptr, &bridge);
        intake.registerSensorDataListener(SensorDataListeningState::Builder()
                                              .setListener(&recorder)
                                              .setAccelerometer()
                                              .setGyroscope()
                                              .setMagnetometer()
                                              .setGravity()
                                              .setBarometer()
                                              .build());
        intake.registerWifiDataListener(&recorder);
        intake.registerBleDataListener(&recorder);
        DataSourceConfig config;
        config.sourceSensors = true;
        config.sourceWifiRss = true;
        config.sourceBleRss = true;
        // Listeners are registered and the sources switched on before feeding starts, because
        // samples fed while sensors are off are not delivered and the counts below would fall
        // short.
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));

        // The phone's streams merged in time order, each fed at its own time.
        size_t sensor = 0, wifi = 0, ble = 0;
        while (sensor < walk.sensors.size() || wifi < walk.wifiScans.size() || ble < walk.bleScans.size()) {
            // A stream that has run out gets an infinite time and cannot win against one with data
            // left. The loop condition guarantees that at least one of the three times is finite.
            const double tSensor = sensor < walk.sensors.size() ? walk.sensors[sensor].time_ms : INFINITY;
            const double tWifi = wifi < walk.wifiScans.size() ? walk.wifiScans[wifi].time_ms : INFINITY;
            const double tBle = ble < walk.bleScans.size() ? walk.bleScans[ble].time_ms : INFINITY;
            // Picks the earliest event; on equal times a sensor sample goes before a Wi-Fi scan,
            // and a Wi-Fi scan before a BLE scan.
            if (tSensor <= tWifi && tSensor <= tBle) {
                const TestSupport::SensorRecord& r = walk.sensors[sensor++];
                // The clock moves before the sample is handed over, so the intake sees the
                // sample's own time as the present.
                TestSupport::advanceTo(clock, r.time_ms);
                // The same instant is passed twice, first multiplied by 1e6, which turns
                // milliseconds into nanoseconds (2 ms gives 2,000,000), then in milliseconds. The
                // recorder reads back the second.
                intake.addSensorData(
                    SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
            } else if (tWifi <= tBle) {
                const TestSupport::WifiScan& s = walk.wifiScans[wifi++];
                TestSupport::advanceTo(clock, s.time_ms);
                auto scan = std::make_shared<std::vector<std::shared_ptr<WifiData>>>();
                for (const auto& reading : s.readings) {
                    scan->push_back(
                        std::make_shared<WifiData>(reading.bssid, reading.ssid, reading.rss_dBm, 2412));
                }
                // Filled first and then handed over as a pointer to const; the move leaves the
                // test without a reference through which it could still change the scan.
                intake.onWifiDataEvent(std::move(scan), s.time_ms);
            } else {
                const TestSupport::BleScan& s = walk.bleScans[ble++];
                TestSupport::advanceTo(clock, s.time_ms);
                auto scan = std::make_shared<std::vector<std::shared_ptr<BleData>>>();
                for (const auto& reading : s.readings) {
                    scan->push_back(std::make_shared<BleData>(reading.bssid, reading.ssid, reading.rss_dBm,
                                                              reading.proximityUuid, reading.major,
                                                              reading.minor));
                }
                intake.onBleDataEvent(std::move(scan), s.time_ms);
            }
        }
        // Consecutive BLE scans of a noisy walk always differ, so each one is broadcast.
        recorder.waitForBle(walk.bleScans.size());
        // Must follow the wait: a BLE scan still queued at this point would find no listener.
        intake.unRegisterSensorDataListener(&recorder);
        intake.unRegisterWifiDataListener(&recorder);
        intake.unRegisterBleDataListener(&recorder);
    }

    for (Common::SensorType type : {Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER,
                                    Common::GRAVITY, Common::BAROMETER}) {
        SCOPED_TRACE(Common::getSensorTypeName(type));
        const std::vector<TestSupport::SensorRecord> expected = expectedPasses(walk, type);
        // operator[] creates an empty vector for a type that never delivered, so a missing
        // barometer compares as zero samples against zero.
        const std::vector<StreamRecorder::Sample>& got = recorder.sensors[type];
        // An ASSERT, because the loop below indexes got by the expected size and would run past
        // the end of a shorter stream.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].time_ms, expected[i].time_ms);
            EXPECT_EQ(got[i].values, expected[i].values);
        }
        if (type == Common::BAROMETER && rates.barometerRate_hz == 0.0) {
            EXPECT_TRUE(got.empty());
        }
    }
    // The engine asks for 100 Hz motion (with a 20 % margin): a 100 Hz phone keeps every accelerometer and
    // gyroscope sample and every other magnetometer and gravity sample; a 50 Hz phone keeps them all.
    const size_t motionSamples = walk.sensorsOf(Common::ACCELEROMETER).size();
    EXPECT_EQ(recorder.sensors[Common::ACCELEROMETER].size(), motionSamples);
    EXPECT_EQ(recorder.sensors[Common::GYROSCOPE].size(), motionSamples);
    // Worked out without expectedPasses, so a wrong period shows up here even if the intake and
    // the reference agree on it. At 100 Hz, 1001 samples keep numbers 0, 2, up to 1000, which is
    // (1001 + 1) / 2 = 501; at 50 Hz all stay.
    const size_t expectedMag = rates.motionRate_hz > 60 ? (motionSamples + 1) / 2 : motionSamples;
    EXPECT_NEAR(double(recorder.sensors[Common::MAGNETOMETER].size()), double(expectedMag), 1.0);

    // Wi-Fi scans are not thinned: each one fed must arrive once, with its own time and number of
    // readings.
    ASSERT_EQ(recorder.wifi.size(), walk.wifiScans.size());
    for (size_t i = 0; i < walk.wifiScans.size(); ++i) {
        EXPECT_EQ(recorder.wifi[i].time_ms, walk.wifiScans[i].time_ms);
        EXPECT_EQ(recorder.wifi[i].size, walk.wifiScans[i].readings.size());
    }
    ASSERT_EQ(recorder.ble.size(), walk.bleScans.size());
    for (size_t i = 0; i < walk.bleScans.size(); ++i) {
        EXPECT_EQ(recorder.ble[i].time_ms, walk.bleScans[i].time_ms);
        EXPECT_EQ(recorder.ble[i].size, walk.bleScans[i].readings.size());
    }
}

// Runs the walk once per rate case and names each run after its case, so a failure shows which
// phone rates caused it.
INSTANTIATE_TEST_SUITE_P(PhoneRates, IntakeWalkTest,
                         ::testing::Values(RateCase{"Motion100HzBarometer25Hz", 100.0, 25.0},
                                           RateCase{"Motion50HzBarometer25Hz", 50.0, 25.0},
                                           RateCase{"Motion100HzNoBarometer", 100.0, 0.0}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace VelnoraCpp
