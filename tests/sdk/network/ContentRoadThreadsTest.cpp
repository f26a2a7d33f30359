#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

constexpr char kContentPath[] = "/api/v1/cms/properties";
constexpr char kTwoReplies[] =
    R"([{"syncId":"a","imageBaseUrl":"https://i/"},)"
    R"({"syncId":"b","imageBaseUrl":"https://i/","info":{"entityId":1,"buildingId":0,"floorId":0,)"
    R"("holidayOpeningHours":[],"propertyId":12,"longName":{"en":"Twelve"}}}])";

class ContentRoadThreadsTest : public test::ContentClientTest<test::ScriptedServer> {
  protected:
    // The single property fetch of `propertyId`; the completion's values (it must come exactly once).
    std::vector<bool> fetchOne(int64_t propertyId) {
        auto values = std::make_shared<std::vector<bool>>();
        auto done = std::make_shared<std::promise<void>>();
        test::underWatchdog("cmsFetchPropertyInfo", [&] {
            manager_->cmsFetchPropertyInfo(propertyId, [values, done](bool handled) {
                values->push_back(handled);
                done->set_value();
            });
            done->get_future().wait();
        });
        return *values;
    }
    std::optional<std::string> latestSyncId(int64_t propertyId) {
        std::optional<std::string> answer;
        test::underWatchdog("cmsFetchPropertyLatestSyncId", [&] {
            std::promise<std::optional<std::string>> got;
            manager_->cmsFetchPropertyLatestSyncId(
                propertyId, [&got](std::optional<std::string> latest) { got.set_value(std::move(latest)); });
            answer = got.get_future().get();
        });
        return answer;
    }
    std::vector<std::string> targets() const {
        std::vector<std::string> found;
        for (const auto& request : servers_->requests()) found.push_back(request.target);
        return found;
    }
};

TEST_F(ContentRoadThreadsTest, ASinglePropertyFetchStoresRepliesWithInfoAndTellsWhetherOneCame) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool serverUp;
        bool handled;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"two replies, one without info", 200, kTwoReplies, true, true, {"save 12"}},
        {"an empty list", 200, "[]", true, true, {}},
        {"a reply that does not decode", 200, R"([{"syncId":5}])", true, false, {}},
        {"a failed answer", 500, "[]", true, false, {}},
        {"no server", 200, "", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content_ = std::make_shared<test::RecordingContent>();
        VLNetworkContentDelegate::install(content_);
        servers_->script(kContentPath, {c.status, c.body});
        servers_->clearRequests();
        if (!c.serverUp) servers_->stop();
        EXPECT_EQ(fetchOne(12), std::vector<bool>{c.handled});
        EXPECT_EQ(content_->calls(), c.calls);
        if (c.serverUp) {
            EXPECT_EQ(targets(), std::vector<std::string>{"/api/v1/cms/properties?properties=12"});
        }
    }
}

TEST_F(ContentRoadThreadsTest, ABatchSendsOneRequestPerPropertyAndReturnsAfterTheLastReply) {
    servers_->script(kContentPath, {200, kTwoReplies});
    VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(true);
    int completions = 0;
    test::underWatchdog("cmsFetchPropertyInfoBatch", [&] {
        manager_->cmsFetchPropertyInfoBatch({3, 1, 2}, [&] { ++completions; });
    });
    EXPECT_EQ(completions, 1);
    // Every reply was handled before the batch returned: three stores of the one reply with info.
    EXPECT_EQ(content_->calls(), (std::vector<std::string>{"save 12", "save 12", "save 12"}));
    std::vector<std::string> sent = targets();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"/api/v1/cms/properties?properties=1&data=uat",
                                              "/api/v1/cms/properties?properties=2&data=uat",
                                              "/api/v1/cms/properties?properties=3&data=uat"}));
    for (const auto& request : servers_->requests()) {
        const auto body = nlohmann::json::parse(request.body);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(body["data"], "uat");
        EXPECT_TRUE(body.contains("licenceId"));
        EXPECT_TRUE(body.contains("deviceId"));
    }

    servers_->clearRequests();
    completions = 0;
    test::underWatchdog("an empty batch",
                        [&] { manager_->cmsFetchPropertyInfoBatch({}, [&] { ++completions; }); });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(servers_->requests().empty());
}

