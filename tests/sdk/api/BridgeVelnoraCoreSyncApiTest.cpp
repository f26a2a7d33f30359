/*
 * Checks the SDK's end of start-up and map data by calling the bridge's adapters as the engine
 * would and reading what comes out. Start-up outcomes go to the host's handlers when they are set,
 * otherwise to the orchestrator, which starts location services through the shared bridge. Map
 * data likewise comes from a store the test sets, or from the orchestrator when there is none. The
 * shared object must be installed before an adapter is called, and most results are compared as
 * ordered lines in one call log.
 */
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/callback/VLVelnoraDatabase.h"
#include "bridge/callback/VLVelnoraInitialization.h"
#include "sdk/api/SetupController.h"
#include "sdk/network/VLUrlManager.h"
#include "tests/sdk/api/core/ScriptedBridge.h"
#include "tests/support/BridgeSyncApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::ScriptedMapDataStore;
using Lines = std::vector<std::string>;

class BridgeVelnoraCoreSyncApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BridgeVelnoraCoreSyncApi::resetForTesting();
        BridgeVelnoraCoreSyncApi::install();
    }
    void TearDown() override { BridgeVelnoraCoreSyncApi::resetForTesting(); }

    // Host handlers and a location-services starter that write to `log_`.
    void recordStartup() {
        // The handlers go by position: success, failure, status. Enum values are logged as
        // numbers, so a test also pins the value the host sees after conversion.
        BridgeVelnoraCoreSyncApi::shared()->setStartupHandlers(
            {[this] { log_.add("host success"); },
             [this](EnumSdkError e) { log_.add("host failure " + std::to_string(static_cast<int64_t>(e))); },
             [this](EnumSdkUpdate u) {
                 log_.add("host status " + std::to_string(static_cast<int64_t>(u)));
             }});
        BridgeVelnoraCoreSyncApi::shared()->setLocationServicesStarter(
            [this] { log_.add("start location services"); });
    }

    CallLog log_;
    // Built with the fixture, so before SetUp installs the shared object. It still reaches that
    // object, because the installed entry is looked up when a call comes in.
    VLVelnoraInitialization initialization_;
};

TEST_F(BridgeVelnoraCoreSyncApiTest, InstallingMakesTheSharedInstanceTheBridgesWayUpAndResetUndoesIt) {
    EXPECT_EQ(BridgeVelnoraCoreSyncApiStartup::installed(), BridgeVelnoraCoreSyncApi::shared());
    EXPECT_EQ(BridgeVelnoraCoreSyncApiMapData::installed(), BridgeVelnoraCoreSyncApi::shared());
    // Keeping the old object alive means the new one can't be given the same address, so the last
    // comparison really tells two objects apart.
    const auto before = BridgeVelnoraCoreSyncApi::shared();
    BridgeVelnoraCoreSyncApi::resetForTesting();
    EXPECT_EQ(BridgeVelnoraCoreSyncApiStartup::installed(), nullptr);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiMapData::installed(), nullptr);
    EXPECT_NE(BridgeVelnoraCoreSyncApi::shared(), before);
}

TEST_F(BridgeVelnoraCoreSyncApiTest, EngineSuccessReachesTheHostOnceAndThenStartsLocationServices) {
    recordStartup();
    initialization_.onStatusUpdate(VelnoraCpp::SDK_FETCHING_PROPERTY_LIST);
    initialization_.onSuccess();
    // The order counts: the host hears of the success before location services start, and hears it
    // once.
    EXPECT_EQ(log_.lines(), (Lines{"host status 19", "host success", "start location services"}));
}

TEST_F(BridgeVelnoraCoreSyncApiTest, EngineFailureReachesTheHostConvertedAndStartsNothing) {
    recordStartup();
    initialization_.onFailure(VelnoraCpp::SDK_NETWORK_ERROR);
    // The engine's network error arrives as the host's number 2, and the missing starter line
    // shows that a failure doesn't start location services.
    EXPECT_EQ(log_.lines(), (Lines{"host failure 2"}));
}

