#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/capture/VLWifiMonitor.h"
#include "tests/bridge/capture/WirelessCaptureFakes.h"

namespace Velnora::CaptureTesting {
namespace {

using std::chrono::milliseconds;
using Connectivity = RecordingIntake::Connectivity;

class VLWifiMonitorTest : public WirelessCaptureTest {
  protected:
    VLWifiMonitorTest() {
        wifi_->setInterfaces({{"en0", WifiNetworkInfo::Info{{"BSSID", "a:b:c:d:e:f"}, {"SSID", "Office"}}}});
    }
    std::unique_ptr<VLWifiMonitor> makeMonitor() {
        return std::make_unique<VLWifiMonitor>(VLWifiMonitor::Dependencies{wifi_, &intake_});
    }
    size_t reports() const { return intake_.connectivity().size(); }

    std::shared_ptr<FakeWifiNetworkInfo> wifi_ = std::make_shared<FakeWifiNetworkInfo>();
};

TEST_F(VLWifiMonitorTest, AFirstStartReportsAtTheFirstTickAndARestartAtOnceOnTheSameTimer) {
    auto monitor = makeMonitor();
    monitor->startMonitorWifi();
    settle();
    EXPECT_TRUE(monitor->isListening());
    EXPECT_TRUE(monitor->hasTimer());
    EXPECT_EQ(reports(), 0U);
    pass(milliseconds(3999));
    EXPECT_EQ(reports(), 0U);
    pass(milliseconds(1));
    EXPECT_EQ(reports(), 1U) << "at 4 s";
    pass(milliseconds(4000));
    EXPECT_EQ(reports(), 2U) << "at 8 s";

    monitor->stopMonitorWifi();
    settle();
    EXPECT_FALSE(monitor->isListening());
    pass(milliseconds(8000));
    EXPECT_EQ(reports(), 2U) << "ticks at 12 s and 16 s while stopped report nothing";

    pass(milliseconds(1000));
    monitor->startMonitorWifi();
    settle();
    EXPECT_EQ(reports(), 3U) << "the restart at 17 s reads at once";
    pass(milliseconds(3000));
    EXPECT_EQ(reports(), 4U) << "the timer keeps its beat: the next tick is at 20 s";
    pass(milliseconds(8000));
    EXPECT_EQ(reports(), 6U) << "one report per tick: one timer";

    for (const Connectivity& report : intake_.connectivity()) {
        EXPECT_EQ(report, (Connectivity{true, "a:b:c:d:e:f", "Office"}))
            << "the BSSID as the platform gives it";
    }
}

TEST_F(VLWifiMonitorTest, EveryTickReportsEveryInterfaceAsItIsNow) {
    wifi_->setInterfaces({
        {"en0", WifiNetworkInfo::Info{{"BSSID", "0a:1b:2c:3d:4e:5f"}, {"SSID", "Office"}}},
        {"en1", std::nullopt},
        {"en2", WifiNetworkInfo::Info{{"SSID", "Hidden"}}},
        {"en3", WifiNetworkInfo::Info{{"BSSID", "0a:1b:2c:3d:4e:60"}}},
    });
    auto monitor = makeMonitor();
    monitor->startMonitorWifi();
    pass(milliseconds(VLWifiMonitor::kInterval_ms));
    const std::vector<Connectivity> expected = {
        {true, "0a:1b:2c:3d:4e:5f", "Office"},
        {false, std::nullopt, std::nullopt},
        {false, std::nullopt, "Hidden"},
        {true, "0a:1b:2c:3d:4e:60", std::nullopt},
    };
    EXPECT_EQ(intake_.connectivity(), expected);
    pass(milliseconds(VLWifiMonitor::kInterval_ms));
    EXPECT_EQ(reports(), 2 * expected.size()) << "no change detection: the same state is reported again";
}

TEST_F(VLWifiMonitorTest, WithoutAWifiSourceTheMonitorReportsNothing) {
    VLWifiMonitor monitor(VLWifiMonitor::Dependencies{nullptr, &intake_});
    monitor.startMonitorWifi();
    pass(milliseconds(2 * VLWifiMonitor::kInterval_ms));
    EXPECT_EQ(reports(), 0U);

    WifiNetworkInfo::install(wifi_);
    pass(milliseconds(VLWifiMonitor::kInterval_ms));
    EXPECT_EQ(reports(), 1U) << "the installed source is read at each tick";
}

}  // namespace
}  // namespace Velnora::CaptureTesting
