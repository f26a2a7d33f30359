// The platform's location reports, from the bridge object up to the SDK's handlers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/capture/VLLocationHostState.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// Leaves the install to the tests, because both first check what happens without it. The sandbox
// folder carries the process id, so test processes running at the same time don't share files.
class BridgeVelnoraCoreSyncApiLocationReportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("velnora-location-reports-" + std::to_string(getpid()));
        PlatformSandbox::setRoot(root_.string());
        BridgeVelnoraCoreSyncApi::resetForTesting();
    }
    void TearDown() override {
        BridgeVelnoraCoreSyncApi::resetForTesting();
        // The sandbox lets go of `root_` before the folder is deleted.
        PlatformSandbox::reset();
        fs::remove_all(root_);
    }

    fs::path root_;
};

TEST_F(BridgeVelnoraCoreSyncApiLocationReportsTest, FixesAndErrorsReachTheHandlersUnchangedOnceInstalled) {
    std::vector<std::vector<CLLocation>> batches;
    std::vector<PlatformError> errors;
    // Handlers are set before the install and must survive it: installing publishes this same
    // shared object and doesn't make a new one. They capture the two vectors by reference.
    BridgeVelnoraCoreSyncApi::shared()->setLocationReportHandlers(
        {[&](const std::vector<CLLocation>& fixes) { batches.push_back(fixes); },
         [&](const PlatformError& error) { errors.push_back(error); }});
    VLVelnoraLib bridge;
    // One fix has a floor and the other has none, so the checks can tell a missing floor from a
    // number.
    const std::vector<CLLocation> fixes = {{{51.5, -0.12}, 8.0, 2}, {{51.6, -0.13}, 30.0, std::nullopt}};

    // Before the SDK installs its entry the reports reach nobody.
    bridge.reportLocations(fixes);
    bridge.reportError({"kCLErrorDomain", 1, "denied"});
    EXPECT_TRUE(batches.empty());
    EXPECT_TRUE(errors.empty());

    BridgeVelnoraCoreSyncApi::install();
    EXPECT_EQ(BridgeVelnoraCoreSyncApiLocationReports::installed(), BridgeVelnoraCoreSyncApi::shared());
    bridge.reportLocations(fixes);
    // An empty batch is delivered too: two reports give two batches, the second with no fixes.
    bridge.reportLocations({});
    bridge.reportError({"kCLErrorDomain", 1, "denied"});
    // These assertions stop the test before it indexes into a batch that never arrived.
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[0].size(), 2u);
    EXPECT_EQ(batches[0][0].coordinate.latitude, 51.5);
    EXPECT_EQ(batches[0][0].floorLevel, 2);
    EXPECT_EQ(batches[0][1].coordinate.longitude, -0.13);
    EXPECT_EQ(batches[0][1].horizontalAccuracy, 30.0);
    EXPECT_EQ(batches[0][1].floorLevel, std::nullopt);
    EXPECT_TRUE(batches[1].empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, "kCLErrorDomain");
    EXPECT_EQ(errors[0].code, 1);
    EXPECT_EQ(errors[0].localizedDescription, "denied");

    // Without handlers the entry does nothing.
    BridgeVelnoraCoreSyncApi::shared()->setLocationReportHandlers({});
    bridge.reportLocations(fixes);
    bridge.reportError({});
    // The counts are those from before the handlers were cleared, so the last two reports were
    // dropped.
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BridgeVelnoraCoreSyncApiLocationReportsTest,
       TheLiveLocationCaptureReadsTheStoreAndTheHostSwitchOnceInstalled) {
    VLCoreDataController::resetForTesting();
    VLSettingUtils::resetSharedForTesting();
    // Both stored values are the opposite of what the capture answers without an entry (false and
    // true). The answers must therefore flip once the entry is installed, which shows that they
    // come from the store.
    VLCoreDataController::shared().setPropertyInfosUpdated(true);
    VLSettingUtils::shared()->setEnableLocationServices(false);
    // Before the SDK installs its entries the capture holds fixes back and may ask for authorisation.
    EXPECT_FALSE(VLLocationHostState::isPropertyInfosUpdated());
    EXPECT_TRUE(VLLocationHostState::enableLocationServices());

    BridgeVelnoraCoreSyncApi::install();
    EXPECT_TRUE(VLLocationHostState::isPropertyInfosUpdated());
    EXPECT_FALSE(VLLocationHostState::enableLocationServices());
    // Changing the stores without a new install shows that each question reads the current value
    // and not a copy taken at install time.
    VLCoreDataController::shared().setPropertyInfosUpdated(false);
    VLSettingUtils::shared()->setEnableLocationServices(true);
    EXPECT_FALSE(VLLocationHostState::isPropertyInfosUpdated());
    EXPECT_TRUE(VLLocationHostState::enableLocationServices());

    // These two singletons belong to the whole process and the fixture doesn't reset them, so the
    // test does it before and after.
    VLCoreDataController::resetForTesting();
    VLSettingUtils::resetSharedForTesting();
}

}  // namespace
}  // namespace Velnora