TEST_F(BridgeVelnoraCoreSyncApiTest, StartupWithoutHandlersGoesToTheOrchestratorWhichStartsLocationServices) {
    // The orchestrator starts location services through the shared bridge; the tool's starter is only
    // for a tool's own success handler.
    const auto bridge = std::make_shared<VelnoraCpp::TestSupport::ScriptedBridge>();
    // The scripted bridge goes in before the two singletons are reset, so what they do afterwards
    // meets the script and not a real bridge.
    VLVelnoraLib::setSharedInstanceForTesting(bridge);
    VelnoraCoreSyncApi::resetSharedForTesting();
    SetupController::resetSharedForTesting();
    // This starter is set only to show that it stays unused: `log_` must still be empty at the
    // end.
    BridgeVelnoraCoreSyncApi::shared()->setLocationServicesStarter(
        [this] { log_.add("start location services"); });
    initialization_.onStatusUpdate(VelnoraCpp::SDK_NO_UPDATE);
    initialization_.onFailure(VelnoraCpp::SDK_MISSING_CALLBACK);
    // Neither a status nor a failure may start anything; only the success that follows does.
    EXPECT_TRUE(bridge->log.lines().empty());
    initialization_.onSuccess();
    EXPECT_EQ(bridge->log.lines(), (Lines{"startLocationServices"}));
    EXPECT_TRUE(log_.lines().empty());
    // The bridge and both singletons outlive the fixture, so they are put back here for the tests
    // that follow.
    VLVelnoraLib::setSharedInstanceForTesting(nullptr);
    SetupController::resetSharedForTesting();
    VelnoraCoreSyncApi::resetSharedForTesting();
}

TEST_F(BridgeVelnoraCoreSyncApiTest, WithoutAToolsStoreTheOrchestratorAnswersFromAClosedStoreAndNoServer) {
    // Every server root names a port nobody listens on, so each request fails at once.
    VLServerRoots roots;
    // The loop runs over pointers to the fields, so the assignment changes `roots` itself.
    for (std::string* root :
         {&roots.productionPositioningRoot, &roots.productionFilterDataRoot, &roots.cmsProductionRoot}) {
        *root = "http://127.0.0.1:1/";
    }
    VLUrlManager::setServerRoots(roots);
    const auto api = BridgeVelnoraCoreSyncApi::shared();
    EXPECT_EQ(api->jsonDataForPropertyInfos(), std::nullopt);
    EXPECT_EQ(api->jsonDataForPropertyInfo(1), std::nullopt);
    // The stored files are always a map, empty when nothing is stored.
    ASSERT_NE(api->objectDataMapForPropertyData(1), nullptr);
    EXPECT_TRUE(api->objectDataMapForPropertyData(1)->getDataMap().empty());
    ASSERT_NE(api->objectDataMapForBuildingData(1), nullptr);
    EXPECT_TRUE(api->objectDataMapForBuildingData(1)->getDataMap().empty());
    // A version of -1 means that nothing is stored for that id.
    EXPECT_EQ(api->propertyVersion(1), -1);
    EXPECT_EQ(api->buildingVersion(1), -1);
    EXPECT_FALSE(api->isPropertyDownloaded(1));
    EXPECT_FALSE(api->downloadPropertyInfoSync());
    int completions = 0;
    // The completion must run exactly once even though the download fails. The count is read
    // straight after the call with no wait, so it has to run before the call returns.
    api->downloadPropertyData(1, nullptr, [&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    VLUrlManager::resetServerRootsForTesting();
}

TEST_F(BridgeVelnoraCoreSyncApiTest, TheBridgesStoreReadsReachTheSdksStore) {
    auto store = std::make_shared<ScriptedMapDataStore>(log_);
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    // Stores for property 3 one file under key 200, with version 9.
    store->storeProperty(3, ScriptedMapDataStore::Files{{200, bytes}}, 9);
    BridgeVelnoraCoreSyncApi::shared()->setMapDataStore(store);

    VLVelnoraDatabase database;
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> out;
    // The version is the return value, and the files are copied into `out`.
    EXPECT_EQ(database.getPropertyData(3, &out), 9);
    ASSERT_NE(out.get(200), nullptr);
    EXPECT_EQ(out.get(200)->getCharArray(), (std::vector<char>{1, 2, 3}));
    // One read by the bridge makes two calls on the store, first for the files and then for the
    // version.
    EXPECT_EQ(log_.lines(), (Lines{"objectDataMapForPropertyData(3)", "propertyVersion(3)"}));
}

}  // namespace
}  // namespace Velnora
