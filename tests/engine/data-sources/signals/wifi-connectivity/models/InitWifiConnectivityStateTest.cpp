/*
 * Builds a state from a recorded protobuf message plus a timestamp passed separately, and checks
 * the stored fields and the repair of the two identifier strings. The helper fixes everything
 * except BSSID and SSID, so the table of cases varies just those two. Standard output is captured
 * around construction, since a log line is the visible sign that quotes were removed.
 */
#include "engine/data-sources/signals/wifi-connectivity/models/InitWifiConnectivityState.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/proto/CalibrationProto.pb.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

CalibrationProto::WifiConnectvityEventInfo recorded(const std::string& bssid, const std::string& ssid) {
    CalibrationProto::WifiConnectvityEventInfo message;
    message.set_isconnected(true);
    message.set_bssid(bssid);
    message.set_ssid(ssid);
    message.set_rss(-48);
    message.set_frequency(2437);
    return message;
}

TEST(InitWifiConnectivityStateTest, TakesTheRecordedFieldsAndTheGivenTimestamp) {
    const InitWifiConnectivityState state(recorded("02:00:00:00:00:01", "VelnoraNet"), 1700000000500.0);
    EXPECT_TRUE(state.isConnected());
    EXPECT_EQ(state.getBssid(), "02:00:00:00:00:01");
    EXPECT_EQ(state.getSsid(), "VelnoraNet");
    EXPECT_EQ(state.getRss(), -48);
    EXPECT_EQ(state.getFrequency(), 2437);
    EXPECT_EQ(state.getTimestamp(), 1700000000500.0);
}

// A swap needs a colon in the SSID and none in the BSSID; with a colon in both or in neither, the
// two stay where they are. Unquoting has to come second: in the exchanged and quoted case the
// quoted name arrives as the BSSID, so its quotes would survive if the SSID were stripped before
// the swap.
TEST(InitWifiConnectivityStateTest, SwapsExchangedIdentifiersThenUnquotesTheSsid) {
    struct Case {
        const char* name;
        std::string bssid;
        std::string ssid;
        std::string expectedBssid;
        std::string expectedSsid;
        bool unquoteLogged;
    };
    // Quotes go when they enclose at least one character: "x" becomes x, while a bare pair, a lone
    // quote and an opening quote without its partner are kept.
    const Case cases[] = {
        {"plain", "02:00:00:00:00:01", "VelnoraNet", "02:00:00:00:00:01", "VelnoraNet", false},
        {"exchanged", "VelnoraNet", "02:00:00:00:00:01", "02:00:00:00:00:01", "VelnoraNet", false},
        {"both with a colon: kept", "a:b", "c:d", "a:b", "c:d", false},
        {"neither with a colon: kept", "ab", "cd", "ab", "cd", false},
        {"quoted", "02:00:00:00:00:01", "\"VelnoraNet\"", "02:00:00:00:00:01", "VelnoraNet", true},
        {"three characters", "02:00:00:00:00:01", "\"x\"", "02:00:00:00:00:01", "x", true},
        {"two quotes only: kept", "02:00:00:00:00:01", "\"\"", "02:00:00:00:00:01", "\"\"", false},
        {"one quote: kept", "02:00:00:00:00:01", "\"", "02:00:00:00:00:01", "\"", false},
        {"opening quote only: kept", "02:00:00:00:00:01", "\"Net", "02:00:00:00:00:01", "\"Net", false},
        {"exchanged, then unquoted", "\"VelnoraNet\"", "02:00:00:00:00:01", "02:00:00:00:00:01", "VelnoraNet",
         true},
        {"empty", "", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const InitWifiConnectivityState state(recorded(c.bssid, c.ssid), 1.0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(state.getBssid(), c.expectedBssid);
        EXPECT_EQ(state.getSsid(), c.expectedSsid);
        // Putting quotes round the expected SSID gives back the text before unquoting.
        const std::string line = "WifiConnectivityState: updated. old_ssid: \"" + c.expectedSsid +
                                 "\", new_ssid: " + c.expectedSsid;
        EXPECT_EQ(TestSupport::countOf(log, line), c.unquoteLogged ? 1u : 0u) << log;
    }
}

}  // namespace
}  // namespace VelnoraCpp
