#pragma once

// Doubles for the network client's content road: the content side (scripted stored sync identifiers, every
// other call recorded), the map-data store, and the servers on loopback (property list, latest sync
// identifiers, property content, category trees, global categories), each request recorded.

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/network/VLNetworkUtils.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/NetworkTestSupport.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora::test {

// Content side of the network client: stored sync identifiers by script, every other call recorded.
class RecordingContent : public VLNetworkContentDelegate {
  public:
    std::vector<StoredSyncId> stored;
    // The sync identifiers of the held property content and of the stored categories, for every property.
    std::optional<std::string> contentSyncId;
    std::optional<std::string> categorySyncId;
    // The sync identifier of the stored building content, for every building.
    std::optional<std::string> buildingSyncId;

    void extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse&,
                                   const TreeCompletion& completion) override {
        record("extract " + std::to_string(propertyId));
        if (completion) completion(nullptr);
    }
    std::shared_ptr<CMSCategoryTree> installGlobalCategories(const GlobalCategoriesResponse2&) override {
        record("global");
        return nullptr;
    }
    void extractBuildingData(int64_t propertyId, int64_t buildingId, const EntitiesResponse&,
                             const FlagCompletion& completion) override {
        record("extract building " + std::to_string(propertyId) + ":" + std::to_string(buildingId));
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
    std::optional<std::string> propertyContentSyncId(int64_t) override { return contentSyncId; }
    std::vector<StoredSyncId> fetchSyncIds(const std::vector<int64_t>&) override { return stored; }
    std::optional<std::string> fetchCategorySyncId(int64_t) override { return categorySyncId; }
    void saveProperty(int64_t propertyId, const EntitiesResponse&) override {
        record("save " + std::to_string(propertyId));
    }
    void savePropertyCategories(int64_t propertyId, const PropertyCategoriesResponse&,
                                const FlagCompletion& completion) override {
        record("save categories " + std::to_string(propertyId));
        if (completion) completion(true);
    }
    void saveStore(int64_t propertyId, int64_t buildingId, const EntitiesResponse&,
                   const FlagCompletion& completion) override {
        record("save store " + std::to_string(propertyId) + ":" + std::to_string(buildingId));
        if (completion) completion(true);
    }
    std::optional<std::string> fetchBuildingSyncId(int64_t, int64_t) override { return buildingSyncId; }
    bool saveDestinationInstructions(int64_t propertyId, const std::string& jsonText) override {
        record("instructions " + std::to_string(propertyId) + " " + jsonText);
        return true;
    }

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    // Waits until at least `count` calls are recorded: a store write that follows the completion on the
    // reply thread lands a little after the caller is released.
    void waitForCalls(std::size_t count) const {
        std::unique_lock<std::mutex> lock(mutex_);
        recorded_.wait(lock, [this, count] { return calls_.size() >= count; });
    }

  private:
    void record(std::string call) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(std::move(call));
        }
        recorded_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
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
    std::string categoryReply = R"({"syncId":"c","roots":[],"categories":[]})";
    std::string globalReply = R"({"syncId":"g","imageBaseUrl":"https://i/","roots":[],"categories":[]})";
    std::map<std::string, std::string> latestSyncIds = {{"1", "s-1"}, {"2", "s-2"}, {"3", "new"}};

    FakeServers() {
        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyList/",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      res.set_content(propertyList, "application/json");
                  });
        http.Post(R"(/api/v1/cms/property/(\d+)/sync)", [this](const httplib::Request& req,
                                                               httplib::Response& res) {
            record(req);
            // A property without a scripted identifier gets a reply without "syncId".
            const auto found = latestSyncIds.find(req.matches[1]);
            res.set_content(found == latestSyncIds.end() ? std::string("{}")
                                                         : nlohmann::json{{"syncId", found->second}}.dump(),
                            "application/json");
        });
        http.Post("/api/v1/cms/properties", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("[]", "application/json");
        });
        http.Post(R"(/api/v1/cms/property/(\d+)/categories)",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      res.set_content(categoryReply, "application/json");
                  });
        http.Post("/api/v1/cms/categories/", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(globalReply, "application/json");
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

// A network test with a recording content side installed, the loopback `Servers` started and the shared
// client made after them, so that it takes their server roots.
template <class Servers>
class ContentClientTest : public NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        content_ = std::make_shared<RecordingContent>();
        VLNetworkContentDelegate::install(content_);
        servers_ = std::make_unique<Servers>();
        manager_ = VLNetworkManager::shared();
    }
    std::shared_ptr<RecordingContent> content_;
    std::unique_ptr<Servers> servers_;
    std::shared_ptr<VLNetworkManager> manager_;
};

// A network test of the whole content road: a recording content side and map-data store installed, and a
// scripted server started on demand with a fresh shared client that takes its roots.
class ScriptedRoadTest : public NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        content_ = std::make_shared<RecordingContent>();
        store_ = std::make_shared<RecordingStore>();
        VLNetworkContentDelegate::install(content_);
        VLNetworkMapDataStore::install(store_);
    }
    void TearDown() override {
        // A run's background global-categories task ends before the server goes.
        DispatchQueue::global(DispatchQos::Default).waitIdle();
        server_.reset();
        // Its reply, handled on a session thread, queues the write of its file in the background: both
        // end before the queues and the sandbox they use are reset.
        VLNetworkUtils::waitUntilSessionIdleForTesting();
        DispatchQueue::global(DispatchQos::Background).waitIdle();
        NetworkTest::TearDown();
    }
    // A fresh server answering each path of `replies` with status 200 and that body.
    void startServer(const std::map<std::string, std::string>& replies) {
        server_ = std::make_unique<ScriptedServer>();
        for (const auto& [path, body] : replies) server_->script(path, {200, body});
        VLNetworkManager::setSharedForTesting(nullptr);
    }

    std::shared_ptr<RecordingContent> content_;
    std::shared_ptr<RecordingStore> store_;
    std::unique_ptr<ScriptedServer> server_;
};

}  // namespace Velnora::test
