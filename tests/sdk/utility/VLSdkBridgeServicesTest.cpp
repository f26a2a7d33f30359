/*
 * Runs the static logging and switch calls of VLBridgeServices with and without the SDK's services
 * installed, and judges the logging by what reaches standard output. The fixture fixes the clock,
 * so a whole log line can be compared literally. The clock and the installed services outlive a
 * single test, so TearDown clears both.
 */
#include "sdk/utility/VLSdkBridgeServices.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/utils/tools/TimeHelper.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

class VLSdkBridgeServicesTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        VelnoraCpp::TimeHelper::setClock([] { return 1715936621750.0; });  // 17 May 2024 09:03:41 UTC
        // Drops anything an earlier test left installed; the first test expects no output at all
        // until it installs the services itself.
        VLBridgeServices::install(nullptr);
    }
    void TearDown() override {
        VLBridgeServices::install(nullptr);
        VelnoraCpp::TimeHelper::setClock({});
        SdkSettingsFixture::TearDown();
    }
    template <typename Log>
    static std::string captured(Log log) {
        ::testing::internal::CaptureStdout();
        log();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(VLSdkBridgeServicesTest, BridgeLinesReachTheSdkLoggerOnlyOnceInstalled) {
    EXPECT_EQ(captured([] { VLBridgeServices::objcP(2, "-[VLZone type]", "before %d", 1); }), "");

    VLSdkBridgeServices::install();
    // The fixed clock stands at 09:03:41.750, and the expected line shows 09:03:41: milliseconds
    // are cut off, not rounded up.
    EXPECT_EQ(captured([] { VLBridgeServices::objcP(3, "-[VLZone type]", "floorId is %ld", 4L); }),
              "Velnora Log: 2024-05-17 09:03:41 +0000 |\U0001F6AB|: floorId is 4 "
              "[Objective-C: File/Function: -[VLZone type]]\n");
    // Outside text passed as an argument stays text, even when it looks like a format.
    EXPECT_NE(captured([] { VLBridgeServices::objcP(1, "-[A b]", "%s", "100%d"); }).find(": 100%d ["),
              std::string::npos);
    // Verbose is off by default: the line is neither formatted nor written.
    EXPECT_EQ(captured([] { VLBridgeServices::objcP(0, "-[A b]", "v"); }), "");
    VLSettingUtils::setVLog(true);
    EXPECT_NE(captured([] { VLBridgeServices::objcP(0, "-[A b]", "v"); }), "");
}

TEST_F(VLSdkBridgeServicesTest, SwitchesAreReadFromTheSettingsAtEveryCall) {
    VLSdkBridgeServices::install();
    const auto services = VLBridgeServices::installed();
    ASSERT_NE(services, nullptr);
    EXPECT_FALSE(services->postLiveLocationEnabled());
    EXPECT_FALSE(services->debugTestModuleEnable());
    EXPECT_FALSE(services->debugDrawTrajectory());
    // The services object was fetched before this write, so the true below can only come from
    // reading the setting again at the call.
    VLSettingUtils::shared()->setPostLiveLocationEnabled(true);
    EXPECT_TRUE(services->postLiveLocationEnabled());
}

}  // namespace
}  // namespace Velnora
