#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/capture/VLVelnoraWireless.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiLocationReports.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "tests/bridge/capture/WirelessCaptureFakes.h"

namespace Velnora::CaptureTesting {
namespace {

using std::chrono::milliseconds;

class VLVelnoraWirelessTest : public WirelessCaptureTest {
  protected:
    VLVelnoraWirelessTest() {
        wifi_->setInterfaces({{"en0", WifiNetworkInfo::Info{{"BSSID", "a:b:c:d:e:f"}, {"SSID", "Office"}}}});
    }
    std::unique_ptr<VLVelnoraWireless> makeAdapter() {
        auto adapter =
            std::make_unique<VLVelnoraWireless>(VLWirelessCore::Dependencies{source_, wifi_, &intake_});
        settle();
        return adapter;
    }
    std::vector<std::string> regionNames(VLVelnoraWireless& adapter) {
        settle();
        return adapter.rangedUuids();
    }

    std::shared_ptr<FakeLocationSource> source_ = std::make_shared<FakeLocationSource>();
    std::shared_ptr<FakeWifiNetworkInfo> wifi_ = std::make_shared<FakeWifiNetworkInfo>();
};

TEST_F(VLVelnoraWirelessTest, WifiScanRequestsChangeNothingAndConnectivityRequestsDriveTheMonitor) {
    auto adapter = makeAdapter();
    adapter->startListeningWifi();
    pass(milliseconds(2 * VLWifiMonitor::kInterval_ms));
    adapter->stopListeningWifi();
    settle();
    EXPECT_TRUE(intake_.connectivity().empty());
    EXPECT_FALSE(adapter->core().wifiMonitor().hasTimer());

    adapter->startListeningWifiConnectivity();
    pass(milliseconds(VLWifiMonitor::kInterval_ms));
    EXPECT_EQ(intake_.connectivity().size(), 1U);
    adapter->stopListeningWifiConnectivity();
    pass(milliseconds(2 * VLWifiMonitor::kInterval_ms));
    EXPECT_EQ(intake_.connectivity().size(), 1U);
}

TEST_F(VLVelnoraWirelessTest, StoredProximityUuidsAreRangedHyphenated) {
    const std::string hyphenated = "B9407F30-F5F8-466E-AFF9-25556B57FE6D";
    struct Case {
        const char* name;
        std::optional<UserDefaults::Value> stored;
        std::vector<std::string> regions;
    };
    const std::vector<Case> cases = {
        {"32 digits without hyphens",
         std::vector<std::string>{"B9407F3000F8466EAFF925556B57FE6D"},
         {"B9407F30-00F8-466E-AFF9-25556B57FE6D"}},
        {"already hyphenated", std::vector<std::string>{hyphenated}, {hyphenated}},
        {"two, in order",
         std::vector<std::string>{"E2C56DB5DFFB48D2B060D0F5A71096E0", hyphenated},
         {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", hyphenated}},
        // Nothing stored, an empty list or a value of another type leave the engine's regions as they were.
        {"nothing stored", std::nullopt, {"00000000-0000-0000-0000-000000000001"}},
        {"an empty list", std::vector<std::string>{}, {"00000000-0000-0000-0000-000000000001"}},
        {"a text, not a list", std::string(hyphenated), {"00000000-0000-0000-0000-000000000001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().reset();
        if (c.stored) UserDefaults::standard().set(VLVelnoraWireless::kProximityUUIDsKey, *c.stored);
        auto adapter = makeAdapter();
        adapter->startListeningBle({"00000000000000000000000000000001"});
        adapter->startListeningBle();
        EXPECT_EQ(regionNames(*adapter), c.regions);
    }
}

TEST_F(VLVelnoraWirelessTest, TheEngineListReplacesTheRegionsAndAnEmptyOneClearsThem) {
    auto adapter = makeAdapter();
    adapter->startListeningBle({"b9407f30f5f8466eaff925556b57fe6d", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"});
    EXPECT_EQ(regionNames(*adapter), (std::vector<std::string>{"b9407f30-f5f8-466e-aff9-25556b57fe6d",
                                                               "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"}));
    adapter->startListeningBle(std::vector<std::string>{});
    EXPECT_TRUE(regionNames(*adapter).empty());
    EXPECT_TRUE(source_->latest().rangedRegions().empty());

    adapter->startListeningBle({"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"});
    adapter->stopListeningBle();
    EXPECT_TRUE(regionNames(*adapter).empty());
}

TEST_F(VLVelnoraWirelessTest, TheLatestFixIsReadBackThroughTheAdapter) {
    VLLocationHostState::install({[] { return true; }, nullptr});
    auto adapter = makeAdapter();
    EXPECT_EQ(adapter->getLatestGpsLoc(), nullptr);
    EXPECT_DOUBLE_EQ(adapter->getLatestGpsLocation().getLatitude(), 0.0);
    EXPECT_DOUBLE_EQ(adapter->getLatestGpsLocation().getLongitude(), 0.0);
    EXPECT_FALSE(adapter->isBleListening());

    adapter->startListeningGpsCellular();
    settle();
    EXPECT_TRUE(adapter->core().locationManager().isRunning());
    source_->latest().deliverLocations({location(51.5, -0.12)});
    settle();
    ASSERT_NE(adapter->getLatestGpsLoc(), nullptr);
    EXPECT_DOUBLE_EQ(adapter->getLatestGpsLoc()->latitude, 51.5);
    EXPECT_DOUBLE_EQ(adapter->getLatestGpsLocation().getLatitude(), 51.5);
    EXPECT_DOUBLE_EQ(adapter->getLatestGpsLocation().getLongitude(), -0.12);
    EXPECT_EQ(intake_.fixes().size(), 1U);

    adapter->stopListeningGpsCellular();
    settle();
    EXPECT_FALSE(adapter->core().locationManager().isRunning());
    EXPECT_FALSE(source_->latest().isUpdatingLocation());
}

TEST_F(VLVelnoraWirelessTest, TheBackgroundIndicatorFollowsTheBridgeOnlyWithOffPremiseScanning) {
    for (const bool offPremise : {false, true}) {
        SCOPED_TRACE(offPremise ? "off-premise scanning allowed" : "off-premise scanning not allowed");
        UserDefaults::standard().setBool("VLAllowOffPremiseBackgroundLocationScanning", offPremise);
        auto adapter = makeAdapter();
        adapter->enableBackgroundIndicator(false);
        settle();
        EXPECT_FALSE(source_->latest().showsBackgroundLocationIndicator());
        adapter->enableBackgroundIndicator(true);
        settle();
        EXPECT_EQ(source_->latest().showsBackgroundLocationIndicator(), offPremise);
        EXPECT_EQ(source_->latest().allowsBackgroundLocationUpdates(), offPremise);
    }
}

// The SDK's entry for the platform's location reports, as the bridge passes them on.
class LocationReports final : public BridgeVelnoraCoreSyncApiLocationReports {
  public:
    void reportLocationUpdate(const std::vector<CLLocation>& locations) override {
        std::lock_guard<std::mutex> lock(mutex_);
        batches_.push_back(locations.size());
    }
    void reportLocationUpdate(const PlatformError&) override {}
    std::vector<size_t> batches() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return batches_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<size_t> batches_;
};

TEST_F(VLVelnoraWirelessTest, TheBridgesOwnAdapterHandsItsSamplesToTheBridge) {
    const auto reports = std::make_shared<LocationReports>();
    BridgeVelnoraCoreSyncApiLocationReports::install(reports);
    LocationSource::install(source_);
    VLLocationHostState::install({[] { return true; }, nullptr});
    {
        const std::shared_ptr<VLVelnoraLib> bridge = VLVelnoraLib::sharedInstance();
        settle();
        EXPECT_EQ(bridge->getGpsLocation(), nullptr);
        source_->latest().deliverLocations({location(51.5, -0.12), location(51.6, -0.13)});
        settle();
        EXPECT_EQ(reports->batches(), (std::vector<size_t>{2}));
        ASSERT_NE(bridge->getGpsLocation(), nullptr);
        EXPECT_DOUBLE_EQ(bridge->getGpsLocation()->latitude, 51.6);

        const BeaconRegion region = *BeaconRegion::make("B9407F30-F5F8-466E-AFF9-25556B57FE6D", "venue");
        source_->latest().deliverBeacons({{region.proximityUUID, 1, 10, -60},
                                          {region.proximityUUID, 1, 11, -61},
                                          {region.proximityUUID, 1, 12, -62}},
                                         region);
        settle();
        const std::vector<std::string> debug = linesAt(1);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "BRIdGE|||sendBleData: count: 3"), 1);
    }
    VLVelnoraLib::resetSharedInstanceForTesting();
    BridgeVelnoraCoreSyncApiLocationReports::install(nullptr);
}

}  // namespace
}  // namespace Velnora::CaptureTesting
