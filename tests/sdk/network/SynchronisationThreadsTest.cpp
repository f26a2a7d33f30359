#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/VLPropertyList.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/NetworkTestSupport.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::countOf;

// Content side of the synchronisation: stored sync identifiers by script, every other call recorded.
class RecordingContent : public VLNetworkContentDelegate {
  public:
    std::vector<StoredSyncId> stored;

    void extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse&,
                                   const TreeCompletion& completion) override {
        record("extract " + std::to_string(propertyId));
        if (completion) completion(nullptr);
    }
    std::shared_ptr<CMSCategoryTree> installGlobalCategories(const GlobalCategoriesResponse2&) override {
        record("global");
        return nullptr;
    }
    void extractBuildingData(int64_t, int64_t, const EntitiesResponse&,
                             const FlagCompletion& completion) override {
        if (completion) completion(true);
    }
    void addStoredProperties(const std::vector<int64_t>& propertyIds) override {
        std::string ids;
        for (const int64_t id : propertyIds) ids += " " + std::to_string(id);
        record("load" + ids);
    }
    void fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished) override {
        VLNetworkManager::shared()->cmsFetchPropertyCategoryTree(
            propertyId, [finished = std::move(finished)](std::shared_ptr<CMSCategoryTree>) { finished(); });
    }
    std::optional<std::string> propertyContentSyncId(int64_t) override { return std::nullopt; }
    std::vector<StoredSyncId> fetchSyncIds(const std::vector<int64_t>&) override { return stored; }
    std::optional<std::string> fetchCategorySyncId(int64_t) override { return std::nullopt; }
    void saveProperty(int64_t propertyId, const EntitiesResponse&) override {
        record("save " + std::to_string(propertyId));
    }
    void savePropertyCategories(int64_t propertyId, const PropertyCategoriesResponse&,
                                const FlagCompletion& completion) override {
        record("save categories " + std::to_string(propertyId));
        if (completion) completion(true);
    }
    void saveStore(int64_t, int64_t, const EntitiesResponse&, const FlagCompletion& completion) override {
        if (completion) completion(true);
    }

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

  private:
    void record(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class RecordingStore : public VLNetworkMapDataStore {
  public:
    void insertOrUpdateProperty(const std::map<int64_t, std::string>& infos) override {
        std::lock_guard<std::mutex> lock(mutex);
        stored.push_back(infos);
    }
    std::mutex mutex;
    std::vector<std::map<int64_t, std::string>> stored;
};

// The servers on loopback: the property list, the latest sync identifiers, property content, category
// trees and global categories, each request recorded with its path, query and body.
class FakeServers {
  public:
    struct Request {
        std::string path;
        std::string query;
        std::string body;
    };

    std::string propertyList =
        R"({"baseMapTiles":{"filerId":"tiles-7"},"propertyMap":{)"
        R"("1":{"propertyId":1,"name":"One"},"2":{"propertyId":2},"3":{"propertyId":3}}})";
    std::map<std::string, std::string> latestSyncIds = {{"1", "s-1"}, {"2", "s-2"}, {"3", "new"}};

    FakeServers() {
        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyList/",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      res.set_content(propertyList, "application/json");
                  });
        http.Post(R"(/api/v1/cms/property/(\d+)/sync)",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      res.set_content(nlohmann::json{{"syncId", latestSyncIds[req.matches[1]]}}.dump(),
                                      "application/json");
                  });
        http.Post("/api/v1/cms/properties", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("[]", "application/json");
        });
        http.Post(R"(/api/v1/cms/property/(\d+)/categories)",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      res.set_content(R"({"syncId":"c","roots":[],"categories":[]})", "application/json");
                  });
        http.Post("/api/v1/cms/categories/", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(R"({"syncId":"g","imageBaseUrl":"https://i/","roots":[],"categories":[]})",
                            "application/json");
        });
        server_.start();
        pointRootsHere();
    }
    // The server stops before the members its handlers use go (a late global-categories request).
    ~FakeServers() { server_.stop(); }

    // Points every server root at this server.
    void pointRootsHere() const {
        VLServerRoots roots;
        roots.productionPositioningRoot = server_.url("/");
        roots.cmsProductionRoot = server_.url("/api/");
        VLUrlManager::setServerRoots(roots);
    }
    // The property category-tree requests (paths ending in "/categories").
    size_t categoryTreeRequests() const {
        size_t count = 0;
        for (const Request& r : requests("/categories")) {
            if (r.path.size() >= 11 && r.path.compare(r.path.size() - 11, 11, "/categories") == 0) ++count;
        }
        return count;
    }
    // Ends the server, so every request is refused from now on.
    void stop() { server_.stop(); }

    std::vector<Request> requests(const std::string& pathPart) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Request> found;
        for (const Request& r : requests_) {
            if (r.path.find(pathPart) != std::string::npos) found.push_back(r);
        }
        return found;
    }

  private:
    void record(const httplib::Request& req) {
        std::string query;
        for (const auto& [key, value] : req.params) query += key + "=" + value + ";";
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(Request{req.path, query, req.body});
    }
    test::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

