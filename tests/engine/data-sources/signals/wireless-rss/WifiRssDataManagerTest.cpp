/*
 * Checks that the Wi-Fi manager hands scans and throttle modes straight to its observers. Delivery
 * happens inside the call, on the caller's thread, so the recorders are read at once without
 * waiting. Throttle modes are also stored in the static state of Current, which is why the fixture
 * resets it before and after each test.
 */
#include "engine/data-sources/signals/wireless-rss/WifiRssDataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "tests/support/IntakeRecorders.h"

namespace VelnoraCpp {
namespace {

using TestSupport::ThrottleRecorder;
using TestSupport::WifiScanRecorder;
using WifiScan = std::vector<std::shared_ptr<WifiData>>;

class WifiRssDataManagerTest : public testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

TEST_F(WifiRssDataManagerTest, EveryScanIsPassedOnAsItCameOnTheCallersThread) {
    WifiScanRecorder listener;
    WifiRssDataManager manager;
    manager.registerObserver(&listener);

    // Out-of-range, unnamed and repeated readings alike: no filtering of any kind.
    const auto scan = std::make_shared<const WifiScan>(
        WifiScan{std::make_shared<WifiData>("02:00:00:01:01:01", "VelnoraNet", -40.0f, 2412),
                 std::make_shared<WifiData>("", "", 5.0f), nullptr,
                 std::make_shared<WifiData>("02:00:00:01:01:01", "VelnoraNet", -40.0f, 2412)});
    const auto empty = std::make_shared<const WifiScan>();
    // The same scan with the same time is delivered twice, because nothing here suppresses
    // repeats. An empty scan still goes out but a null one does not, so four calls give three
    // broadcasts.
    manager.onWifiDataEvent(scan, 1000.0);
    manager.onWifiDataEvent(scan, 1000.0);
    manager.onWifiDataEvent(empty, 2000.0);
    manager.onWifiDataEvent(nullptr, 3000.0);

    const auto calls = listener.calls.all();
    ASSERT_EQ(calls.size(), 3u);
    // Pointer equality shows that the vector is shared with the observers, with its null entry
    // left in.
    EXPECT_EQ(calls[0].scan, scan);
    EXPECT_EQ(calls[1].scan, scan);
    EXPECT_EQ(calls[2].scan, empty);
    EXPECT_EQ(calls[0].time, 1000.0);
    EXPECT_EQ(calls[2].time, 2000.0);
    for (const auto& call : calls) EXPECT_EQ(call.thread, std::this_thread::get_id());
    EXPECT_EQ(scan->size(), 4u);
}

TEST_F(WifiRssDataManagerTest, ListenersThatLeftOrAreBeingDestroyedReceiveNothing) {
    WifiScanRecorder staying;
    WifiScanRecorder dying;
    WifiScanRecorder leaving;
    WifiRssDataManager manager;
    for (WifiScanRecorder* listener : {&staying, &dying, &leaving}) manager.registerObserver(listener);
    manager.registerObserver(&staying);  // a second registration counts once
    // From here on the manager passes this observer over although it is still registered.
    dying.setBeingDestroyed(true);
    manager.unRegisterObserver(&leaving);

    manager.onWifiDataEvent(std::make_shared<const WifiScan>(), 1.0);
    EXPECT_EQ(staying.calls.size(), 1u);
    EXPECT_EQ(dying.calls.size(), 0u);
    EXPECT_EQ(leaving.calls.size(), 0u);
}

// Scan and throttle observers register through the same call but are served separately: a scan
// observer hears nothing of mode changes.
TEST_F(WifiRssDataManagerTest, ThrottleModeIsStoredThenRelayedToThrottleListenersOnly) {
    ThrottleRecorder throttle;
    WifiScanRecorder scans;
    WifiRssDataManager manager;
    manager.registerObserver(&throttle);
    manager.registerObserver(&scans);

    // Relaying does not depend on a change of mode, so the repeated value shows up twice in the
    // recorded list.
    for (const ThrottleMode mode : {THROTTLED, UNTHROTTLED_SCANS, UNTHROTTLED_SCANS, SCANNING_UNAVAILABLE}) {
        manager.updateThrottleStatus(mode);
        EXPECT_EQ(Current::getWifiThrottleMode(), mode);
    }
    EXPECT_EQ(throttle.modes.all(), (std::vector<ThrottleMode>{THROTTLED, UNTHROTTLED_SCANS,
                                                               UNTHROTTLED_SCANS, SCANNING_UNAVAILABLE}));
    EXPECT_EQ(scans.calls.size(), 0u);

    manager.unRegisterObserver(&throttle);
    // The mode is stored even when no throttle observer is left to hear of it.
    manager.updateThrottleStatus(THROTTLED);
    EXPECT_EQ(throttle.modes.size(), 4u);
    EXPECT_EQ(Current::getWifiThrottleMode(), THROTTLED);
}

}  // namespace
}  // namespace VelnoraCpp
