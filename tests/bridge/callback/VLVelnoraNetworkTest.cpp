// The network and database adapters under the real map-data manager: the manager pulls a venue through
// them from a scripted SDK store, and the tests assert on the store's call log which downloads happened.
#include "bridge/callback/VLVelnoraNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/bridge/callback/MapDataPullFixture.h"

namespace Velnora {
namespace {

using Lines = std::vector<std::string>;
using VLVelnoraNetworkTest = MapDataPullFixture;

TEST_F(VLVelnoraNetworkTest, APropertyStoredAtItsHighestVersionLoadsFromTheStoreWithoutADownload) {
    store_->storeServedProperty(kProperty);
    EXPECT_NE(manager().getOrDownloadPropertyData(kProperty), nullptr);
    EXPECT_TRUE(vlNetwork_.downloadPropertyData(kProperty));
    EXPECT_EQ(store_->countCalls(kDownload), 0);
}

TEST_F(VLVelnoraNetworkTest, APropertyStoredBelowItsHighestVersionOrNotAtAllIsDownloadedOnceThenLoaded) {
    for (const bool storedBefore : {false, true}) {
        SCOPED_TRACE(storedBefore ? "stored below" : "not stored");
        manager().unloadPropertyData(kProperty);
        store_->setDownloadEnd(ScriptedMapDataStore::DownloadEnd::STORES);
        const int downloadsBefore = store_->countCalls(kDownload);
        if (storedBefore) store_->storeProperty(kProperty, ScriptedMapDataStore::Files{}, highest_ - 1);
        EXPECT_NE(manager().getOrDownloadPropertyData(kProperty), nullptr);
        EXPECT_EQ(store_->countCalls(kDownload), downloadsBefore + 1);
        // Stored now at the highest version: asked again, nothing is downloaded.
        EXPECT_TRUE(vlNetwork_.downloadPropertyData(kProperty));
        EXPECT_EQ(store_->countCalls(kDownload), downloadsBefore + 1);
    }
}

TEST_F(VLVelnoraNetworkTest, APropertyWithNoListedVersionIsNotDownloadedAndTheStoreHasNothingOfIt) {
    constexpr int kUnlisted = 77;
    EXPECT_TRUE(vlNetwork_.downloadPropertyData(kUnlisted));
    EXPECT_EQ(store_->countCalls("downloadPropertyData(77)"), 0);
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> out;
    EXPECT_EQ(vlDatabase_.getPropertyData(kUnlisted, &out), -1);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(manager().getOrDownloadPropertyData(kUnlisted), nullptr);
}

TEST_F(VLVelnoraNetworkTest, ABuildingDownloadsItsPropertyAndASecondBuildingOfItDownloadsNothing) {
    CallLog lines;
    VLBridgeServices::install(std::make_shared<VelnoraCpp::TestSupport::RecordingBridgeServices>(lines));
    ASSERT_NE(manager().getOrDownloadBuildingDataUi(kBuilding), nullptr);
    EXPECT_EQ(store_->countCalls(kDownload), 1);
    ASSERT_NE(manager().getOrDownloadBuildingDataUi(kOtherBuilding), nullptr);
    EXPECT_EQ(store_->countCalls(kDownload), 1);

    // The first building's request, as logged: its id, then its property's, then the property download.
    const std::string building = "1|virtual bool VLVelnoraNetwork::downloadBuildingData(int)|";
    const std::string property = "1|virtual bool VLVelnoraNetwork::downloadPropertyData(int)|";
    const Lines logged = lines.lines();
    ASSERT_GE(logged.size(), 4u);
    EXPECT_EQ(Lines(logged.begin(), logged.begin() + 4),
              (Lines{building + "start downloadBuildingData " + std::to_string(kBuilding),
                     building + "start downloadBuildingData " + std::to_string(kProperty),
                     property + "start downloadPropertyData " + std::to_string(kProperty),
                     property + "end downloadPropertyData " + std::to_string(kProperty) + " result = 1"}));
}

TEST_F(VLVelnoraNetworkTest, ADownloadThatStoresNothingOrNeverEndsIsReportedAsFailed) {
    store_->setDownloadEnd(ScriptedMapDataStore::DownloadEnd::FAILS);
    EXPECT_FALSE(vlNetwork_.downloadPropertyData(kProperty));
    EXPECT_EQ(manager().getOrDownloadPropertyData(kProperty), nullptr);

    // A download whose end never comes gives up after the wait limit (here none at all), and its late end
    // is harmless.
    store_->setDownloadEnd(ScriptedMapDataStore::DownloadEnd::HELD);
    VLVelnoraNetwork impatient(std::chrono::milliseconds(0));
    EXPECT_FALSE(impatient.downloadPropertyData(kProperty));
    store_->finishHeldDownloads();
}

TEST_F(VLVelnoraNetworkTest, NegativeIdsCalibrationHexesAndAMissingSdkStartNoDownload) {
    const size_t callsBefore = log_.lines().size();
    EXPECT_FALSE(vlNetwork_.downloadPropertyData(-1));
    EXPECT_FALSE(vlNetwork_.downloadBuildingData(-5));
    EXPECT_TRUE(vlNetwork_.downloadBuildingCalibrationHexs(kBuilding));
    EXPECT_FALSE(vlNetwork_.downloadBuildingData(999));  // a building of no known property
    EXPECT_EQ(log_.lines().size(), callsBefore);

    BridgeVelnoraCoreSyncApiMapData::install(nullptr);
    EXPECT_FALSE(vlNetwork_.downloadPropertyList());
    EXPECT_FALSE(vlNetwork_.downloadPropertyData(kProperty));
    EXPECT_EQ(log_.lines().size(), callsBefore);
}

TEST_F(VLVelnoraNetworkTest, ThePropertyListDownloadIsTheSdksResult) {
    EXPECT_TRUE(vlNetwork_.downloadPropertyList());
    BridgeVelnoraCoreSyncApiMapData::install(std::make_shared<ScriptedMapDataStore>(log_));  // serves nothing
    EXPECT_FALSE(vlNetwork_.downloadPropertyList());
}

}  // namespace
}  // namespace Velnora
