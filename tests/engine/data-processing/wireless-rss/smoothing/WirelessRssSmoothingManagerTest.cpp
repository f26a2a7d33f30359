/*
 * Feeds hand-made raw Wi-Fi and BLE scans to a WirelessRssSmoothingManager and checks the smoothed
 * lists that come out. A scan enters through onRssRawWifi or onRssRawBle, loses its unusable
 * readings, passes a smoother and the variance filter, and ends in a recorder that notes when each
 * list arrived. The fixture tests run on a manual clock, so a timed pass happens when a test moves
 * the time, and they call make() before they touch the manager. The last test has no fixture and
 * no manual clock: it starts and stops a stage while two threads feed it.
 */
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/HubWalkRoutes.h"
#include "tests/support/LogText.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using List = std::vector<std::shared_ptr<RssData>>;
using WifiScan = std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>>;
using BleScan = std::shared_ptr<const std::vector<std::shared_ptr<BleData>>>;

// Both the manual clock's first instant and the time stamped on the first scans, so kT0 + 3000
// means three seconds after the fixture came up.
constexpr double kT0 = TestSupport::kManualStartUnix_ms;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The scan may hold null pointers; several tests put them in on purpose.
WifiScan wifiScan(std::vector<std::shared_ptr<WifiData>> readings) {
    return std::make_shared<const std::vector<std::shared_ptr<WifiData>>>(std::move(readings));
}
BleScan bleScan(std::vector<std::shared_ptr<BleData>> readings) {
    return std::make_shared<const std::vector<std::shared_ptr<BleData>>>(std::move(readings));
}
// Raw scans leave the variance at 0. It is given only where a reading goes straight into
// varianceFilter, which judges by that value.
std::shared_ptr<WifiData> ap(const std::string& bssid, float rss, float variance = 0.0F) {
    return std::make_shared<WifiData>(bssid, "net", rss, variance, 1);
}
std::shared_ptr<BleData> beacon(const std::string& bssid, float rss) {
    return std::make_shared<BleData>(bssid, "", rss, "uuid", 1, 1);
}

// A set forgets order and duplicates, so tests that compare with it accept the readings in
// whatever order the smoother lists them. Each reading is dereferenced, so the list must hold no
// null.
std::set<std::string> bssidsOf(const List& rss) {
    std::set<std::string> bssids;
    for (const auto& reading : rss) bssids.insert(reading->getBssid());
    return bssids;
}

// Keeps every smoothed list of both types with the engine's Unix time at which it arrived.
class SmoothedListRecorder : public IRssSmoothWifiListener, public IRssSmoothBleListener {
  public:
    // `timestamp` is the time handed over with the list, `at_ms` the engine's time inside the
    // callback. Keeping both lets a test tell when a list was sent from what it was stamped with.
    struct Call {
        List rss;
        double timestamp;
        double at_ms;
    };

    bool isBeingDestroyed() const override { return false; }
    // Callbacks may come from another thread than the one reading the results, hence the lock. The
    // list is copied, but its pointers still lead to the same readings.
    void onRssSmoothWifi(const List& rss, double timestamp) override {
        MutexLock lock(mutex_);
        wifi_.push_back({rss, timestamp, TimeHelper::unixTime_ms()});
    }
    void onRssSmoothBle(const List& rss, double timestamp) override {
        MutexLock lock(mutex_);
        ble_.push_back({rss, timestamp, TimeHelper::unixTime_ms()});
    }
    // Returns a copy made under the lock, so a test can walk through the calls while more of them
    // arrive.
    std::vector<Call> wifi() const {
        MutexLock lock(mutex_);
        return wifi_;
    }
    std::vector<Call> ble() const {
        MutexLock lock(mutex_);
        return ble_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<Call> wifi_ VL_GUARDED_BY(mutex_);
    std::vector<Call> ble_ VL_GUARDED_BY(mutex_);
};

// The intake stand-in, counting every registration for raw scans.
class CountingDataSources : public TestSupport::HubFakeDataSources {
  public:
    // Counts calls and not current listeners, so registering the same listener a second time shows
    // up here whatever the base class does with it.
    void registerWifiDataListener(IRawWifiRssListener* listener) override {
        ++wifiRegistrations;
        HubFakeDataSources::registerWifiDataListener(listener);
    }
    void registerBleDataListener(IRawBleRssListener* listener) override {
        ++bleRegistrations;
        HubFakeDataSources::registerBleDataListener(listener);
    }
    size_t wifiListeners() const { return listeners<IRawWifiRssListener>().size(); }
    size_t bleListeners() const { return listeners<IRawBleRssListener>().size(); }

