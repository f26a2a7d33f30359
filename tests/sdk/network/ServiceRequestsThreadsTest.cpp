#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

constexpr char kCapturePath[] = "/v4.7/api/DataCapture/GetPackageById/";
constexpr char kInstructionsPath[] = "/api/v1/instructions/5";
constexpr char kSearchPath[] = "/api/v1/search/keywords";

// One completion's answer: what it got, how often it ran and on which thread.
template <class Value>
struct Answer {
    std::promise<Value> value;
    std::atomic<int> calls{0};
    std::thread::id thread;

    auto completion() {
        return [this](Value got) {
            thread = std::this_thread::get_id();
            if (calls.fetch_add(1) == 0) value.set_value(std::move(got));
        };
    }
    Value get() { return value.get_future().get(); }
};

using Package = std::optional<std::vector<uint8_t>>;
using SearchResult = std::optional<CMSOnlineSearchResultInfo>;

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class ServiceRequestsThreadsTest : public test::ContentClientTest<test::ScriptedServer> {
  protected:
    Package fetchPackage(int64_t id) {
        Answer<Package> answer;
        manager_->fetchDataForDataCapture(id, answer.completion());
        Package package = answer.get();
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_EQ(answer.calls.load(), 1);
        return package;
    }
    SearchResult search(const std::string& text) {
        Answer<SearchResult> answer;
        manager_->cmsOnlineSearch(5, text, "fr", 2, 20, answer.completion());
        return answer.get();
    }
};

TEST_F(ServiceRequestsThreadsTest, TheCapturePackageIsPostedForAndHandedOverOnlyWhenTheServerSucceeded) {
    const std::string gzip("\x1f\x8b\x08\x00package", 11);
    struct Case {
        const char* name;
        test::ScriptedServer::Reply reply;
        Package expected;
    };
    const Case cases[] = {
        {"a 200 reply's bytes, unchanged", {200, gzip}, bytes(gzip)},
        {"an error page of a 500 reply", {500, "server error"}, std::nullopt},
        {"an empty 200 reply", {200, ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servers_->script(kCapturePath, c.reply);
        EXPECT_EQ(fetchPackage(42), c.expected);
    }
    const auto requests = servers_->requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, std::string(kCapturePath) + "?DataCaptureId=42");
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_TRUE(body.contains("licenceId") && body.contains("deviceId"));

    servers_->stop();
    EXPECT_EQ(fetchPackage(42), std::nullopt);
    // An address that cannot be formed still answers once, and not on the caller's thread.
    VLServerRoots roots;
    roots.productionPositioningRoot = "not an address/";
    VLUrlManager::setServerRoots(roots);
    VLNetworkManager::setSharedForTesting(nullptr);
    manager_ = VLNetworkManager::shared();
    EXPECT_EQ(fetchPackage(42), std::nullopt);
}

TEST_F(ServiceRequestsThreadsTest, DestinationInstructionsAreTakenFromAStatus200ReplyInUtf8) {
    const std::string document = R"({"PropertyId":5,"BuildingRoutingMessages":[]})";
    struct Case {
        const char* name;
        test::ScriptedServer::Reply reply;
        bool staging;
        bool taken;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"a document", {200, document}, false, true, {"instructions 5 " + document}},
        {"a document in content staging", {200, document}, true, true, {"instructions 5 " + document}},
        {"a document with status 201", {201, document}, false, false, {}},
        {"an empty 200 reply", {200, ""}, false, true, {}},
        {"bytes that are not UTF-8", {200, "{\"a\":\"\xff\"}"}, false, false, {}},
        {"not found", {404, ""}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content_ = std::make_shared<test::RecordingContent>();
        VLNetworkContentDelegate::install(content_);
        VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(c.staging);
        servers_->clearRequests();
        servers_->script(kInstructionsPath, c.reply);
        Answer<bool> answer;
        manager_->cmsGetDestinationInstruction(5, answer.completion());
        EXPECT_EQ(answer.get(), c.taken);
        EXPECT_EQ(content_->calls(), c.stored);
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, std::string(kInstructionsPath) + (c.staging ? "?data=uat" : ""));
        EXPECT_EQ(requests[0].body, "");
    }
}

