// The bridge's calibration, analytics-session and location-report calls, against the real facade.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "platform/PlatformDevice.h"
#include "tests/support/BridgeObjectSetUp.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::Current;
using VelnoraCpp::TestSupport::BridgeSandbox;
using VelnoraCpp::TestSupport::ScopedBridgeServices;
using VelnoraCpp::TestSupport::setUpBridge;
using VelnoraCpp::TestSupport::waitUntil;

// Sends the process's standard output (where the engine logs) to a file while it lives.
class StdoutToFile {
  public:
    explicit StdoutToFile(fs::path path) : path_(std::move(path)) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDOUT_FILENO);
        close(file);
    }
    ~StdoutToFile() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;

    std::string text() const {
        std::fflush(stdout);
        std::ifstream in(path_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

  private:
    fs::path path_;
    int saved_ = -1;
};

class VLVelnoraLibCalibrationTest : public ::testing::Test {
  protected:
    BridgeSandbox sandbox_{"velnora-bridge-calibration"};
    ScopedBridgeServices services_;
};

TEST_F(VLVelnoraLibCalibrationTest, SessionInfoGivesTheEngineTheDeviceApplicationScreenAndCarriers) {
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    PlatformDevice& device = PlatformDevice::current();
    device.setMainScreenBounds({10.0, 20.0, 390.9, 844.2});
    device.setCellularProviders({{"Carrier A"}, {std::nullopt}, {"Carrier B"}});

    bridge.setAnalyticsSessionInfo({"Model X", "Host App", std::nullopt});
    EXPECT_EQ(Current::manufacturer, "Apple");
    EXPECT_EQ(Current::model, "Model X");
    EXPECT_EQ(Current::app_name, "Host App");
    EXPECT_EQ(Current::app_version, "");  // absent: the empty text
    EXPECT_EQ(Current::screen_px_width, 390);
    EXPECT_EQ(Current::screen_px_height, 844);
    EXPECT_EQ(Current::screen_px_density, 0);
    // A provider that names no carrier is left out; the others keep the platform's order.
    EXPECT_EQ(Current::service_providers, (std::vector<std::string>{"Carrier A", "Carrier B"}));

    // The maker comes from the device information; texts the SDK lacks replace earlier ones with "".
    device.setManufacturer("Maker");
    bridge.setAnalyticsSessionInfo({});
    EXPECT_EQ(Current::manufacturer, "Maker");
    EXPECT_EQ(Current::model, "");
    EXPECT_EQ(Current::app_name, "");

    bridge.setAnalyticsLoginEmail("surveyor@example.org");
    EXPECT_EQ(Current::email, "surveyor@example.org");
}

TEST_F(VLVelnoraLibCalibrationTest, ScreenSizesBeyondWholeThirtyTwoBitPointsReachTheEngineBounded) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        double length;
        int32_t expected;
    };
    const Case cases[] = {{-0.9, 0}, {1e12, kMax}, {-1e12, kMin}, {std::nan(""), 0}};
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    for (const Case& c : cases) {
        PlatformDevice::current().setMainScreenBounds({0.0, 0.0, c.length, 600.5});
        bridge.setAnalyticsSessionInfo({});
        EXPECT_EQ(Current::screen_px_width, c.expected) << c.length;
        EXPECT_EQ(Current::screen_px_height, 600) << c.length;
    }
}

TEST_F(VLVelnoraLibCalibrationTest, WithoutANamedCarrierTheEngineGetsAnEmptyProviderList) {
    const std::vector<std::vector<CellularProvider>> noCarrier = {{}, {{std::nullopt}, {std::nullopt}}};
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    for (const auto& providers : noCarrier) {
        PlatformDevice::current().setCellularProviders({{"Carrier A"}});
        bridge.setServiceProviders();
        ASSERT_EQ(Current::service_providers, (std::vector<std::string>{"Carrier A"}));
        PlatformDevice::current().setCellularProviders(providers);
        bridge.setServiceProviders();
        EXPECT_TRUE(Current::service_providers.empty()) << providers.size();
    }
}

TEST_F(VLVelnoraLibCalibrationTest, AnAnalyticsConfigurationChangesNothingTheEngineKeeps) {
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModePositioning);
    PlatformDevice::current().setMainScreenBounds({0.0, 0.0, 320.0, 480.0});
    bridge.setAnalyticsSessionInfo({"Model X", "Host App", "1.2"});
    const std::vector<VLData> configurations = {
        nullptr, std::make_shared<const std::vector<uint8_t>>(),
        std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{0x7b, 0x00, 0xff, 0x7d})};
    for (const VLData& configuration : configurations) {
        bridge.setAnalyticsConfiguration(configuration);
        EXPECT_EQ(Current::model, "Model X");
        EXPECT_EQ(Current::app_version, "1.2");
        EXPECT_EQ(Current::screen_px_width, 320);
        EXPECT_EQ(bridge.getSdkMode(), VLVelnoraLib::kModePositioning);
    }
}

TEST_F(VLVelnoraLibCalibrationTest, ClearingReachesTheCalibrationManagerOnlyInCalibrationMode) {
    {
        // Positioning mode has no calibration manager: the call does nothing (and must not touch one).
        VLVelnoraLib bridge;
        setUpBridge(bridge, VLVelnoraLib::kModePositioning);
        ASSERT_EQ(bridge.shared()->cpp->getCalibrationManager(), nullptr);
        bridge.clearCalibrationMode();
    }
    VLVelnoraLib bridge;
    setUpBridge(bridge, VLVelnoraLib::kModeCalibration);
    ASSERT_NE(bridge.shared()->cpp->getCalibrationManager(), nullptr);
    const StdoutToFile engineLog(sandbox_.root() / "engine.log");
    bridge.clearCalibrationMode();
    EXPECT_TRUE(waitUntil([&] {
        return engineLog.text().find("CalibrationManager: clearCalibrationMode") != std::string::npos;
    }));
}

}  // namespace
}  // namespace Velnora