    // These only go up: stopping a type lowers the listener count but leaves these totals as they
    // are.
    std::atomic<int> wifiRegistrations{0};
    std::atomic<int> bleRegistrations{0};
};

// Leaves the update intervals at whatever the builder gives them; a test that needs a certain one
// sets it on the result.
std::unique_ptr<DataProcessingConfig> smoothingConfig(bool wifi, bool ble) {
    return DataProcessingConfig::Builder().setSmoothWifiRss(wifi).setSmoothBleRss(ble).build();
}

// Holds one manager with the clock, data sources and recorder around it. The manager is declared
// last and so destroyed first, which matters because it is given plain pointers to the sources and
// the recorder.
class WirelessRssSmoothingManagerTest : public ::testing::Test {
  protected:
    // Reset before and after each test, so that neither parameters left by an earlier test nor
    // those of this one carry over.
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override {
        // The manager goes first, while the parameters it ran with are still in place. Where a
        // test has already released it, this does nothing.
        manager.reset();
        AlgorithmParams::resetForTesting();
    }

    // A manager on `sources` with the recorder registered on both observables.
    void make(IDataSourceListeners* sources) {
        // The casts below pick the overload: the recorder implements both listener interfaces, so
        // a bare pointer to it would fit either one.
        manager = std::make_unique<WirelessRssSmoothingManager>(sources);
        manager->registerObserver(static_cast<IRssSmoothWifiListener*>(&recorder));
        manager->registerObserver(static_cast<IRssSmoothBleListener*>(&recorder));
    }
    // Takes an absolute time, unlike the clock's own advance(), which takes a step.
    void at(double time_ms) { TestSupport::advanceTo(clock, time_ms); }
    // A step of zero leaves the time unchanged but lets the work due at this instant finish.
    // Without it an assertion could read the recorder before a scan just handed in has come
    // through.
    void settle() { clock.advance(std::chrono::nanoseconds(0)); }

