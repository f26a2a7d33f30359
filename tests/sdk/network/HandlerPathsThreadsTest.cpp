#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/PropertyCategoriesResponse.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/NetworkTestSupport.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

constexpr char kBackupList[] = R"({"propertyMap":{"4":{"propertyId":4}}})";
constexpr char kGlobalFile[] = R"({"syncId":"file","imageBaseUrl":"https://i/","roots":[],"categories":[]})";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The replies of a content road that works: property 4 has new content, one building and its categories.
const std::map<std::string, std::string> kGoodReplies = {
    {"/v4.7/api/MapData/PropertyList/", kBackupList},
    {"/api/v1/cms/property/4/sync", R"({"syncId":"new"})"},
    {"/api/v1/cms/properties",
     R"([{"syncId":"new","imageBaseUrl":"https://i/","info":{"entityId":1,"buildingId":0,"floorId":0,)"
     R"("holidayOpeningHours":[],"propertyId":4,"longName":{}}}])"},
    {"/api/v1/cms/property/4/building/9", R"({"syncId":"new","imageBaseUrl":"https://i/"})"},
    {"/api/v1/cms/property/4/categories", R"({"syncId":"c","roots":[],"categories":[]})"},
    {"/api/v1/cms/categories/", kGlobalFile},
};

// Replies of the right JSON shape with one member of the wrong type: each fails its typed decoding.
const std::map<std::string, std::string> kUndecodableReplies = {
    {"/v4.7/api/MapData/PropertyList/", R"({"propertyMap":{"4":{"propertyId":"four"}}})"},
    {"/api/v1/cms/property/4/sync", R"({"syncId":1})"},
    {"/api/v1/cms/properties", R"([{"syncId":5}])"},
    {"/api/v1/cms/property/4/building/9", R"({"syncId":5})"},
    {"/api/v1/cms/property/4/categories", R"({"syncId":5})"},
    {"/api/v1/cms/categories/", R"({"syncId":5})"},
};

class HandlerPathsThreadsTest : public test::ScriptedRoadTest {
  protected:
    // Stored data of every kind the fetches write: the backup and the content files.
    void writeStoredData() {
        const std::string list = kBackupList;
        ASSERT_TRUE(VLNetworkManager::shared()->saveData(std::vector<uint8_t>(list.begin(), list.end())));
        PropertyCategoriesResponse categories;
        categories.syncId = "file";
        VLNetworkManager::shared()->writePropertyCategoriesToFile(4, categories);
        EntitiesResponse building;
        building.syncId = "file";
        VLNetworkManager::shared()->writeBuildingDataToFile(4, 9, building);
        VLNetworkManager::shared()->saveJson(0, "GlobalCategories", kGlobalFile);
        DispatchQueue::global(DispatchQos::Background).waitIdle();
    }
    std::map<std::string, std::string> storedData() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(documents())) {
            if (entry.is_regular_file())
                files[std::filesystem::relative(entry.path(), documents()).string()] = readFile(entry.path());
        }
        return files;
    }
};

