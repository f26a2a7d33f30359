/*
 * Checks how DataSourceManager turns configuration changes into start and stop requests on a
 * bridge, and how it passes fed data to registered listeners. The requests reach the recording
 * bridge asynchronously, so the tests wait there for an expected count and then compare the whole
 * list. Where a change should post nothing, a Wi-Fi flip follows it as a marker request. Requests
 * already checked are cleared before the next change, so the next wait counts from zero.
 */
#include "engine/data-sources/DataSourceManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/IntakeRecorders.h"

namespace VelnoraCpp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A change that always posts one request the test can wait for: the Wi-Fi switch flipped.
DataSourceConfig withWifi(DataSourceConfig config, bool on) {
    // The parameter is a copy, so the caller's config keeps its old Wi-Fi switch and both versions
    // can be given to the manager in turn.
    config.sourceWifiRss = on;
    return config;
}

// Shares one recording bridge and one manager per test. The members are built before SetUp runs,
// manager_ included, so the resets in TearDown are what the next test's manager starts from.
class DataSourceManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        // The manager goes first, while the bridge it points to and the static state it may read
        // are still in place. Resetting that state earlier would change it under a live manager.
        manager_.reset();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // Nothing advances it, so the sensor watchdog never adds a request of its own.
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    // Declared before manager_, which keeps a raw pointer to it: members are destroyed in reverse
    // order, so the bridge outlives the manager.
    TestSupport::DataSourceBridgeRecorder bridge_;
    std::unique_ptr<DataSourceManager> manager_ = std::make_unique<DataSourceManager>(nullptr, &bridge_);
};

// ElementsAre checks order and count together. Six switches give seven requests, because peer
// listening asks for a stop and a start while the other five ask for one start each.
TEST_F(DataSourceManagerTest, FirstConfigStartsOnlyTheSwitchedOnSourcesInTableOrder) {
    DataSourceConfig config;
    config.sourceBleRss = true;
    config.sourceWifiRss = true;
    config.sourceSensors = true;
    config.sourceWifiConnectivity = true;
    config.sourceGpsCellular = true;
    config.sourceListenBleAdHoc = true;
    EXPECT_TRUE(manager_->onDataSourceConfigChange(&config));
    // Peer listening starts with a rescan at once: the peer scan is stopped and started again.
    EXPECT_THAT(bridge_.waitFor(7),
                ElementsAre("startGps", "startConnectivity", "startSensors", "startWifi", "startBle()",
                            "stopListeningBleAdHoc", "startListeningBleAdHoc"));

    // The same configuration again posts nothing: the next change's request comes alone.
    EXPECT_TRUE(manager_->onDataSourceConfigChange(&config));
    // Drops the seven requests checked above; otherwise waitFor(1) would be satisfied by them at
    // once.
    bridge_.clear();
    const DataSourceConfig next = withWifi(config, false);
    EXPECT_TRUE(manager_->onDataSourceConfigChange(&next));
    EXPECT_THAT(bridge_.waitFor(1), ElementsAre("stopWifi"));
}