class SynchronisationThreadsTest : public test::NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        content_ = std::make_shared<RecordingContent>();
        store_ = std::make_shared<RecordingStore>();
        VLNetworkContentDelegate::install(content_);
        VLNetworkMapDataStore::install(store_);
        VLNetworkManager::setStatusMessageHandler([this](int64_t type) {
            std::lock_guard<std::mutex> lock(statusMutex_);
            statuses_.push_back(type);
        });
    }
    std::vector<int64_t> takeStatuses() {
        std::lock_guard<std::mutex> lock(statusMutex_);
        return std::exchange(statuses_, {});
    }
    bool backupExists() const {
        return std::filesystem::exists(documents() / "PropertyProto" / "Backup.zip");
    }
    static std::optional<std::string> baseMapTiles() {
        return UserDefaults::standard().stringForKey(VLNetworkManager::kBaseMapTilesKey);
    }

    std::shared_ptr<RecordingContent> content_;
    std::shared_ptr<RecordingStore> store_;
    std::mutex statusMutex_;
    std::vector<int64_t> statuses_;
};

const std::vector<int64_t> kFullRun = {1, 4, 5, 6, 7};

TEST_F(SynchronisationThreadsTest, WithoutServerAndBackupTheRunEndsAtStatusTwo) {
    FakeServers servers;
    servers.stop();
    EXPECT_FALSE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), (std::vector<int64_t>{1, 2}));
    EXPECT_FALSE(backupExists());
    EXPECT_TRUE(store_->stored.empty());
}

TEST_F(SynchronisationThreadsTest, ASuccessfulRunIsReplayedFromTheBackupWhenTheServerIsGone) {
    FakeServers servers;
    content_->stored = {{1, "s-1"}, {3, "old"}};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeStatuses(), kFullRun);
    EXPECT_TRUE(backupExists());
    EXPECT_EQ(baseMapTiles(), "tiles-7");

    // The body of the list request, and only the properties whose latest sync identifier differs in the
    // batch.
    const auto list = servers.requests("PropertyList");
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(nlohmann::json::parse(list[0].body).size(), 7U);
    EXPECT_EQ(servers.requests("/sync").size(), 3U);
    std::vector<std::string> batch;
    for (const auto& request : servers.requests("cms/properties")) batch.push_back(request.query);
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<std::string>{"properties=2;", "properties=3;"}));
    EXPECT_EQ(servers.categoryTreeRequests(), 3U);
    EXPECT_EQ(countOf(log, "Need  not download."), 1U);
    EXPECT_EQ(countOf(log, "Need  to download."), 2U);
    EXPECT_NE(log.find("Property 2:- Sync Status | Saved : '' | Latest 's-2' | Need  to download."),
              std::string::npos);

    // Stored: the content of the listed properties and each entry of the list, decodable on its own.
    const auto calls = content_->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "load 1 2 3"), calls.end());
    for (const int64_t id : {1, 2, 3})
        EXPECT_NE(std::find(calls.begin(), calls.end(), "extract " + std::to_string(id)), calls.end());
    ASSERT_EQ(store_->stored.size(), 1U);
    ASSERT_EQ(store_->stored[0].size(), 3U);
    EXPECT_TRUE(JsonDecoder::decode<PropertyInfoResponse>(store_->stored[0].at(1)).ok());

    // Second run without the server: the backup stands in, and the tile key is written again from it.
    servers.stop();
    UserDefaults::standard().removeObjectForKey(VLNetworkManager::kBaseMapTilesKey);
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), kFullRun);
    EXPECT_EQ(baseMapTiles(), "tiles-7");
    EXPECT_EQ(store_->stored.size(), 2U);
}

