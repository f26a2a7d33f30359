/*
 * Checks how the constructors of the Wi-Fi connectivity state fill its fields: which values stay
 * at their defaults when not passed, and how a copy with a new timestamp relates to its source.
 */
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace VelnoraCpp {
namespace {

TEST(WifiConnectivityStateTest, ConstructorsLeaveWhatTheyDoNotTakeUnknown) {
    struct Case {
        const char* name;
        WifiConnectivityState state;
        double timestamp;
        int32_t frequency;
    };
    // Each case passes one argument more than the one before, so a 0 in the last two columns marks
    // what that constructor was not given.
    const Case cases[] = {
        {"connected, BSSID", WifiConnectivityState(true, "02:00:00:00:00:01"), 0.0, 0},
        {"with timestamp", WifiConnectivityState(true, "02:00:00:00:00:01", 1700000000123.5), 1700000000123.5,
         0},
        {"with frequency", WifiConnectivityState(true, "02:00:00:00:00:01", 1700000000123.5, 5180),
         1700000000123.5, 5180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.state.isConnected());
        EXPECT_EQ(c.state.getBssid(), "02:00:00:00:00:01");
        EXPECT_TRUE(c.state.getSsid().empty());
        EXPECT_EQ(c.state.getRss(), 0);
        EXPECT_EQ(c.state.getTimestamp(), c.timestamp);
        EXPECT_EQ(c.state.getFrequency(), c.frequency);
    }
}

TEST(WifiConnectivityStateTest, RestampedCopyKeepsEveryOtherField) {
    WifiConnectivityState state(false, "02:00:00:00:00:01", 10.0, 2412);
    // SSID and RSS have no place in the constructor above, so setters fill them before the copy.
    // Left at an empty string and 0, they would match even if the copy had lost them.
    state.setSsid("VelnoraNet");
    state.setRss(-55);
    const WifiConnectivityState copy(state, 20.0);
    EXPECT_FALSE(copy.isConnected());
    EXPECT_EQ(copy.getBssid(), "02:00:00:00:00:01");
    EXPECT_EQ(copy.getSsid(), "VelnoraNet");
    EXPECT_EQ(copy.getRss(), -55);
    EXPECT_EQ(copy.getFrequency(), 2412);
    EXPECT_EQ(copy.getTimestamp(), 20.0);
    EXPECT_EQ(state.getTimestamp(), 10.0);
}

}  // namespace
}  // namespace VelnoraCpp
