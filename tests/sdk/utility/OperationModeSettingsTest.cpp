/*
 * Tests how the developer settings and the simulation details act on one process-wide operation
 * mode, and which values outlive a restart. The developer setters and the simulation call both
 * write that mode, and the tests read it back through VLCurrentOperationMode. Since the mode and
 * the shared settings objects are global, the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/OperationMode.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

class OperationModeSettingsTest : public SdkSettingsFixture {
  protected:
    // The base goes first because it opens the fresh store; the developer instance is dropped
    // after that, so the next shared() cannot hand back an object from an earlier test.
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        DeveloperSettings::resetSharedForTesting();
        VLCurrentOperationMode::set(OperationMode::Positioning);
    }
    // Runs in the reverse order of SetUp, so the mode and the instance are reset while the
    // settings file still exists.
    void TearDown() override {
        VLCurrentOperationMode::set(OperationMode::Positioning);
        DeveloperSettings::resetSharedForTesting();
        SdkSettingsFixture::TearDown();
    }
};

TEST_F(OperationModeSettingsTest, DeveloperValuesHaveDefaultsAndSurviveARestart) {
    const auto settings = DeveloperSettings::shared();
    EXPECT_FALSE(settings->isDataCaptureModeEnabled());
    EXPECT_EQ(settings->getDataCaptureID(), 0);
    EXPECT_FALSE(settings->isDataCaptureMode());
    EXPECT_FALSE(settings->isCalibrationMode());
    EXPECT_EQ(DeveloperSettings::keyFromRaw("VLDataCaptureID"), DeveloperSettings::Key::DataCaptureID);
    // The raw key includes the VL prefix; the bare name matches nothing.
    EXPECT_FALSE(DeveloperSettings::keyFromRaw("DataCaptureID").has_value());

    settings->setDataCaptureID(42);
    EXPECT_EQ(settings->getDataCaptureID(), 42);
    restartProcess();
    // restartProcess() renews the store and VLSettingUtils but not this instance. Without the
    // reset, 42 could come from memory instead of the file.
    DeveloperSettings::resetSharedForTesting();
    EXPECT_EQ(DeveloperSettings::shared()->getDataCaptureID(), 42);
}

TEST_F(OperationModeSettingsTest, SwitchingOneSpecialModeOnDropsTheOther) {
    const auto settings = DeveloperSettings::shared();
    VLCurrentOperationMode::set(OperationMode::Calibration);
    settings->setDataCaptureMode(true);
    EXPECT_EQ(VLCurrentOperationMode::get(), OperationMode::DataCapture);
    EXPECT_TRUE(settings->isDataCaptureModeEnabled());
    settings->setCalibrationMode(true);
    EXPECT_EQ(VLCurrentOperationMode::get(), OperationMode::Calibration);
    EXPECT_FALSE(settings->isDataCaptureModeEnabled());
    EXPECT_TRUE(settings->isCalibrationMode());

    // Switching a mode off never disturbs a different current mode.
    VLCurrentOperationMode::set(OperationMode::LocationSimulator);
    settings->setDataCaptureMode(false);
    settings->setCalibrationMode(false);
    EXPECT_EQ(VLCurrentOperationMode::get(), OperationMode::LocationSimulator);
    VLCurrentOperationMode::set(OperationMode::Positioning);
    // With Positioning already current, switching calibration off changes nothing.
    settings->setCalibrationMode(false);
    EXPECT_EQ(VLCurrentOperationMode::get(), OperationMode::Positioning);
}

TEST_F(OperationModeSettingsTest, LocationSimulationDetailsNeedAPath) {
    const auto settings = VLSettingUtils::shared();
    EXPECT_FALSE(settings->mercatorZone_Userpath.has_value());
    EXPECT_EQ(settings->simulatorSpeedModifier, 1.0);

    int calls = 0;
    bool saved = true;
    // An empty path is refused: the block has run once with false by the time the call returns,
    // and neither the mode nor the modifier 2.5 is taken over. saved starts as true, so the false
    // must come from the block.
    settings->setLocationSimulationDetails_Userpath_CompletedBlock(2.5f, {}, [&](bool ok) {
        ++calls;
        saved = ok;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(VLCurrentOperationMode::get(), OperationMode::Positioning);
    EXPECT_FALSE(settings->mercatorZone_Userpath.has_value());
    EXPECT_EQ(settings->simulatorSpeedModifier, 1.0);

    const std::vector<std::shared_ptr<VLMercatorZone>> path = {
        std::make_shared<VLMercatorZone>(1, 2, 3, 4, 5, 0),
        std::make_shared<VLMercatorZone>(1, 2, 3, 6, 7, 0)};
    ::testing::internal::CaptureStdout();
    settings->setLocationSimulationDetails_Userpath_CompletedBlock(1.5f, path, [&](bool ok) {
        ++calls;
        saved = ok;
    });
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(saved);
    EXPECT_EQ(VLCurrentOperationMode::get(), OperationMode::LocationSimulator);
    ASSERT_TRUE(settings->mercatorZone_Userpath.has_value());
    // Compares pointers, so the stored path has to share the caller's zone objects.
    EXPECT_EQ(settings->mercatorZone_Userpath->front(), path.front());
    EXPECT_EQ(settings->simulatorSpeedModifier, 1.5);
    // The text is matched only up to 0x, because the address after it differs between runs.
    EXPECT_NE(out.find("Simulator Data saved speed:Optional(1.5), Userpath:[<VLMercatorZone: 0x"),
              std::string::npos)
        << out;

    // A new process starts without a path and with the modifier 1.0.
    restartProcess();
    EXPECT_FALSE(VLSettingUtils::shared()->mercatorZone_Userpath.has_value());
    EXPECT_EQ(VLSettingUtils::shared()->simulatorSpeedModifier, 1.0);
}

}  // namespace
}  // namespace Velnora
