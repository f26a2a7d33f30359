#include "engine/data-processing/wireless-rss/WirelessRssSmoothingDeltaT.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/IRssSmoothListener.h"
#include "engine/data-processing/wireless-rss/RssConstantParams.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using List = std::vector<std::shared_ptr<RssData>>;

constexpr double kT0 = TestSupport::kManualStartUnix_ms;

std::shared_ptr<RssData> wifi(const std::string& bssid, float rss, const std::string& ssid = "net") {
    return std::make_shared<WifiData>(bssid, ssid, rss);
}

std::shared_ptr<RssData> ble(const std::string& bssid, float rss, const std::string& ssid = "", int major = 1,
                             int minor = 1) {
    return std::make_shared<BleData>(bssid, ssid, rss, "uuid", major, minor);
}

// Keeps every smoothed list with the engine's Unix time at which it arrived.
class SmoothRecorder : public IRssSmoothListener {
  public:
    struct Call {
        Common::RssType type;
        List rss;
        double timestamp;
        double at_ms;

        // The readings by BSSID (a pass's order is unspecified).
        std::map<std::string, std::shared_ptr<RssData>> byBssid() const {
            std::map<std::string, std::shared_ptr<RssData>> readings;
            for (const auto& reading : rss) readings[reading->getBssid()] = reading;
            return readings;
        }
    };

    bool isBeingDestroyed() const override { return false; }
    void onRssSmooth(Common::RssType type, const List& rss, double timestamp) override {
        MutexLock lock(mutex_);
        calls_.push_back({type, rss, timestamp, TimeHelper::unixTime_ms()});
    }
    std::vector<Call> calls() const {
        MutexLock lock(mutex_);
        return calls_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<Call> calls_ VL_GUARDED_BY(mutex_);
};

class WirelessRssSmoothingDeltaTTest : public ::testing::Test {
  protected:
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override {
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
    }

    // Moves the engine clock to `time_ms` (Unix ms), running every timer and task due on the way.
    void at(double time_ms) { TestSupport::advanceTo(clock, time_ms); }
    void settle() { clock.advance(std::chrono::nanoseconds(0)); }

    ManualClock clock{kT0};
    SmoothRecorder recorder;
};

// Every Wi-Fi scan goes out at once, stamped with its own time, with the access points it heard at the
// means of their readings within the 6 s window; one heard only by earlier scans is left out. No timer
// pass runs.
TEST_F(WirelessRssSmoothingDeltaTTest,
       EveryWifiScanGoesOutAtOnceWithTheAccessPointsItHeardAtTheirWindowMeans) {
    WirelessRssSmoothingDeltaT smoother(Common::RSS_WIFI, &recorder);
    testing::internal::CaptureStdout();
    const auto means = [](const SmoothRecorder::Call& call) {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& reading : call.rss) out.emplace_back(reading->getBssid(), reading->getRssMean());
        return out;
    };
    using Means = std::vector<std::pair<std::string, float>>;

    smoother.addRssData({wifi("a", -60.0F), wifi("b", -70.0F)}, kT0);
    settle();
    std::vector<SmoothRecorder::Call> calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, Common::RSS_WIFI);
    EXPECT_EQ(means(calls[0]), (Means{{"a", -60.0F}, {"b", -70.0F}}));
    EXPECT_DOUBLE_EQ(calls[0].timestamp, kT0);
    EXPECT_DOUBLE_EQ(calls[0].at_ms, kT0);

    // 4.9 s later a hears again: its mean over both scans; b, still in the window, is not in this scan.
    at(kT0 + 4900.0);
    smoother.addRssData({wifi("a", -62.0F)}, kT0 + 4900.0);
    settle();
    calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(means(calls[1]), (Means{{"a", -61.0F}}));
    EXPECT_EQ(calls[1].rss[0]->getNumPts(), 2);
    EXPECT_DOUBLE_EQ(calls[1].timestamp, kT0 + 4900.0);
    EXPECT_DOUBLE_EQ(calls[1].at_ms, kT0 + 4900.0);

    // At 10 s the first scan has left the window: a is the mean of -62 and -64; in the scan's order.
    at(kT0 + 10000.0);
    smoother.addRssData({wifi("c", -75.0F), wifi("a", -64.0F), wifi("c", -76.0F)}, kT0 + 10000.0);
    settle();
    calls = recorder.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(means(calls[2]), (Means{{"c", -75.5F}, {"a", -63.0F}}));
    EXPECT_DOUBLE_EQ(calls[2].timestamp, kT0 + 10000.0);

    // A scan stamped no later than the last list handed out (a repeated scan result) is not passed on.
    smoother.addRssData({wifi("a", -64.0F)}, kT0 + 10000.0);
    at(kT0 + 30000.0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorder.calls().size(), 3u);
    EXPECT_EQ(TestSupport::countOf(log, "addRssData -> Skip (a scan no later than the last one handed out)"),
              1u);
    EXPECT_EQ(TestSupport::countOf(log, "processSmoothRss ("), 0u);
    EXPECT_EQ(TestSupport::countOf(
                  log, "WirelessRssSmoothingDeltaT:WIFI: SmoothRss: [c -> 2, -75.5, 0.5][a -> 2, -63, 2]"),
              1u);
}

