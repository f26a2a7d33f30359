// The bridge's map-data entries with no tool's store set, as the engine's network and database adapters
// pull them: the stored data and versions come from the SDK's map-data store, the property list from the
// network client's synchronisation, and a property download is the orchestrator's whole download, whose
// map-data files the downloader fetches from a loopback server playing the positioning-data server, the
// file-storage service and the content server.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "platform/UserDefaults.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkMapDataStore.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/BuildingDataListItemResponse.h"
#include "sdk/store/VLCoreDataMapDataStore.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/sdk/store/StoreTestSupport.h"

// After the SDK's headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/network/LoopbackServer.h"

namespace Velnora::StoreTest {
namespace {

constexpr int64_t kProperty = 12;

// The notification receiver: drops every post.
class SilentNotifications final : public BridgeVLCoreNotificationManager {
  public:
    void postNotificationWithInfo(int64_t, std::optional<NotificationUserInfo>) override {}
    void postNotification(int64_t) override {}
};

// The bridge with nothing set in the orchestrator's place, the orchestrator fresh, the store open in a
// scratch sandbox and installed for the network client as the set-up installs it.
class BridgeMapDataRoad : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        UserDefaults::standard().reset();
        VLNetworkManager::setSharedForTesting(nullptr);
        VLNetworkStatus::shared().resetForTesting();
        BridgeVLCoreNotificationManager::install(std::make_shared<SilentNotifications>());
        VLNetworkMapDataStore::install(std::make_shared<VLCoreDataMapDataStore>());
        BridgeVelnoraCoreSyncApi::resetForTesting();
        BridgeVelnoraCoreSyncApi::install();
        VelnoraCoreSyncApi::resetSharedForTesting();
    }
    void TearDown() override {
        server_.stop();
        VelnoraCoreSyncApi::resetSharedForTesting();
        BridgeVelnoraCoreSyncApi::resetForTesting();
        VLNetworkMapDataStore::install(nullptr);
        BridgeVLCoreNotificationManager::install(nullptr);
        VLNetworkManager::setSharedForTesting(nullptr);
        VLNetworkStatus::shared().resetForTesting();
        VLUrlManager::resetServerRootsForTesting();
        UserDefaults::standard().reset();
        StoreFixture::TearDown();
    }

    // Serves the property list, the property's file list and the archive of its two files (each answer
    // replaced by a 500 when `failing`), and points every server root at the loopback server.
    void serve(bool failing) {
        failing_ = failing;
        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyList/", [this](const httplib::Request&, httplib::Response& res) {
            count("list");
            if (failing_) {
                res.status = 500;
                return;
            }
            res.set_content(R"({"propertyMap":{"12":{"propertyId":12,"name":"Twelve"}}})",
                            "application/json");
        });
        http.Post("/v4.7/api/MapData/PropertyFiles/",
                  [this](const httplib::Request&, httplib::Response& res) {
                      count("files");
                      if (failing_) {
                          res.status = 500;
                          return;
                      }
                      res.set_content(propertyFileList({{600, "a1"}, {700, "b2"}}), "application/json");
                  });
        http.Post("/v4.7/api/MapData/BuildingListFiles/",
                  [this](const httplib::Request&, httplib::Response& res) {
                      res.status = failing_ ? 500 : 200;
                      res.set_content(R"({"buildingDataItems":[]})", "application/json");
                  });
        http.Get("/api/v1/storage/fileset", [this](const httplib::Request& req, httplib::Response& res) {
            count("fileset");
            if (failing_ || req.get_param_value("id") != "a1|b2") {
                res.status = 500;
                return;
            }
            const Bytes archive = zipOf(
                {{"a1.pb", gzip(bytesOf("content of a1"))}, {"b2.bin", gzip(bytesOf("content of b2"))}});
            res.set_content(std::string(archive.begin(), archive.end()), "application/zip");
        });
        // The content server knows nothing of the property.
        http.set_error_handler([](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server_.start();
        VLServerRoots roots;
        roots.productionPositioningRoot = server_.url("/");
        roots.productionFilterDataRoot = server_.url("/api/v1/");
        roots.cmsProductionRoot = server_.url("/cms/");
        VLUrlManager::setServerRoots(roots);
    }

    int requests(const std::string& kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_[kind];
    }

    // The engine's pull of the property's map data through the bridge's way up; answers how often the
    // completion ran by the time the call returned.
    static int downloadThroughTheBridge() {
        auto completions = std::make_shared<std::atomic<int>>(0);
        BridgeVelnoraCoreSyncApiMapData::installed()->downloadPropertyData(
            kProperty, [](double) {}, [completions] { ++*completions; });
        return completions->load();
    }

    static std::string stored(int32_t code) {
        const VLData data = entry(
            BridgeVelnoraCoreSyncApiMapData::installed()->objectDataMapForPropertyData(kProperty), code);
        return data ? std::string(data->begin(), data->end()) : "<none>";
    }

  private:
    void count(const std::string& kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_[kind];
    }

    test::LoopbackServer server_;
    std::atomic<bool> failing_{false};
    std::mutex mutex_;
    std::map<std::string, int> counts_;
};