TEST_F(ServiceRequestsThreadsTest, OnlineSearchQueriesAreEncodedSoTheTextCannotAddParameters) {
    struct Case {
        const char* text;
        bool staging;
        const char* target;
    };
    const Case cases[] = {
        {"sushi bar", false, "/api/v1/search/keywords?property=5&text=sushi%20bar&lang=fr&page=2&limit=20"},
        {"fish&chips=1", false,
         "/api/v1/search/keywords?property=5&text=fish%26chips%3D1&lang=fr&page=2&limit=20"},
        {"caf\xc3\xa9", true,
         "/api/v1/search/keywords?property=5&text=caf%C3%A9&lang=fr&page=2&limit=20&data=uat"},
    };
    servers_->script(kSearchPath, {200, "{}"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(c.staging);
        servers_->clearRequests();
        EXPECT_EQ(search(c.text), CMSOnlineSearchResultInfo(0, {}));
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, c.target);
        EXPECT_EQ(requests[0].body, "");
        EXPECT_EQ(requests[0].contentType, VLNetworkUtils::kJsonContentType);
    }
}

TEST_F(ServiceRequestsThreadsTest, OnlineSearchRepliesAreReadHitByHit) {
    const std::string hit =
        R"({"syncId":"s","entityId":7,"propertyId":5,"floorId":2,"buildingId":3,"cmsEntityId":"c7",)"
        R"("keywordMatched":"sushi"})";
    const CMSOnlineSearchResultEntity expectedHit("s", 7, 5, 2, 3, "c7", "sushi");
    struct Case {
        const char* name;
        test::ScriptedServer::Reply reply;
        SearchResult expected;
    };
    const Case cases[] = {
        {"only a total", {200, R"({"total":3})"}, CMSOnlineSearchResultInfo(3, {})},
        {"hits without a total",
         {200, R"({"entities":[)" + hit + "]}"},
         CMSOnlineSearchResultInfo(0, {expectedHit})},
        {"incomplete and mistyped hits skipped",
         {200,
          R"({"total":2.0,"entities":[)" + hit + R"(,{"syncId":"s"},)" +
              R"({"syncId":"s","entityId":7.5,"propertyId":5,"floorId":2,"buildingId":3,"cmsEntityId":"c",)"
              R"("keywordMatched":"k"}]})"},
         CMSOnlineSearchResultInfo(2, {expectedHit})},
        {"a total as text and an entity list with a number",
         {200, R"({"total":"3","entities":[)" + hit + ",7]}"},
         CMSOnlineSearchResultInfo(0, {})},
        {"totals beyond an integer",
         {200, R"({"total":18446744073709551615})"},
         CMSOnlineSearchResultInfo(0, {})},
        {"a total of 1e300", {200, R"({"total":1e300})"}, CMSOnlineSearchResultInfo(0, {})},
        {"an array", {200, "[" + hit + "]"}, std::nullopt},
        {"not JSON", {200, "sushi"}, std::nullopt},
        {"a bare number", {200, "5"}, std::nullopt},
        {"a server error", {500, R"({"total":3})"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servers_->script(kSearchPath, c.reply);
        EXPECT_EQ(search("sushi"), c.expected);
    }
}

TEST_F(ServiceRequestsThreadsTest, AnUnreachableNetworkAnswersTheSearchAtOnceWithoutARequest) {
    Reachability::shared().setProbe([] { return std::optional<uint32_t>(0); });
    int calls = 0;
    SearchResult got = CMSOnlineSearchResultInfo(1, {});
    manager_->cmsOnlineSearch(5, "sushi", "fr", 1, 10, [&](SearchResult result) {
        ++calls;
        got = std::move(result);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, std::nullopt);
    EXPECT_TRUE(servers_->requests().empty());
}

TEST_F(ServiceRequestsThreadsTest, PropertyMetaDataIsAnsweredFalseOnABackgroundThreadWithoutARequest) {
    Answer<bool> answer;
    manager_->getPropertyMetaDataAsync(5, answer.completion());
    EXPECT_FALSE(answer.get());
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    EXPECT_TRUE(servers_->requests().empty());
}

}  // namespace
}  // namespace Velnora