// Each row applies one BLE setup, then a second one, and lists the BLE requests the second should
// cause. The lists compare without regard to order but with regard to repeats: [A, B] equals [B,
// A], while [A, A] differs from [A, B] and [A] differs from [A, A].
TEST_F(DataSourceManagerTest, UuidListChangesRequestBleRangingAsTheirOwnChange) {
    struct Case {
        const char* name;
        bool bleBefore;
        // No list and an empty list are different values here: going from nullopt to {} counts as
        // a change, although the request it causes, startBle(), carries no UUIDs.
        std::optional<std::vector<std::string>> before;
        bool bleAfter;
        std::optional<std::vector<std::string>> after;
        std::vector<std::string> expected;  // before the Wi-Fi marker request
    };
    const std::vector<Case> cases = {
        {"list alone with BLE off", false, std::nullopt, false, std::vector<std::string>{"A"}, {"stopBle"}},
        {"reordered list is no change",
         true,
         std::vector<std::string>{"A", "B"},
         true,
         std::vector<std::string>{"B", "A"},
         {}},
        {"[A, A] to [A, B] ranges B",
         true,
         std::vector<std::string>{"A", "A"},
         true,
         std::vector<std::string>{"A", "B"},
         {"startBle(A,B)"}},
        {"new list while scanning: one start, no stop",
         true,
         std::vector<std::string>{"A"},
         true,
         std::vector<std::string>{"C"},
         {"startBle(C)"}},
        {"empty list is a change, asked as a plain start",
         true,
         std::nullopt,
         true,
         std::vector<std::string>{},
         {"startBle()"}},
        {"longer list",
         true,
         std::vector<std::string>{"A"},
         true,
         std::vector<std::string>{"A", "A"},
         {"startBle(A,A)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager per row starts again from the default configuration, so no row depends on
        // the one before it.
        manager_ = std::make_unique<DataSourceManager>(nullptr, &bridge_);
        DataSourceConfig before;
        before.sourceBleRss = c.bleBefore;
        before.bleProximityUUIDs = c.before;
        ASSERT_TRUE(manager_->onDataSourceConfigChange(&before));
        // With BLE on, the first configuration posts one start, which must arrive before the clear
        // below or it would be counted with the second change. With BLE off and no list it equals
        // the defaults and posts nothing, hence 0.
        bridge_.waitFor(c.bleBefore ? 1 : 0);
        bridge_.clear();

        // Turning Wi-Fi on gives every row at least one request, so there is something to wait for
        // even where the expected BLE list is empty.
        DataSourceConfig after = withWifi(DataSourceConfig(), true);
        after.sourceBleRss = c.bleAfter;
        after.bleProximityUUIDs = c.after;
        ASSERT_TRUE(manager_->onDataSourceConfigChange(&after));
        std::vector<std::string> expected = c.expected;
        expected.insert(expected.begin(), "startWifi");  // Wi-Fi comes before BLE in the table
        EXPECT_EQ(bridge_.waitFor(expected.size()), expected);
        bridge_.clear();
    }
}

TEST_F(DataSourceManagerTest, RefusesANullConfigAndChangesNothing) {
    EXPECT_FALSE(manager_->onDataSourceConfigChange(nullptr));
    // A manager with no bridge has nowhere to send requests and refuses even a valid
    // configuration.
    DataSourceManager withoutBridge(nullptr, nullptr);
    const DataSourceConfig config = withWifi(DataSourceConfig(), true);
    EXPECT_FALSE(withoutBridge.onDataSourceConfigChange(&config));
    // The refused changes left the configuration in force at the defaults: Wi-Fi on is still a change.
    EXPECT_TRUE(manager_->onDataSourceConfigChange(&config));
    EXPECT_THAT(bridge_.waitFor(1), ElementsAre("startWifi"));
}

// Counts the samples a raw sensor listener receives.
class CountingSensorListener : public IRawSensorListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    std::string getLogTag() const override { return "CountingSensorListener:"; }
    void onRawSensorData(const SensorData&) override { ++count; }
    std::atomic<int> count{0};
};

// Registration is independent of the sensor switch: the listener registers once, and the count
// goes 0, 1, 1, 2 as sensors are off, on, off and on.
TEST_F(DataSourceManagerTest, SensorListenersRegisteredOnceReceiveSamplesAgainAfterSensorsOffAndOn) {
    AlgorithmParams::useTrueSamplingFreqs = true;
    CountingSensorListener listener;
    manager_->registerSensorDataListener(
        SensorDataListeningState::Builder().setListener(&listener).setGyroscope().build());
    // This one sample is fed four times with the same timestamp, so a delivery cannot depend on
    // time passing between samples.
    const SensorData gyro(Common::DEVICE_ANDROID, Common::GYROSCOPE, 0.0, 0.0, {0.1f, 0.2f, 0.3f}, 3);

    manager_->addSensorData(gyro);
    EXPECT_EQ(listener.count, 0);  // sensors not switched on yet

    DataSourceConfig on;
    on.sourceSensors = true;
    const DataSourceConfig off;
    ASSERT_TRUE(manager_->onDataSourceConfigChange(&on));
    manager_->addSensorData(gyro);
    // Read without waiting: the sample must have been delivered before addSensorData returned.
    EXPECT_EQ(listener.count, 1);
    ASSERT_TRUE(manager_->onDataSourceConfigChange(&off));
    manager_->addSensorData(gyro);
    EXPECT_EQ(listener.count, 1);
    ASSERT_TRUE(manager_->onDataSourceConfigChange(&on));
    manager_->addSensorData(gyro);
    EXPECT_EQ(listener.count, 2);
    EXPECT_THAT(bridge_.waitFor(3), ElementsAre("startSensors", "stopSensors", "startSensors"));
    // The listener is a local that dies before TearDown destroys the manager, so it must be taken
    // out here or the manager would keep a dangling pointer.
    manager_->unRegisterSensorDataListener(&listener);
}

TEST_F(DataSourceManagerTest, FeedsReachTheRegisteredListenersOfTheirFamilyOnTheCallersThread) {
    TestSupport::WifiScanRecorder listener;
    manager_->registerWifiDataListener(&listener);
    auto scan =
        std::make_shared<const std::vector<std::shared_ptr<WifiData>>>(std::vector<std::shared_ptr<WifiData>>{
            std::make_shared<WifiData>("02:00:00:00:00:01", "net", -60.0f)});
    manager_->onWifiDataEvent(scan, 1234.0);
    manager_->unRegisterWifiDataListener(&listener);
    // Fed after unregistering, so it must not show up; the single recorded call below has the
    // first time, 1234.
    manager_->onWifiDataEvent(scan, 5678.0);
    const auto calls = listener.calls.all();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scan, scan);  // the same scan object, not a copy
    EXPECT_EQ(calls[0].time, 1234.0);
    // Equal thread ids show that the Wi-Fi listener is called directly and not through a queue.
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(manager_->getSensorSamplingFreq(static_cast<Common::SensorType>(7)), std::nullopt);
}

TEST(DataSourceManagerConcurrencyTest, DestructionWithRequestsStillQueuedEndsThemCleanly) {
    TestSupport::DataSourceBridgeRecorder bridge;
    // Makes the bridge block inside startGps until release(), so the requests behind it stay
    // queued.
    bridge.holdNext("startGps");
    auto manager = std::make_unique<DataSourceManager>(nullptr, &bridge);
    DataSourceConfig config;
    config.sourceGpsCellular = true;
    config.sourceWifiConnectivity = true;
    config.sourceWifiRss = true;
    config.sourceBleRss = true;
    ASSERT_TRUE(manager->onDataSourceConfigChange(&config));
    while (!bridge.entered()) std::this_thread::yield();

    // The first request is running; the destructor discards the others and waits for it.
    std::thread destroyer([&] { manager.reset(); });
    // Gives the other thread time to enter the destructor and discard the queue while startGps is
    // still held. Released too early, the remaining starts could run and be recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bridge.release();
    // Returns only once the destructor has finished, so the list read next can no longer grow.
    destroyer.join();
    EXPECT_THAT(bridge.waitFor(1), ElementsAre("startGps"));
}

}  // namespace
}  // namespace VelnoraCpp