TEST_F(BridgeMapDataRoad, StoredDataDescriptionsAndVersionsComeFromTheSdksStore) {
    store().insertOrUpdateProperty({{5, dataOf(bytesOf(R"({"id":5})"))}});
    store().insertOrUpdateProperty(*VLParsedDataResponse::initWithDataId_version_dataItems(
        5, 3,
        {VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
            5, 600, 3, dataOf(gzip(bytesOf("poly"))))}));
    BuildingDataListItemResponse building;
    building.buildingId = 34;
    building.version = 9;
    store().storeBuildingFileList(5, 34, building);

    const auto bridge = BridgeVelnoraCoreSyncApiMapData::installed();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->jsonDataForPropertyInfos(), std::vector<std::string>{R"({"id":5})"});
    EXPECT_EQ(bridge->jsonDataForPropertyInfo(5), R"({"id":5})");
    EXPECT_EQ(bridge->jsonDataForPropertyInfo(6), std::nullopt);
    EXPECT_EQ(*entry(bridge->objectDataMapForPropertyData(5), 600), bytesOf("poly"));
    // A property or building with nothing stored answers an empty map, not a missing one.
    ASSERT_NE(bridge->objectDataMapForPropertyData(6), nullptr);
    EXPECT_TRUE(bridge->objectDataMapForPropertyData(6)->getDataMap().empty());
    ASSERT_NE(bridge->objectDataMapForBuildingData(34), nullptr);
    EXPECT_TRUE(bridge->objectDataMapForBuildingData(34)->getDataMap().empty());
    EXPECT_EQ(bridge->propertyVersion(5), 3);
    EXPECT_EQ(bridge->buildingVersion(34), 9);
    EXPECT_EQ(bridge->propertyVersion(6), -1);
    EXPECT_EQ(bridge->buildingVersion(35), -1);
    EXPECT_FALSE(bridge->isPropertyDownloaded(5));
}

TEST_F(BridgeMapDataRoad, ThePropertyListPullSynchronisesAndStoresEachEntry) {
    serve(false);
    EXPECT_TRUE(BridgeVelnoraCoreSyncApiMapData::installed()->downloadPropertyInfoSync());
    EXPECT_EQ(requests("list"), 1);
    const std::optional<std::string> json =
        BridgeVelnoraCoreSyncApiMapData::installed()->jsonDataForPropertyInfo(kProperty);
    ASSERT_TRUE(json.has_value());
    EXPECT_NE(json->find("Twelve"), std::string::npos) << *json;
}

TEST_F(BridgeMapDataRoad, ThePropertyListPullAnswersFalseWhenTheServerFails) {
    serve(true);
    EXPECT_FALSE(BridgeVelnoraCoreSyncApiMapData::installed()->downloadPropertyInfoSync());
    EXPECT_GE(requests("list"), 1);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiMapData::installed()->jsonDataForPropertyInfo(kProperty), std::nullopt);
}

TEST_F(BridgeMapDataRoad, APropertyDownloadStoresEveryFileAndCompletesOnceBeforeItReturns) {
    serve(false);
    store().insertOrUpdateProperty({{kProperty, dataOf(bytesOf("{}"))}});
    EXPECT_EQ(downloadThroughTheBridge(), 1);
    EXPECT_EQ(stored(600), "content of a1");
    EXPECT_EQ(stored(700), "content of b2");
    EXPECT_EQ(BridgeVelnoraCoreSyncApiMapData::installed()->propertyVersion(kProperty), 3);
    EXPECT_EQ(VLNetworkStatus::shared().getProgress(kProperty, VLRequestType::propertyData), 100);
    EXPECT_EQ(requests("fileset"), 1);
}

TEST_F(BridgeMapDataRoad, APropertyDownloadThatTheServerFailsStillCompletesOnceAndStoresNothing) {
    serve(true);
    store().insertOrUpdateProperty({{kProperty, dataOf(bytesOf("{}"))}});
    EXPECT_EQ(downloadThroughTheBridge(), 1);
    EXPECT_GE(requests("files"), 1);
    EXPECT_EQ(stored(600), "<none>");
    EXPECT_EQ(BridgeVelnoraCoreSyncApiMapData::installed()->propertyVersion(kProperty), -1);
}

TEST_F(BridgeMapDataRoad, AToolsStoreAnswersInTheOrchestratorsPlace) {
    serve(false);
    class OneDescription final : public BridgeVelnoraCoreSyncApiMapData {
      public:
        std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override { return std::nullopt; }
        std::optional<std::string> jsonDataForPropertyInfo(int64_t) override { return "tool's"; }
        std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t) override { return nullptr; }
        std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t) override { return nullptr; }
        int64_t propertyVersion(int64_t) override { return 77; }
        int64_t buildingVersion(int64_t) override { return -1; }
        bool isPropertyDownloaded(int64_t) override { return true; }
        bool downloadPropertyInfoSync() override { return false; }
        void downloadPropertyData(int64_t, std::function<void(double)>,
                                  std::function<void()> completed) override {
            completed();
        }
    };
    BridgeVelnoraCoreSyncApi::shared()->setMapDataStore(std::make_shared<OneDescription>());
    const auto bridge = BridgeVelnoraCoreSyncApiMapData::installed();
    EXPECT_EQ(bridge->jsonDataForPropertyInfo(kProperty), "tool's");
    EXPECT_EQ(bridge->propertyVersion(kProperty), 77);
    EXPECT_FALSE(bridge->downloadPropertyInfoSync());
    EXPECT_EQ(downloadThroughTheBridge(), 1);
    EXPECT_EQ(requests("list") + requests("files"), 0);
}

}  // namespace
}  // namespace Velnora::StoreTest