TEST_F(ContentRoadThreadsTest, TheLatestSyncIdentifierIsTheReplysSyncIdOrNothing) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        std::optional<std::string> latest;
    };
    const Case cases[] = {
        {"a sync identifier", 200, R"({"syncId":"s-9","other":"x"})", "s-9"},
        {"an empty sync identifier", 200, R"({"syncId":""})", ""},
        {"no sync identifier", 200, R"({"other":"x"})", std::nullopt},
        {"a sync identifier that is not text", 200, R"({"syncId":9})", std::nullopt},
        {"a failed answer", 500, R"({"syncId":"s-9"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servers_->script("/api/v1/cms/property/9/sync", {c.status, c.body});
        EXPECT_EQ(latestSyncId(9), c.latest);
    }

    // In content staging the marker follows the filled-in path directly, and the body carries it.
    servers_->clearRequests();
    VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(true);
    testing::internal::CaptureStdout();
    latestSyncId(9);
    const std::string log = testing::internal::GetCapturedStdout();
    const auto requests = servers_->requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/v1/cms/property/9/sync?data=uat");
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["data"], "uat");
    EXPECT_NE(log.find("#CMSURL - fetchUrl .CMSLatestSyncIdForProperty: http://127.0.0.1:"),
              std::string::npos);

    // A request that gets no answer gives nothing, after its line.
    servers_->stop();
    testing::internal::CaptureStdout();
    EXPECT_EQ(latestSyncId(9), std::nullopt);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PropertySyncCheck:9:. Failed with error :- "),
              std::string::npos);
}

TEST_F(ContentRoadThreadsTest, TheGlobalRequestListsTheSortedPropertiesWithoutTheExcludedOne) {
    struct Case {
        std::vector<int64_t> properties;
        bool staging;
        const char* target;
    };
    const Case cases[] = {
        {{3, 78, 1, 3}, false, "/api/v1/cms/categories/?properties=1,3,3,"},
        {{78}, false, "/api/v1/cms/categories/?properties="},
        {{5, 12, 7}, true, "/api/v1/cms/categories/?properties=5,7,12,&data=uat"},
    };
    servers_->script("/api/v1/cms/categories/", {200, R"({"syncId":"g","imageBaseUrl":"https://i/",)"
                                                      R"("roots":[],"categories":[]})"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(c.staging);
        servers_->clearRequests();
        // Shared with the completion, which may still be unlocking after the waiter has woken.
        struct Answers {
            std::mutex mutex;
            std::vector<bool> trees;
            std::promise<void> second;
        };
        const auto answers = std::make_shared<Answers>();
        test::underWatchdog("cmsFetchGlobalCategories", [&] {
            manager_->cmsFetchGlobalCategories(c.properties,
                                               [answers](std::shared_ptr<CMSCategoryTree> tree) {
                                                   std::lock_guard<std::mutex> lock(answers->mutex);
                                                   answers->trees.push_back(tree != nullptr);
                                                   if (answers->trees.size() == 2)
                                                       answers->second.set_value();
                                               });
            answers->second.get_future().wait();
        });
        // First at once with nothing, then with what the content side built from the reply (this double
        // builds none).
        std::vector<bool> trees;
        {
            std::lock_guard<std::mutex> lock(answers->mutex);
            trees = answers->trees;
        }
        EXPECT_EQ(trees, (std::vector<bool>{false, false}));
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].target, c.target);
        EXPECT_EQ(requests[0].method, "POST");
    }
}

TEST_F(ContentRoadThreadsTest, TheEntryPointsReachTheFetchesTheyStandFor) {
    servers_->script("/api/v1/cms/property/4/building/9",
                     {200, R"({"syncId":"s","imageBaseUrl":"https://i/"})"});
    servers_->script("/api/v1/cms/property/4/categories",
                     {200, R"({"syncId":"c","roots":[],"categories":[]})"});

    std::vector<bool> building;
    test::underWatchdog("getBuildingDataForProperty", [&] {
        manager_->getBuildingDataForProperty(4, 9, true, [&](bool fetched) { building.push_back(fetched); });
    });
    EXPECT_EQ(building, std::vector<bool>{true});

    test::underWatchdog("getPropertyCategoryTree", [&] {
        std::promise<void> done;
        manager_->getPropertyCategoryTree(4, [&](std::shared_ptr<CMSCategoryTree>) { done.set_value(); });
        done.get_future().wait();
    });
    // (The category store write starts after the tree was handed over, so it is not awaited here.)
    std::vector<std::string> calls = content_->calls();
    calls.resize(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"extract building 4:9", "save store 4:9", "extract 4"}));
    EXPECT_EQ(targets(), (std::vector<std::string>{"/api/v1/cms/property/4/building/9",
                                                   "/api/v1/cms/property/4/categories"}));

    // The kept members request nothing: one answers false at once, the other never calls back.
    servers_->clearRequests();
    EXPECT_FALSE(manager_->fetchLastestSyncId(4));
    bool called = false;
    manager_->getBuildingData(9, [&](bool) { called = true; });
    std::promise<bool> metadata;
    manager_->getPropertyMetaDataAsync(4, [&](bool value) { metadata.set_value(value); });
    EXPECT_FALSE(metadata.get_future().get());
    DispatchQueue::global(DispatchQos::Background).waitIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(servers_->requests().empty());
}

}  // namespace
}  // namespace Velnora