TEST_F(WirelessRssSmoothingDeltaTTest, BleSmootherWithoutDataMakesNoCall) {
    WirelessRssSmoothingDeltaT smoother(Common::RSS_BLE, &recorder);
    at(kT0 + 20000.0);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(WirelessRssSmoothingDeltaTTest, ATransmitterOlderThanTheWindowLeavesTheOutputAndTheMap) {
    // BLE passes come every 3 s from construction, whatever arrives; BLE averages linear power.
    WirelessRssSmoothingDeltaT smoother(Common::RSS_BLE, &recorder);
    at(kT0 + 500.0);
    smoother.addRssData({ble("x", -60.0F, "x1"), ble("y", -70.0F, "y1")}, kT0 + 500.0);
    at(kT0 + 4000.0);
    smoother.addRssData({ble("x", -80.0F, "x1")}, kT0 + 4000.0);
    at(kT0 + 7000.0);
    smoother.addRssData({ble("x", -64.0F, "x1")}, kT0 + 7000.0);
    at(kT0 + 9500.0);
    // y again, from a reading with another SSID: the output shows which reading keys its entry.
    smoother.addRssData({ble("y", -71.0F, "y2")}, kT0 + 9500.0);
    at(kT0 + 12000.0);

    const std::vector<SmoothRecorder::Call> calls = recorder.calls();
    ASSERT_EQ(calls.size(), 4u);
    struct Expected {
        double at_ms;
        double timestamp;
        std::map<std::string, std::string> ssidByBssid;
    };
    const Expected expected[] = {
        {kT0 + 3000.0, kT0 + 500.0, {{"x", "x1"}, {"y", "y1"}}},
        // x: samples at 0.5 and 4 s (mean time 2.25 s); y: 0.5 s.
        {kT0 + 6000.0, kT0 + 1375.0, {{"x", "x1"}, {"y", "y1"}}},
        // y was last heard 8.5 s ago: gone.
        {kT0 + 9000.0, kT0 + 5500.0, {{"x", "x1"}}},
        // y is back under its new reading; x keeps its sample at 7 s.
        {kT0 + 12000.0, kT0 + 8250.0, {{"x", "x1"}, {"y", "y2"}}},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i));
        EXPECT_EQ(calls[i].type, Common::RSS_BLE);
        EXPECT_DOUBLE_EQ(calls[i].at_ms, expected[i].at_ms);
        EXPECT_DOUBLE_EQ(calls[i].timestamp, expected[i].timestamp);
        std::map<std::string, std::string> ssids;
        for (const auto& [bssid, reading] : calls[i].byBssid()) ssids[bssid] = reading->getSsid();
        EXPECT_EQ(ssids, expected[i].ssidByBssid);
    }
    // The second pass: x averaged -60 and -80 dBm in linear power.
    const auto x = calls[1].byBssid().at("x");
    EXPECT_NEAR(x->getRssMean(), -62.97F, 5e-3);
    EXPECT_EQ(x->getNumPts(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<BleData>(x), nullptr);
}

