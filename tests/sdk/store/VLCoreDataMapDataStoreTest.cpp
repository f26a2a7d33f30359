#include "sdk/store/VLCoreDataMapDataStore.h"

#include <gtest/gtest.h>

#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "tests/sdk/store/StoreTestSupport.h"

namespace Velnora::StoreTest {
namespace {

class MapDataStoreForTheBridge : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        BridgeVelnoraCoreSyncApi::resetForTesting();
        BridgeVelnoraCoreSyncApi::install();
        BridgeVelnoraCoreSyncApi::shared()->setMapDataStore(std::make_shared<VLCoreDataMapDataStore>());
    }
    void TearDown() override {
        BridgeVelnoraCoreSyncApi::resetForTesting();
        StoreFixture::TearDown();
    }
    // The bridge's way up, as its adapters reach it.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> bridgeEntries() {
        return BridgeVelnoraCoreSyncApiMapData::installed();
    }
};

TEST_F(MapDataStoreForTheBridge, TheBridgePullsStoredDataAndVersionsFromTheStore) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf(R"({"id":5})"))}});
    store().insertOrUpdateProperty(*VLParsedDataResponse::initWithDataId_version_dataItems(
        5, 3,
        {VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
            5, 600, 3, dataOf(gzip(bytesOf("poly"))))}));
    BuildingDataListItemResponse building;
    building.buildingId = 34;
    building.version = 9;
    store().storeBuildingFileList(5, 34, building);

    const auto bridge = bridgeEntries();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->jsonDataForPropertyInfos(), std::vector<std::string>{R"({"id":5})"});
    EXPECT_EQ(bridge->jsonDataForPropertyInfo(5), R"({"id":5})");
    EXPECT_EQ(*entry(bridge->objectDataMapForPropertyData(5), 600), bytesOf("poly"));
    EXPECT_TRUE(bridge->objectDataMapForBuildingData(34)->getDataMap().empty());
    EXPECT_EQ(bridge->propertyVersion(5), 3);
    EXPECT_EQ(bridge->buildingVersion(34), 9);
    EXPECT_EQ(bridge->propertyVersion(6), -1);
    EXPECT_EQ(bridge->buildingVersion(35), -1);
    EXPECT_FALSE(bridge->isPropertyDownloaded(5));
}

TEST_F(MapDataStoreForTheBridge, DownloadsFailAtOnceCallingTheirCompletionOnce) {
    const auto bridge = bridgeEntries();
    EXPECT_FALSE(bridge->downloadPropertyInfoSync());
    int completions = 0;
    bridge->downloadPropertyData(
        5, [](double) { ADD_FAILURE() << "no progress expected"; }, [&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace Velnora::StoreTest