    ManualClock clock{kT0};
    CountingDataSources sources;
    SmoothedListRecorder recorder;
    std::unique_ptr<WirelessRssSmoothingManager> manager;
};

// The limit itself passes: -20 dBm is kept and -19.5 dropped. Of the seven Wi-Fi entries two
// survive, as the NaN, both infinities and the null pointer go as well.
TEST_F(WirelessRssSmoothingManagerTest, RawReadingsStrongerThanMinus20DbmOrNotFiniteAreDropped) {
    make(&sources);
    ASSERT_TRUE(manager->applyConfig(smoothingConfig(true, true).get()));
    // Capturing begins after the configuration is applied, so the log searched below holds what
    // the scans caused and not the start-up lines.
    testing::internal::CaptureStdout();

    // The first Wi-Fi list goes out at once; BLE lists go out at the BLE smoother's first pass (3 s).
    manager->onRssRawWifi(wifiScan({ap("at-limit", -20.0F), ap("above", -19.5F), ap("nan", kNaN),
                                    ap("inf", kInf), ap("minus-inf", -kInf), nullptr, ap("weak", -60.0F)}),
                          kT0);
    manager->onRssRawBle(bleScan({beacon("at-limit", -20.0F), beacon("above", -19.5F), beacon("nan", kNaN),
                                  beacon("weak", -90.0F)}),
                         kT0);
    at(kT0 + 3000.0);
    const std::string log = testing::internal::GetCapturedStdout();

    const std::vector<SmoothedListRecorder::Call> wifi = recorder.wifi();
    // Still one Wi-Fi list after 3 s: with no new scan, no further list follows the one sent at
    // once.
    ASSERT_EQ(wifi.size(), 1u);
    EXPECT_DOUBLE_EQ(wifi[0].at_ms, kT0);
    EXPECT_DOUBLE_EQ(wifi[0].timestamp, kT0);
    EXPECT_EQ(bssidsOf(wifi[0].rss), (std::set<std::string>{"at-limit", "weak"}));
    const std::vector<SmoothedListRecorder::Call> ble = recorder.ble();
    ASSERT_EQ(ble.size(), 1u);
    EXPECT_EQ(bssidsOf(ble[0].rss), (std::set<std::string>{"at-limit", "weak"}));
    // Each beacon was heard in a single scan, so its smoothed reading rests on one point.
    for (const auto& reading : ble[0].rss) EXPECT_EQ(reading->getNumPts(), 1);

    EXPECT_EQ(
        TestSupport::countOf(log, "WirelessRssSmoothingManager: onRssRawWifi (rss > -20) => removed above"),
        1u);
    EXPECT_EQ(
        TestSupport::countOf(log, "WirelessRssSmoothingManager: onRssRawBle (rss > -20) => removed above"),
        1u);
    // One line from the Wi-Fi scan and one from the BLE scan, since both carry a reading named
    // "nan".
    EXPECT_EQ(TestSupport::countOf(log, "=> removed nan (rss = nan)"), 2u);
}

// Calls the filter directly first, then provokes it through a running stage. A variance of exactly
// 100 is kept and 100.5 is removed.
TEST_F(WirelessRssSmoothingManagerTest, VarianceFilterKeepsVarianceUpToTheLimitAndFiniteReadingsOnly) {
    // The "nan-rss" entry has a harmless variance of 1, so it can only fall out because of its
    // signal strength.
    const List readings = {
        ap("at-limit", -60.0F, 100.0F), ap("above", -60.0F, 100.5F), nullptr,
        ap("nan-var", -60.0F, kNaN),    ap("inf-var", -60.0F, kInf), ap("nan-rss", kNaN, 1.0F),
        ap("small", -70.0F, 0.0F)};
    struct Case {
        const char* name;
        Common::RssType type;
        std::vector<std::string> kept;
    };
    // For a type that is neither Wi-Fi nor BLE the filter keeps nothing, not even the readings
    // both other types accept.
    const Case cases[] = {
        {"Wi-Fi", Common::RSS_WIFI, {"at-limit", "small"}},
        {"BLE", Common::RSS_BLE, {"at-limit", "small"}},
        {"neither", Common::RSS_UNKNOWN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> kept;
        // The filter is static and needs no manager. Collecting into a vector rather than a set
        // also checks that the survivors stay in input order.
        for (const auto& reading : WirelessRssSmoothingManager::varianceFilter(c.type, readings))
            kept.push_back(reading->getBssid());
        EXPECT_EQ(kept, c.kept);
    }

    // Through the stage: a list whose every reading is filtered out is still broadcast, empty. Two scans a
    // second apart read -41 and -61 dBm: the second list's reading spreads by 200 dB^2.
    make(&sources);
    ASSERT_TRUE(manager->startWifi(3000));
    testing::internal::CaptureStdout();
    // The two readings average -51 and lie 10 dB either side of it, so the squares add up to 100 +
    // 100 = 200. Divided by n - 1 = 1 that stays 200, which is over the limit of 100.
    manager->onRssRawWifi(wifiScan({ap("spread", -41.0F)}), kT0);
    at(kT0 + 1000.0);
    manager->onRssRawWifi(wifiScan({ap("spread", -61.0F)}), kT0 + 1000.0);
    // The second scan was handed in after the clock had moved, so its work still has to be let
    // through.
    settle();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<SmoothedListRecorder::Call> wifi = recorder.wifi();
    ASSERT_EQ(wifi.size(), 2u);
    // A lone reading has nothing to spread against and passes the filter.
    EXPECT_EQ(wifi[0].rss.size(), 1u);
    EXPECT_TRUE(wifi[1].rss.empty());
    EXPECT_EQ(TestSupport::countOf(log, "varianceFilter WIFI (var > 100) => removed spread (var = 200)"), 1u);
    EXPECT_EQ(
        TestSupport::countOf(log, "WirelessRssSmoothingManager: notifyWifiSmooth. Listeners: 1, Size: 0"),
        1u);
}

// Both Wi-Fi readings and the BLE one are above -20 dBm, so filtering leaves nothing to smooth.
// The 10 s wait reaches well past the BLE smoother's first pass at 3 s, where a stray list would
// appear.
TEST_F(WirelessRssSmoothingManagerTest, AScanWithNothingLeftReachesNoSmoother) {
    make(&sources);
    ASSERT_TRUE(manager->applyConfig(smoothingConfig(true, true).get()));
    testing::internal::CaptureStdout();
    manager->onRssRawWifi(wifiScan({ap("a", -10.0F), ap("b", 0.0F)}), kT0);
    manager->onRssRawBle(bleScan({beacon("a", -10.0F)}), kT0);
    // A scan with a time that is not a number is dropped whole.
    manager->onRssRawWifi(wifiScan({ap("c", -60.0F)}), std::nan(""));
    at(kT0 + 10000.0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(recorder.wifi().empty());
    EXPECT_TRUE(recorder.ble().empty());
    // The two types differ here: an emptied BLE scan is logged as empty, while an emptied Wi-Fi
    // scan gives no such line.
    EXPECT_EQ(TestSupport::countOf(log, "WirelessRssSmoothingManager: onRssRawBle is empty"), 1u);
    EXPECT_EQ(TestSupport::countOf(log, "onRssRawWifi is empty"), 0u);
    EXPECT_EQ(TestSupport::countOf(log, "addRssData"), 0u);
}

// Applies the steps in turn to one manager, so each row tests a change from the row before. Going
// from "Wi-Fi only" to "BLE only", for instance, has to drop one listener and add the other within
// a single call.
TEST_F(WirelessRssSmoothingManagerTest, ConfigurationsStartAndStopEachTypeAndNullStopsBoth) {
    make(&sources);
    struct Step {
        const char* name;
        bool wifi;
        bool ble;
        bool null;
        size_t wifiListeners;
        size_t bleListeners;
    };
    const Step steps[] = {
        {"both", true, true, false, 1, 1},       {"Wi-Fi only", true, false, false, 1, 0},
        {"BLE only", false, true, false, 0, 1},  {"null", false, false, true, 0, 0},
        {"both again", true, true, false, 1, 1}, {"both off", false, false, false, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::unique_ptr<DataProcessingConfig> config = smoothingConfig(step.wifi, step.ble);
        // Stopping counts as success: a null configuration returns true, as does one with both
        // types off.
        EXPECT_TRUE(manager->applyConfig(step.null ? nullptr : config.get()));
        EXPECT_EQ(sources.wifiListeners(), step.wifiListeners);
        EXPECT_EQ(sources.bleListeners(), step.bleListeners);
    }

    // Stopped: raw lists go nowhere.
    manager->onRssRawWifi(wifiScan({ap("a", -60.0F)}), kT0);
    manager->onRssRawBle(bleScan({beacon("b", -60.0F)}), kT0);
    at(kT0 + 10000.0);
    EXPECT_TRUE(recorder.wifi().empty());
    EXPECT_TRUE(recorder.ble().empty());
}

// A second start must leave a running type alone. A fresh smoother would have forgotten the first
// scan, and a second registration would show in the counters.
TEST_F(WirelessRssSmoothingManagerTest, StartingTwiceKeepsTheSmootherAndRegistersOnce) {
    make(&sources);
    ASSERT_TRUE(manager->startWifi(3000));
    ASSERT_TRUE(manager->startBle(3000));
    manager->onRssRawWifi(wifiScan({ap("a", -60.0F)}), kT0);
    // Brings the first list out before the clock moves on, so that the second scan finds a
    // smoother that has already sent something.
    settle();
    ASSERT_EQ(recorder.wifi().size(), 1u);

    at(kT0 + 1000.0);
    EXPECT_TRUE(manager->startWifi(3000));
    EXPECT_TRUE(manager->startBle(3000));
    EXPECT_EQ(sources.wifiRegistrations.load(), 1);
    EXPECT_EQ(sources.bleRegistrations.load(), 1);
    // The same smoother: it remembers the list of 1 s ago, so this one goes out with the mean of both.
    manager->onRssRawWifi(wifiScan({ap("a", -62.0F)}), kT0 + 1000.0);
    settle();
    const std::vector<SmoothedListRecorder::Call> wifi = recorder.wifi();
    ASSERT_EQ(wifi.size(), 2u);
    ASSERT_EQ(wifi[1].rss.size(), 1u);
    // Two points, -60 and -62, with the mean -61. Had the second start replaced the smoother, this
    // would be one point at -62.
    EXPECT_EQ(wifi[1].rss[0]->getNumPts(), 2);
    EXPECT_FLOAT_EQ(wifi[1].rss[0]->getRssMean(), -61.0F);
    EXPECT_DOUBLE_EQ(wifi[1].timestamp, kT0 + 1000.0);
}

// A null pointer and sources that report being destroyed are treated alike: starts return false,
// and nothing is registered with the dying sources.
TEST_F(WirelessRssSmoothingManagerTest, WithoutUsableDataSourcesAStartFails) {
    struct Case {
        const char* name;
        bool sources;
        bool beingDestroyed;
    };
    const Case cases[] = {{"no data sources", false, false}, {"data sources being destroyed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingDataSources dying;
        dying.beingDestroyed = c.beingDestroyed;
        testing::internal::CaptureStdout();
        {
            // The inner block ends the stage before the log is collected and before `dying` goes
            // out of scope.
            WirelessRssSmoothingManager stage(c.sources ? &dying : nullptr);
            EXPECT_FALSE(stage.startWifi(3000));
            EXPECT_FALSE(stage.startBle(3000));
            EXPECT_FALSE(stage.applyConfig(smoothingConfig(true, false).get()));
            // Stopping a type that never started still succeeds.
            EXPECT_TRUE(stage.stopWifi());
        }
        const std::string log = testing::internal::GetCapturedStdout();
        // Two lines for Wi-Fi, one from startWifi itself and one from applyConfig with Wi-Fi
        // switched on. The same text, speaking of null, is logged for sources being destroyed.
        EXPECT_EQ(TestSupport::countOf(log,
                                       "WirelessRssSmoothingManager: VelnoraStatus startWifi FAILED due to "
                                       "null data_sources_"),
                  2u);
        EXPECT_EQ(TestSupport::countOf(log, "VelnoraStatus startBle FAILED due to null data_sources_"), 1u);
        EXPECT_EQ(dying.wifiRegistrations.load() + dying.bleRegistrations.load(), 0);
    }
}

// Measures the period by when the first BLE list appears, since BLE lists wait for the smoother's
// timed pass.
TEST_F(WirelessRssSmoothingManagerTest, AnIntervalOfZeroOrLessKeepsTheDefaultPeriod) {
    struct Case {
        const char* name;
        int32_t interval_ms;
        double firstPassAfter_ms;
    };
    const Case cases[] = {
        {"zero", 0, 3000.0},
        {"negative", -20, 3000.0},
        {"positive", 1000, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothedListRecorder lists;
        // The clock runs on from case to case, so each one starts where the last ended: at kT0,
        // kT0 + 3000 and kT0 + 6000.
        const double start = TimeHelper::unixTime_ms();
        {
            // A new stage for each case, so no smoother keeps the period of the case before.
            // `lists` is declared outside the block and outlives the stage that reports to it.
            WirelessRssSmoothingManager stage(&sources);
            stage.registerObserver(static_cast<IRssSmoothBleListener*>(&lists));
            std::unique_ptr<DataProcessingConfig> config = smoothingConfig(false, true);
            config->setBleRssUpdateIntervalMs(c.interval_ms);
            ASSERT_TRUE(stage.applyConfig(config.get()));
            stage.onRssRawBle(bleScan({beacon("a", -60.0F)}), start);
            // Checks both sides of the deadline. With an interval of 1000 there is no list at 999
            // ms and one at 1000 ms.
            at(start + c.firstPassAfter_ms - 1.0);
            EXPECT_EQ(lists.ble().size(), 0u);
            at(start + c.firstPassAfter_ms);
            EXPECT_EQ(lists.ble().size(), 1u);
        }
    }
}

// A walk's scans through the real intake: every scan gives one smoothed Wi-Fi list, stamped with the scan's
// time, holding the scan's access points, each with the readings of the scans within the 6 s window up to
// it, averaged in dB.
TEST_F(WirelessRssSmoothingManagerTest, AWalksScansThroughTheIntakeAreSmoothedOverTheWindow) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::WalkOptions options;
    options.bleScanInterval_s = 0.0;
    options.barometerRate_hz = 0.0;
    const TestSupport::SyntheticWalk walk =
        TestSupport::SyntheticWalk::generate(*venue, TestSupport::elevatorUpTwoStoreys(), 7, options);
    // Guards the comparisons below: a walk with hardly any scans would let them pass without
    // testing much, and back() needs at least one.
    ASSERT_GE(walk.wifiScans.size(), 8u);

    TestSupport::DataSourceBridgeRecorder bridge;
    {
        DataSourceManager intake(nullptr, &bridge);
        DataSourceConfig sourceConfig;
        sourceConfig.sourceWifiRss = true;
        // The intake has its Wi-Fi source switched on before the manager is made on top of it and
        // scans are sent.
        ASSERT_TRUE(intake.onDataSourceConfigChange(&sourceConfig));
        make(&intake);
        ASSERT_TRUE(manager->applyConfig(smoothingConfig(true, false).get()));
        for (const TestSupport::WifiScan& s : walk.wifiScans) {
            // The clock goes to the scan's time first, so the engine's time and the scan's stamp
            // agree when it is handed in.
            at(s.time_ms);
            std::vector<std::shared_ptr<WifiData>> readings;
            for (const auto& reading : s.readings) {
                readings.push_back(
                    std::make_shared<WifiData>(reading.bssid, reading.ssid, reading.rss_dBm, 2412));
            }
            intake.onWifiDataEvent(wifiScan(std::move(readings)), s.time_ms);
        }
        // Lets another 3 s go by, so a list sent without a scan would break the one-list-per-scan
        // count below.
        at(walk.wifiScans.back().time_ms + 3000.0);
        // The manager holds a plain pointer to the intake, which ends with this block. Left to
        // TearDown, it would be released after the intake was gone.
        manager.reset();
    }

    const std::vector<SmoothedListRecorder::Call> lists = recorder.wifi();
    ASSERT_EQ(lists.size(), walk.wifiScans.size());
    size_t spread = 0;
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE("list " + std::to_string(i));
        const SmoothedListRecorder::Call& list = lists[i];
        const TestSupport::WifiScan& scan = walk.wifiScans[i];
        EXPECT_DOUBLE_EQ(list.timestamp, scan.time_ms);
        // What each of the scan's access points should carry: the mean of its readings in the window, and
        // nothing when they spread by more than 100 dB^2 (the stage's variance filter).
        size_t next = 0;
        // `next` follows the smoothed list, which keeps the scan's order without gaps for filtered
        // readings. If the second of three access points is filtered out, the third is found at
        // index 1.
        for (const auto& heard : scan.readings) {
            SCOPED_TRACE(heard.bssid);
            std::vector<double> window;
            for (const TestSupport::WifiScan& s : walk.wifiScans) {
                // Both ends of the window count: a scan exactly 6000 ms old is included, and scans
                // later than this one are not. The scan itself always falls inside, so `window`
                // has at least one reading and the mean never divides by zero.
                if (s.time_ms < scan.time_ms - 6000.0 || s.time_ms > scan.time_ms) continue;
                for (const auto& raw : s.readings) {
                    if (raw.bssid == heard.bssid) window.push_back(raw.rss_dBm);
                }
            }
            double sum = 0.0;
            for (const double rss : window) sum += rss;
            const double mean = sum / static_cast<double>(window.size());
            double squares = 0.0;
            for (const double rss : window) squares += (rss - mean) * (rss - mean);
            // Sample variance, divided by n - 1, hence the check for more than one reading.
            // Exactly 100 is still kept, as in the filter.
            if (window.size() > 1 && squares / static_cast<double>(window.size() - 1) > 100.0) {
                ++spread;
                continue;
            }
            // Stops the test before an index past the end if the list is shorter than expected.
            ASSERT_LT(next, list.rss.size());
            const std::shared_ptr<RssData>& reading = list.rss[next++];
            EXPECT_EQ(reading->getBssid(), heard.bssid);
            EXPECT_EQ(static_cast<size_t>(reading->getNumPts()), window.size());
            EXPECT_NEAR(reading->getRssMean(), mean, 1e-3);
            // The lists are typed on the base class, but the readings in them must still be Wi-Fi
            // ones.
            EXPECT_NE(std::dynamic_pointer_cast<WifiData>(reading), nullptr);
        }
        // Nothing may be left over: each smoothed reading was matched with an access point of the
        // scan.
        EXPECT_EQ(next, list.rss.size());
    }
    // The walk has readings that spread (an access point going out of reach), so the filter is met.
    EXPECT_GT(spread, 0u);
}

// Starts and stops of both types while two threads feed raw scans: each smoother is released on its
// type's queue, after the raw tasks queued before, so no task meets a smoother being destroyed.
TEST(WirelessRssSmoothingManagerThreadsTest, StoppingATypeWhileRawScansArriveIsClean) {
    // There is no fixture here to reset the parameters.
    AlgorithmParams::resetForTesting();
    CountingDataSources sources;
    SmoothedListRecorder recorder;
    // Declared after the sources and the recorder, and so destroyed before them.
    WirelessRssSmoothingManager stage(&sources);
    stage.registerObserver(static_cast<IRssSmoothWifiListener*>(&recorder));
    stage.registerObserver(static_cast<IRssSmoothBleListener*>(&recorder));

    std::atomic<bool> done{false};
    std::vector<std::thread> feeders;
    for (int f = 0; f < 2; ++f) {
        feeders.emplace_back([&stage, &done, f] {
            for (int i = 0; !done.load(); ++i) {
                const double now = TimeHelper::unixTime_ms();
                // Runs from -60 down to -79 and starts over. The second thread is one step ahead,
                // so the two feed different values at the same count.
                const float rss = -60.0F - static_cast<float>((i + f) % 20);
                stage.onRssRawWifi(wifiScan({ap("a", rss), ap("b", rss - 10.0F), nullptr}), now);
                // "y" at -19 dBm is over the limit and must never come out, which the last loop of
                // the test checks.
                stage.onRssRawBle(bleScan({beacon("x", rss), beacon("y", -19.0F)}), now);
                // A short pause every eighth scan keeps the feeders from queueing work without a
                // break.
                if (i % 8 == 0) EngineClock::sleepFor(std::chrono::microseconds(200));
            }
        });
    }
    for (int round = 0; round < 60; ++round) {
        // A short interval, so that the smoothers' timers run passes while they are released.
        EXPECT_TRUE(stage.startWifi(5));
        EXPECT_TRUE(stage.startBle(5));
        // Every fourth round lasts 12 ms, long enough for passes at the 5 ms interval. The others
        // stop after about 1 ms, usually before the first pass is due.
        EngineClock::sleepFor(std::chrono::milliseconds(round % 4 == 0 ? 12 : 1));
        EXPECT_TRUE(stage.stopWifi());
        if (round % 5 == 0) {
            // Stops both types, so in these rounds the stopBle below meets a type already stopped
            // and must still return true.
            EXPECT_TRUE(stage.applyConfig(nullptr));
        }
        EXPECT_TRUE(stage.stopBle());
    }
    // The feeders use the stage and `done`, so they are joined before either goes away. The rounds
    // above use EXPECT, because an ASSERT would return with threads still joinable, and destroying
    // those ends the program.
    done.store(true);
    for (std::thread& feeder : feeders) feeder.join();

    EXPECT_FALSE(recorder.wifi().empty());
    EXPECT_FALSE(recorder.ble().empty());
    EXPECT_EQ(sources.wifiListeners(), 0u);
    EXPECT_EQ(sources.bleListeners(), 0u);
    for (const auto& list : recorder.ble()) {
        for (const auto& reading : list.rss) EXPECT_EQ(reading->getBssid(), "x");
    }
}

}  // namespace
}  // namespace VelnoraCpp