TEST_F(WirelessRssSmoothingDeltaTTest, APassWithNothingNewMakesNoCallButStillResetsTheEventCount) {
    WirelessRssSmoothingDeltaT smoother(Common::RSS_BLE, &recorder);
    testing::internal::CaptureStdout();
    at(kT0 + 500.0);
    smoother.addRssData({ble("x", -60.0F)}, kT0 + 500.0);
    // A repeated scan result with the same timestamp: the pass at 6 s finds only samples timed at 0.5 s,
    // the timestamp last handed out, and is skipped.
    at(kT0 + 4000.0);
    smoother.addRssData({ble("x", -60.0F)}, kT0 + 500.0);
    at(kT0 + 7000.0);
    smoother.addRssData({ble("x", -61.0F)}, kT0 + 7000.0);
    at(kT0 + 9000.0);
    const std::string log = testing::internal::GetCapturedStdout();

    const std::vector<SmoothRecorder::Call> calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_DOUBLE_EQ(calls[0].at_ms, kT0 + 3000.0);
    EXPECT_DOUBLE_EQ(calls[1].at_ms, kT0 + 9000.0);
    EXPECT_DOUBLE_EQ(calls[1].timestamp, kT0 + 7000.0);
    EXPECT_EQ(TestSupport::countOf(log,
                                   "processSmoothRss (Skip (same data as prev broadcast)) -> TimeWindow_s: "
                                   "6.0, UpdateInterval_s: 3.0, NumNewEvents: 1, NumEventsInAvg: 2"),
              1u);
    // The count restarted at the skipped pass, so the next one counts one list.
    EXPECT_EQ(TestSupport::countOf(log,
                                   "processSmoothRss (Process) -> TimeWindow_s: 6.0, UpdateInterval_s: 3.0, "
                                   "NumNewEvents: 1, NumEventsInAvg: 1, dT_LastSmooth_s: 3.0"),
              1u);
    EXPECT_EQ(TestSupport::countOf(log, "WirelessRssSmoothingDeltaT:BLE: SmoothRss: [{1, 1} -> 1, -61, 0]"),
              1u);
}

TEST_F(WirelessRssSmoothingDeltaTTest, NullReadingsAndReadingsWithoutBssidAreIgnored) {
    WirelessRssSmoothingDeltaT smoother(Common::RSS_BLE, &recorder);
    at(kT0 + 100.0);
    smoother.addRssData({nullptr, ble("", -50.0F), ble("b", -65.0F)}, kT0 + 100.0);
    at(kT0 + 3000.0);
    const std::vector<SmoothRecorder::Call> calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].rss.size(), 1u);
    EXPECT_EQ(calls[0].rss[0]->getBssid(), "b");
    EXPECT_FLOAT_EQ(calls[0].rss[0]->getRssMean(), -65.0F);
}

TEST_F(WirelessRssSmoothingDeltaTTest, ANewUpdateIntervalChangesThePeriodAndTheSameOneTouchesNothing) {
    struct Case {
        const char* name;
        int32_t interval_ms;
        size_t passesIn6s;
        size_t restarts;
    };
    const Case cases[] = {
        {"same interval", 3000, 2, 0},
        {"shorter interval", 1000, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = TimeHelper::unixTime_ms();
        testing::internal::CaptureStdout();
        {
            WirelessRssSmoothingDeltaT smoother(Common::RSS_BLE, &recorder);
            at(start + 50.0);
            smoother.addRssData({ble("b", -65.0F)}, start + 50.0);
            smoother.setRssUpdateInterval(c.interval_ms);
            EXPECT_EQ(smoother.getRssUpdateInterval_ms(), c.interval_ms);
            at(start + 6000.0);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, "processSmoothRss ("), c.passesIn6s);
        EXPECT_EQ(TestSupport::countOf(log, "restartSmoothing. UpdateInterval_ms: "), c.restarts);
    }
}