TEST_F(SynchronisationThreadsTest, AListWithoutPropertiesEndsAtStatusThreeAndClearsTheTileKey) {
    FakeServers servers;
    UserDefaults::standard().set(VLNetworkManager::kBaseMapTilesKey, UserDefaults::Value(std::string("old")));
    servers.propertyList = R"({"propertyMap":{}})";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeStatuses(), (std::vector<int64_t>{1, 3}));
    EXPECT_FALSE(baseMapTiles().has_value());
    EXPECT_NE(log.find("KEY_PROPERTYLIST_BASEMAPTILES_FILERID - -111"), std::string::npos);
    EXPECT_TRUE(store_->stored.empty());
}

TEST_F(SynchronisationThreadsTest, AnUndecodableReplyFallsBackToTheBackup) {
    FakeServers servers;
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    takeStatuses();
    servers.propertyList = R"({"propertyMap":{"1":{"propertyId":"one"}}})";
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), kFullRun);
    ASSERT_EQ(store_->stored.size(), 2U);
    EXPECT_EQ(store_->stored[1].size(), 3U);  // the backup's three properties
}

TEST_F(SynchronisationThreadsTest, UnreachableNetworkSkipsTheSyncCheckButStillRuns) {
    FakeServers servers;
    Reachability::shared().setProbe([] { return std::optional<uint32_t>(0); });
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), kFullRun);
    EXPECT_TRUE(servers.requests("/sync").empty());
    EXPECT_TRUE(servers.requests("cms/properties").empty());
    EXPECT_EQ(servers.categoryTreeRequests(), 3U);
}

TEST_F(SynchronisationThreadsTest, OnTheMainThreadTheRunRefusesAtOnce) {
    FakeServers servers;
    bool result = true;
    testing::internal::CaptureStdout();
    DispatchQueue::main().sync([&] { result = VLNetworkManager::shared()->getPropertyAndCategorySync(); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result);
    EXPECT_TRUE(takeStatuses().empty());
    EXPECT_TRUE(servers.requests("PropertyList").empty());
    EXPECT_NE(log.find("Fatal Error. Please do not call this method on Main Thread."), std::string::npos);
}

TEST_F(SynchronisationThreadsTest, ConcurrentRunsAreSerialised) {
    FakeServers servers;
    std::atomic<int> succeeded{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i)
        callers.emplace_back(
            [&] { succeeded += VLNetworkManager::shared()->getPropertyInfosSync() ? 1 : 0; });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(succeeded.load(), 3);
    // Runs one after the other send their statuses in whole runs.
    const std::vector<int64_t> statuses = takeStatuses();
    ASSERT_EQ(statuses.size(), 15U);
    for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i], kFullRun[i % 5]) << i;
    EXPECT_FALSE(VLNetworkManager::shared()->isSynchronising());
}

}  // namespace
}  // namespace Velnora
