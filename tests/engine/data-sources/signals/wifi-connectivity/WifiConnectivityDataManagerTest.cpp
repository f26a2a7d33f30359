/*
 * Checks that the connectivity manager hands state changes straight to its registered listeners.
 * It neither compares a state with the previous one nor copies it. A null state stops after the
 * log line, and a listener marked as being destroyed is passed over while the others are still
 * served.
 */
#include "engine/data-sources/signals/wifi-connectivity/WifiConnectivityDataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::ConnectivityRecorder;

TEST(WifiConnectivityDataManagerTest, EveryChangeIsPassedOnUnfiltered) {
    ConnectivityRecorder listener;
    WifiConnectivityDataManager manager;
    manager.registerObserver(&listener);

    const auto connected =
        std::make_shared<const WifiConnectivityState>(true, "02:00:00:01:01:01", 10.0, 2412);
    const auto disconnected = std::make_shared<const WifiConnectivityState>(false, "", 20.0);
    manager.onWifiConnectivityUpdate(connected);
    manager.onWifiConnectivityUpdate(connected);  // the same state twice reaches the listener twice
    manager.onWifiConnectivityUpdate(disconnected);
    // Comparing shared pointers compares identity, so the listener must receive the very objects
    // that were passed in, in order, with the repeat included.
    EXPECT_EQ(listener.states.all(), (std::vector<std::shared_ptr<const WifiConnectivityState>>{
                                         connected, connected, disconnected}));
}

TEST(WifiConnectivityDataManagerTest, ANullStateOnlyWritesTheLogLine) {
    ConnectivityRecorder listener;
    WifiConnectivityDataManager manager;
    manager.registerObserver(&listener);
    // Capturing starts before the call because the log line is the sole visible effect of a null
    // state.
    testing::internal::CaptureStdout();
    manager.onWifiConnectivityUpdate(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "WifiConnectivityDataManager: onWifiConnectivityUpdate"), 1u);
    EXPECT_EQ(listener.states.size(), 0u);
}

TEST(WifiConnectivityDataManagerTest, AListenerBeingDestroyedReceivesNothing) {
    ConnectivityRecorder dying;
    ConnectivityRecorder staying;
    WifiConnectivityDataManager manager;
    manager.registerObserver(&dying);
    manager.registerObserver(&staying);
    // The listener stays registered; the flag alone keeps the update from it, and it does not hold
    // back the listener registered after it.
    dying.setBeingDestroyed(true);
    manager.onWifiConnectivityUpdate(std::make_shared<const WifiConnectivityState>(true, "ap"));
    EXPECT_EQ(dying.states.size(), 0u);
    EXPECT_EQ(staying.states.size(), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