TEST_F(WirelessRssSmoothingDeltaTTest, IntervalsAndWindowsOfZeroOrLessAreRefused) {
    struct Case {
        const char* name;
        std::optional<int32_t> interval_ms;
        std::optional<int32_t> window_ms;
        int32_t expectedInterval_ms;
        int32_t expectedWindow_ms;
    };
    const Case cases[] = {
        {"defaults", std::nullopt, std::nullopt, 3000, 6000},
        {"given", 2000, 9000, 2000, 9000},
        {"zero", 0, 0, 3000, 6000},
        {"negative", -1, -5, 3000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirelessRssSmoothingDeltaT smoother(Common::RSS_WIFI, &recorder, c.interval_ms, c.window_ms);
        EXPECT_EQ(smoother.getRssUpdateInterval_ms(), c.expectedInterval_ms);
        EXPECT_EQ(smoother.getTimeWindow_ms(), c.expectedWindow_ms);
        smoother.setRssUpdateInterval(0);
        smoother.setRssUpdateInterval(-100);
        EXPECT_EQ(smoother.getRssUpdateInterval_ms(), c.expectedInterval_ms);
    }

    // A developer's parameter set is the default, except where it is not positive.
    auto record = std::make_shared<DeveloperOptionParams::RssSmoothing>();
    record->rss_constant_params =
        std::make_shared<RssConstantParams>(-1, 1500, -100.0F, -20.0F, 10.0F, 100.0F, 3, -100.0F, 30.0F);
    DeveloperParams::ble_rss_smoothing = record;
    const WirelessRssSmoothingDeltaT overridden(Common::RSS_BLE, &recorder);
    EXPECT_EQ(overridden.getRssUpdateInterval_ms(), 1500);
    EXPECT_EQ(overridden.getTimeWindow_ms(), 6000);
    record->rss_constant_params =
        std::make_shared<RssConstantParams>(4000, 0, -100.0F, -20.0F, 10.0F, 100.0F, 3, -100.0F, 30.0F);
    const WirelessRssSmoothingDeltaT zeroInterval(Common::RSS_BLE, &recorder);
    EXPECT_EQ(zeroInterval.getRssUpdateInterval_ms(), 3000);
    EXPECT_EQ(zeroInterval.getTimeWindow_ms(), 4000);
}

TEST_F(WirelessRssSmoothingDeltaTTest, LinearAveragingFollowsTheParameterOfTheType) {
    struct Case {
        const char* name;
        Common::RssType type;
        bool wifiLinear;
        bool bleLinear;
        float mean;
    };
    const float linear = 10.0F * std::log10((1e-6F + 1e-8F) / 2.0F);
    const Case cases[] = {
        {"Wi-Fi by default in dB", Common::RSS_WIFI, false, true, -70.0F},
        {"Wi-Fi linear when asked", Common::RSS_WIFI, true, true, linear},
        {"BLE by default linear", Common::RSS_BLE, false, true, linear},
        {"BLE in dB when asked", Common::RSS_BLE, false, false, -70.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::use_wifi_linear_avg = c.wifiLinear;
        AlgorithmParams::use_ble_linear_avg = c.bleLinear;
        SmoothRecorder calls;
        const double start = TimeHelper::unixTime_ms();
        {
            WirelessRssSmoothingDeltaT smoother(c.type, &calls);
            const auto reading = [&](float rss) {
                return c.type == Common::RSS_WIFI ? wifi("t", rss) : ble("t", rss);
            };
            // For Wi-Fi each scan goes out at once, the second with the mean of both.
            smoother.addRssData({reading(-60.0F)}, start);
            at(start + 1000.0);
            smoother.addRssData({reading(-80.0F)}, start + 1000.0);
            at(start + 4000.0);
        }
        const std::vector<SmoothRecorder::Call> got = calls.calls();
        ASSERT_FALSE(got.empty());
        ASSERT_EQ(got.back().rss.size(), 1u);
        EXPECT_NEAR(got.back().rss[0]->getRssMean(), c.mean, 1e-3);
        EXPECT_NEAR(got.back().rss[0]->getRssVariance(),
                    std::pow(-60.0F - c.mean, 2.0F) + std::pow(-80.0F - c.mean, 2.0F), 1e-2);
    }
}

}  // namespace
}  // namespace VelnoraCpp