// Every blocking operation and every one-shot completion of the content road ends on every reply path,
// which it can only do when each handler leaves its group exactly once.
TEST_F(HandlerPathsThreadsTest, EveryBlockingOperationReturnsOnEveryReplyPath) {
    enum class Path { unparseableAddress, noAnswer, undecodableReply, success };
    struct Case {
        const char* name;
        Path path;
    };
    const Case cases[] = {
        {"an address that does not parse", Path::unparseableAddress},
        {"no answer", Path::noAnswer},
        {"a reply that does not decode", Path::undecodableReply},
        {"a good reply", Path::success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startServer(c.path == Path::undecodableReply ? kUndecodableReplies : kGoodReplies);
        if (c.path == Path::noAnswer) server_->stop();
        if (c.path == Path::unparseableAddress) {
            VLServerRoots roots;
            roots.productionPositioningRoot = "http://127.0.0.1:1/not a path/";
            roots.cmsProductionRoot = "http://127.0.0.1:1/not a path/api/";
            VLUrlManager::setServerRoots(roots);
            VLNetworkManager::setSharedForTesting(nullptr);
        }
        // A backup, so that a run without a list still goes through the sync check and the category fan-out.
        writeStoredData();
        const auto manager = VLNetworkManager::shared();
        testing::internal::CaptureStdout();

        bool synchronised = false;
        test::underWatchdog("getPropertyAndCategorySync",
                            [&] { synchronised = manager->getPropertyAndCategorySync(); });
        EXPECT_TRUE(synchronised);
        test::underWatchdog("cmsFetchPropertyInfoBatch", [&] {
            manager->cmsFetchPropertyInfoBatch({4, 4}, {});
        });
        bool building = false;
        test::underWatchdog("cmsFetchBuildingData",
                            [&] { building = manager->cmsFetchBuildingData(4, 9, true); });
        // Only a good reply, or the file copy after no answer, gives content.
        EXPECT_EQ(building, c.path == Path::success || c.path == Path::noAnswer);
        test::underWatchdog("getBuildingDataForProperty",
                            [&] { manager->getBuildingDataForProperty(4, 9, true, {}); });
        test::underWatchdog("one-shot completions", [&] {
            std::promise<void> tree;
            std::promise<void> single;
            std::promise<void> latest;
            manager->getPropertyCategoryTree(4, [&](std::shared_ptr<CMSCategoryTree>) { tree.set_value(); });
            manager->cmsFetchPropertyInfo(4, [&](bool) { single.set_value(); });
            manager->cmsFetchPropertyLatestSyncId(4, [&](std::optional<std::string>) { latest.set_value(); });
            tree.get_future().wait();
            single.get_future().wait();
            latest.get_future().wait();
        });
        testing::internal::GetCapturedStdout();
        if (c.path == Path::unparseableAddress) {
            EXPECT_TRUE(server_->requests().empty());
        }
        DispatchQueue::global(DispatchQos::Default).waitIdle();
        DispatchQueue::global(DispatchQos::Background).waitIdle();
    }
}

TEST_F(HandlerPathsThreadsTest, RepliesThatDoNotDecodeLeaveTheStoredDataAsItWas) {
    startServer(kUndecodableReplies);
    writeStoredData();
    const std::map<std::string, std::string> before = storedData();
    ASSERT_EQ(before.size(), 4U);  // the backup and the category, building and global files
    const auto manager = VLNetworkManager::shared();

    struct Fetch {
        const char* name;
        std::function<void()> run;
    };
    const Fetch fetches[] = {
        {"property list", [&] { EXPECT_TRUE(manager->getPropertyAndCategorySync()); }},
        {"property content", [&] { manager->cmsFetchPropertyInfoBatch({4}, {}); }},
        {"building content", [&] { EXPECT_FALSE(manager->cmsFetchBuildingData(4, 9, true)); }},
        {"category tree",
         [&] {
             std::promise<bool> got;
             manager->cmsFetchPropertyCategoryTree(
                 4, [&](std::shared_ptr<CMSCategoryTree> tree) { got.set_value(tree != nullptr); });
             EXPECT_FALSE(got.get_future().get());
         }},
        {"global categories",
         [&] {
             manager->cmsFetchGlobalCategories({4}, {});
             // The undecodable reply ends without a second completion; wait until the server has answered.
             while (server_->requests().empty()) std::this_thread::yield();
         }},
    };
    for (const Fetch& fetch : fetches) {
        SCOPED_TRACE(fetch.name);
        server_->clearRequests();
        testing::internal::CaptureStdout();
        test::underWatchdog(fetch.name, fetch.run);
        testing::internal::GetCapturedStdout();
        DispatchQueue::global(DispatchQos::Background).waitIdle();
        EXPECT_EQ(storedData(), before);
        EXPECT_FALSE(server_->requests().empty());
    }
    // Nothing reached the content store or the content manager; only the backup's stored properties were
    // loaded, and the backup's entry went to the map-data store.
    EXPECT_EQ(content_->calls(), std::vector<std::string>{"load 4"});
    std::lock_guard<std::mutex> lock(store_->mutex);
    ASSERT_EQ(store_->stored.size(), 1U);
    EXPECT_EQ(store_->stored[0].count(4), 1U);
}

}  // namespace
}  // namespace Velnora
