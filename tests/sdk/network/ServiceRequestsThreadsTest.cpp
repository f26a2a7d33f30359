/*
 * Drives the client's service calls against a loopback server and checks both ends: the request as
 * the server recorded it and the answer the completion got. A test scripts a reply for a path,
 * makes the call, waits on an Answer where the completion runs on another thread, and then
 * compares. Server roots, the shared client, the staging setting and the locale are process-wide,
 * so roots must be set before the client that uses them is made. The live position test runs on a
 * manual clock, and its posts, like the push tokens, report no completion and are awaited at the
 * server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/data/VLPosition.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/PlatformLocale.h"
#include "sdk/network/VLPositioningMeta.h"
#include "sdk/utility/VLPrint.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

// The server looks replies up by path without the query, so these hold no parameters. The tests
// add the expected query when they compare targets.
constexpr char kCapturePath[] = "/v4.7/api/DataCapture/GetPackageById/";
constexpr char kInstructionsPath[] = "/api/v1/instructions/5";
constexpr char kSearchPath[] = "/api/v1/search/keywords";
constexpr char kGlobalSearchPath[] = "/api/v1/cms/search";
constexpr char kHolidaysPath[] = "/api/v1/holidays";
constexpr char kLivePositionPath[] = "/v4.7/api/analytics/PostUserLivePosition";
constexpr char kPushTokenPath[] = "/v4.7/api/firebase/PostUserFirebaseToken";

// One completion's answer: what it got, how often it ran and on which thread.
template <class Value>
struct Answer {
    // The completion keeps a pointer to this object, so an Answer must live until its call has
    // completed. Waiting in get() before it leaves scope ensures that for a completion that runs
    // once.
    std::promise<Value> value;
    std::atomic<int> calls{0};
    std::thread::id thread;

    auto completion() {
        return [this](Value got) {
            // Written before the promise is fulfilled, so a test that has returned from get() can
            // read it without a race.
            thread = std::this_thread::get_id();
            // Only the first call fulfils the promise, as a second set_value would throw. Further
            // calls are still counted, so a test can report them.
            if (calls.fetch_add(1) == 0) value.set_value(std::move(got));
        };
    }
    // Good for one use per Answer, because a promise gives out its future once.
    Value get() { return value.get_future().get(); }
};

using Package = std::optional<std::vector<uint8_t>>;
using SearchResult = std::optional<CMSOnlineSearchResultInfo>;
using Hits = std::optional<std::vector<CMSSearchResultInfo>>;
using Holidays = std::optional<VLNetworkManager::HolidayReply>;

// A hit as one comparable text: "property:building:floor:entity name icon-or-(none)".
std::string describe(const CMSSearchResultInfo& hit) {
    return std::to_string(hit.propertyId) + ":" + std::to_string(hit.buildingId) + ":" +
           std::to_string(hit.floorId) + ":" + std::to_string(hit.entityId) + " " + hit.longName + " " +
           hit.iconImage.value_or("(none)");
}
std::optional<std::vector<std::string>> describe(const Hits& hits) {
    // Keeps a refused search (no value) apart from one that found nothing (an empty list).
    if (!hits) return std::nullopt;
    std::vector<std::string> texts;
    for (const CMSSearchResultInfo& hit : *hits) texts.push_back(describe(hit));
    return texts;
}

// Runs `body` with standard output captured and gives what was written.
template <class Body>
std::string logOf(Body body) {
    // The capture takes the standard output of the whole process, so lines the client logs from
    // its own threads are included. Captures cannot be nested: one has to end before the next
    // starts.
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class ServiceRequestsThreadsTest : public test::ContentClientTest<test::ScriptedServer> {
  protected:
    // Fetches one package and, for each outcome, also checks that the completion ran once and off
    // the calling thread. The count is raised before the value is set, so it is at least 1 when
    // get() returns.
    Package fetchPackage(int64_t id) {
        Answer<Package> answer;
        manager_->fetchDataForDataCapture(id, answer.completion());
        Package package = answer.get();
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_EQ(answer.calls.load(), 1);
        return package;
    }
    // Points the analytics server at the loopback server too and makes a fresh shared client with it.
    void pointAnalyticsHere() {
        // The positioning root already names the loopback server, so copying it brings the
        // analytics paths there too. The roots go in before the shared client is dropped, so that
        // the client made next is built with them.
        VLServerRoots roots = VLUrlManager::serverRoots();
        roots.productionAnalyticsRoot = roots.productionPositioningRoot;
        VLUrlManager::setServerRoots(roots);
        VLNetworkManager::setSharedForTesting(nullptr);
        manager_ = VLNetworkManager::shared();
    }
    Hits globalSearch(bool categories, const std::vector<int64_t>& ids, const std::string& text) {
        Answer<Hits> answer;
        // The two searches share the reply format and differ in the parameter that carries the
        // text: categories= here, lookup= in the other call.
        if (categories)
            manager_->cmsGlobalSearchCategories(ids, text, answer.completion());
        else
            manager_->cmsGlobalSearch(ids, text, answer.completion());
        Hits hits = answer.get();
        EXPECT_EQ(answer.calls.load(), 1);
        return hits;
    }
    SearchResult search(const std::string& text) {
        Answer<SearchResult> answer;
        // Property 5, French, page 2 and limit 20 are fixed, and they reappear in the targets the
        // encoding test expects.
        manager_->cmsOnlineSearch(5, text, "fr", 2, 20, answer.completion());
        return answer.get();
    }
};

TEST_F(ServiceRequestsThreadsTest, TheCapturePackageIsPostedForAndHandedOverOnlyWhenTheServerSucceeded) {
    // The length is given because the fourth byte is zero: 4 header bytes and the 7 of "package"
    // make 11. Without it the text would end after three bytes.
    const std::string gzip("\x1f\x8b\x08\x00package", 11);
    struct Case {
        const char* name;
        test::ScriptedServer::Reply reply;
        Package expected;
    };
    // The body counts only with a success status and when it is not empty, so the 500 reply's text
    // must not come through as a package.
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
    // Nothing is cleared between the cases, so the three fetches leave three requests, and none of
    // them was repeated after the 500 or the empty reply.
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, std::string(kCapturePath) + "?DataCaptureId=42");
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_TRUE(body.contains("licenceId") && body.contains("deviceId"));

    // With the server gone, the connection fails and the completion must still run, with no value.
    servers_->stop();
    EXPECT_EQ(fetchPackage(42), std::nullopt);
    // An address that cannot be formed still answers once, and not on the caller's thread.
    VLServerRoots roots;
    // The new root takes effect only with a new client, so the shared one is dropped again below.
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
    // Taken and stored are separate results: an empty 200 reply is answered true but stores
    // nothing. Status 201 is refused although its body is good, and the byte 0xff cannot occur in
    // UTF-8, so that reply is refused too.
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
        // A new recorder for each case, so that documents stored by an earlier one do not count.
        content_ = std::make_shared<test::RecordingContent>();
        VLNetworkContentDelegate::install(content_);
        VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(c.staging);
        servers_->clearRequests();
        servers_->script(kInstructionsPath, c.reply);
        Answer<bool> answer;
        manager_->cmsGetDestinationInstruction(5, answer.completion());
        // The answer is awaited first. The stored calls are then read at once, so a document has
        // to be stored before the completion runs.
        EXPECT_EQ(answer.get(), c.taken);
        EXPECT_EQ(content_->calls(), c.stored);
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].method, "GET");
        // Staging adds data=uat. It opens the query here, where there are no other parameters, and
        // follows an & in the searches.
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
    // Left raw, "fish&chips=1" would end the text at "fish" and add a parameter named chips.
    // Encoded, it stays one value: fish%26chips%3D1.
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
        // The scripted {} is a valid reply without members, so the search answers a total of 0 and
        // no hits, not a missing value.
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
    // An incomplete hit is skipped alone, but a number in the entity list empties the whole list,
    // even beside a good hit. A total that is text or too large becomes 0: 18446744073709551615 is
    // 2^64 - 1, past the signed range. A reply that is no object, or a 500 status, gives no value
    // at all.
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
    // The probe reports flags of 0, which stands for an unreachable network, so the call ends
    // before anything is sent.
    Reachability::shared().setProbe([] { return std::optional<uint32_t>(0); });
    // A plain counter is enough: the completion runs before the call returns, which the check
    // right after the call also demands.
    int calls = 0;
    // Starts with a value, so that finding none afterwards proves the completion replaced it.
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
    // The answer needs no server, yet it must not arrive on the caller's thread.
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    EXPECT_TRUE(servers_->requests().empty());
}

TEST_F(ServiceRequestsThreadsTest, GlobalSearchesPostTheBaseBodyToAnEncodedQuery) {
    struct Case {
        const char* name;
        bool categories;
        std::vector<int64_t> ids;
        const char* text;
        bool staging;
        std::string target;
    };
    const std::string base = std::string(kGlobalSearchPath) + "?properties=";
    // Ids are joined in the given order, duplicates included, and an empty list leaves
    // "properties=" without a value. Reserved characters in the text are encoded, so
    // "x&properties=99" stays inside lookup and cannot override property 5.
    const Case cases[] = {
        {"a category over ids in order with duplicates",
         true,
         {12, 7, 12},
         "Food & Drink",
         false,
         base + "12,7,12&categories=Food%20%26%20Drink"},
        {"a category in content staging",
         true,
         {12, 7, 12},
         "Food & Drink",
         true,
         base + "12,7,12&categories=Food%20%26%20Drink&data=uat"},
        {"no ids", true, {}, "Food", false, base + "&categories=Food"},
        {"a category that tries to add a parameter",
         true,
         {3},
         "a=1&limit=9+#x",
         false,
         base + "3&categories=a%3D1%26limit%3D9%2B%23x"},
        {"a plain lookup", false, {5}, "cafe", false, base + "5&lookup=cafe"},
        {"a lookup that tries to replace the properties",
         false,
         {5},
         "x&properties=99",
         true,
         base + "5&lookup=x%26properties%3D99&data=uat"},
        {"a lookup with spaces and UTF-8",
         false,
         {5, 6},
         "caf\xc3\xa9 bar",
         false,
         base + "5,6&lookup=caf%C3%A9%20bar"},
    };
    servers_->script(kGlobalSearchPath, {200, "[]"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(c.staging);
        servers_->clearRequests();
        Hits hits;
        // The search waits for its answer inside the capture, so the lines logged before the
        // completion runs are in the log.
        const std::string log = logOf([&] { hits = globalSearch(c.categories, c.ids, c.text); });
        // An empty array is a successful search without hits, so a value must be present. The
        // check is fatal because the next line reads through it.
        ASSERT_TRUE(hits.has_value());
        EXPECT_TRUE(hits->empty());
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, c.target);
        EXPECT_EQ(requests[0].contentType, VLNetworkUtils::kJsonContentType);
        const auto body = nlohmann::json::parse(requests[0].body);
        EXPECT_TRUE(body.contains("licenceId") && body.contains("deviceId"));
        const std::string tag = c.categories ? "Global Search Categories :" : "Global Search :";
        // Success lines are debug lines: an error line may end the process.
        const std::string debug = "|" + std::string(VLPrint::raw(VLPrint::Level::debug)) + "|: ";
        EXPECT_TRUE(contains(log, debug + tag + " Found 0 results with http://")) << log;
        EXPECT_TRUE(contains(log, debug + tag + " Searching for ")) << log;
        // The logged address ends with the encoded target and a full stop, so the log shows the
        // query as it was sent.
        EXPECT_TRUE(contains(log, c.target + ".")) << log;
    }
}

TEST_F(ServiceRequestsThreadsTest, GlobalSearchRepliesGiveTheHitsInReplyOrderForTheUsersLanguage) {
    // The client takes the user's language from the platform locale, so fr_FR makes French the
    // first choice for names and icons.
    PlatformLocale::setCurrentIdentifier("fr_FR");
    // Entity 3 is on floor 0. Entity 5 has only a German name and an icon that is not a map, so
    // both come out empty or absent. Entity 6 has its property id as text and is skipped. Entity 7
    // is on floor -1 and falls back to English for its name and icon.
    const std::string reply =
        R"([{"propertyId":1,"buildingId":2,"floorId":0,"entityId":3,"longName":{"fr":"Rez"},"x":1},)"
        R"({"propertyId":1,"buildingId":2,"floorId":4,"entityId":5,"longName":{"de":"Laden"},)"
        R"("iconImage":"icon-5"},)"
        R"({"propertyId":"1","buildingId":2,"floorId":4,"entityId":6,"longName":{"fr":"Texte"}},)"
        R"({"propertyId":1,"buildingId":2,"floorId":-1,"entityId":7,"longName":{"en":"Parking"},)"
        R"("iconImage":{"de":"d","en":"icon-7"}}])";
    struct Case {
        const char* name;
        bool categories;
        std::optional<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {"the category search keeps every floor", true,
         std::vector<std::string>{"1:2:0:3 Rez (none)", "1:2:4:5  (none)", "1:2:-1:7 Parking icon-7"}},
        {"the text search skips floors 0 and below", false, std::vector<std::string>{"1:2:4:5  (none)"}},
    };
    servers_->script(kGlobalSearchPath, {200, reply});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        log = logOf([&] { EXPECT_EQ(describe(globalSearch(c.categories, {1}, "shop")), c.expected); });
        // The logged number counts the hits that were kept, not the four in the reply: 3 for the
        // category search and 1 for the text search.
        EXPECT_TRUE(contains(log, " Found " + std::to_string(c.expected->size()) + " results with ")) << log;
    }
    // The identifier is process-wide, so it is cleared for the tests that run after this one.
    PlatformLocale::setCurrentIdentifier(std::nullopt);
}

TEST_F(ServiceRequestsThreadsTest, AGlobalSearchThatGetsNoArrayOfObjectsGivesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        test::ScriptedServer::Reply reply;
        bool transportError;
    };
    // A body that parses but has the wrong shape is logged as no data without an error text. A
    // body that is not JSON counts as a failed transfer and carries one.
    const Case cases[] = {
        {"an object", {200, R"({"propertyId":1})"}, false},
        {"an array with a number", {200, R"([{"propertyId":1},2])"}, false},
        {"a body that is not JSON", {200, "hits"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servers_->script(kGlobalSearchPath, c.reply);
        const std::string log = logOf([&] { EXPECT_EQ(globalSearch(false, {1}, "shop"), std::nullopt); });
        const std::string error = "|" + std::string(VLPrint::raw(VLPrint::Level::error)) + "|: ";
        EXPECT_TRUE(contains(log, error + "Global Search : No data with http://")) << log;
        // Compared with the flag rather than only expected, so the error text must also be absent
        // where the JSON was valid.
        EXPECT_EQ(contains(log, ". Failed with error :- "), c.transportError) << log;
        EXPECT_FALSE(contains(log, " Found ")) << log;
    }
    // The remaining failure is a refused connection, tried with the category search so that its
    // own tag is covered.
    servers_->stop();
    const std::string log = logOf([&] { EXPECT_EQ(globalSearch(true, {1}, "Food"), std::nullopt); });
    EXPECT_TRUE(contains(log, "Global Search Categories : No data with http://")) << log;
    EXPECT_TRUE(contains(log, ". Failed with error :- ")) << log;
}

TEST_F(ServiceRequestsThreadsTest, HolidaysAreFetchedWithoutABodyLoggedAndHandedOverBeforeTheCallReturns) {
    VLSettingUtils::shared()->setIsCMSStagingEnvModeEnabled(true);
    struct Case {
        const char* name;
        test::ScriptedServer::Reply reply;
        Holidays expected;
        std::vector<std::string> lines;
    };
    // A day with an empty map is logged with dashes, "2026-01-01 - -:-". One member of the wrong
    // type refuses the whole reply, and then no holiday lines are expected.
    const Case cases[] = {
        {"a reply of text maps",
         {200, R"({"2026-12-25":{"name":"Christmas"},"2026-01-01":{}})"},
         VLNetworkManager::HolidayReply{{"2026-12-25", {{"name", "Christmas"}}}, {"2026-01-01", {}}},
         {"Holidays for DE - 2026", "2026-12-25 - name:Christmas", "2026-01-01 - -:-"}},
        {"a member that is not a map of texts", {200, R"({"2026-12-25":{"closed":true}})"}, std::nullopt, {}},
        {"a server error", {500, "{}"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servers_->clearRequests();
        servers_->script(kHolidaysPath, c.reply);
        // Plain locals captured by reference are enough, because the completion runs before the
        // fetch returns.
        int calls = 0;
        Holidays got;
        const std::string log = logOf([&] {
            manager_->cmsFetchHolidays(2026, "DE", [&](Holidays reply) {
                ++calls;
                got = std::move(reply);
            });
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.expected);
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
        // Fails when a refused reply still logs the holidays heading.
        EXPECT_FALSE(contains(log, "Holidays for") && c.lines.empty()) << log;
        const auto requests = servers_->requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, std::string(kHolidaysPath) + "?year=2026&country=DE&data=uat");
        EXPECT_EQ(requests[0].body, "");
    }
    servers_->stop();
    // A null completion is allowed: the fetch still runs and logs its failure.
    const std::string log = logOf([&] { manager_->cmsFetchHolidays(2026, "DE", nullptr); });
    EXPECT_TRUE(contains(log, "Batch Property Fetch : No data with http://")) << log;
    EXPECT_TRUE(contains(log, ". Failed with error :- ")) << log;
}

// Waits until the server has recorded `count` requests to `path` and gives them.
std::vector<test::ScriptedServer::Request> awaitRequests(const test::ScriptedServer& server,
                                                         const std::string& path, size_t count) {
    // Polls copies of the recorded requests and has no time limit, so callers must be sure that
    // enough posts are on their way. More than `count` may come back, which is why the tests check
    // the size again.
    for (;;) {
        std::vector<test::ScriptedServer::Request> found;
        for (const auto& request : server.requests()) {
            // True when the target starts with the path, so a query after it does not matter.
            if (request.target.rfind(path, 0) == 0) found.push_back(request);
        }
        if (found.size() >= count) return found;
        std::this_thread::yield();
    }
}

TEST_F(ServiceRequestsThreadsTest, LivePositionsArePostedAtMostOnceInMoreThanFiveSeconds) {
    constexpr double kStart_ms = 1796083200000.0;
    // Installed before the client is made, because a new client takes the current clock time as
    // its last post. The first position is therefore held back as well until more than five
    // seconds have passed.
    VelnoraCpp::ManualClock clock(kStart_ms);
    pointAnalyticsHere();
    VLSettingUtils::shared()->setPostLiveLocationEnabled(true);
    EXPECT_EQ(manager_->lastPostTime(), kStart_ms / 1000.0);

    // The timestamp is the position's own and stays the same in all the posts, whatever the clock
    // says. The coordinates and the half millisecond are exact in binary, so they can be compared
    // for equality below.
    VLPosition position(std::make_shared<VLZone>(5, 6, 7),
                        std::make_shared<VLMercator>(1234567.25, -765.5, 0), 2.0, 3.0, 1796083206000.5);
    position.setVarX(0.1f);
    position.setVarY(2.5e-7f);
    position.setCovXY(-0.3f);
    struct Step {
        double at_s;
        bool sent;
    };
    // Times count from the start. At 4 s the client is 4 s old, so nothing goes out, and at 6 s
    // the first post does. At 11 s exactly 5 s have passed since then, which is not yet more than
    // five, and at 11.5 s the second goes out.
    const Step steps[] = {{4.0, false}, {6.0, true}, {10.0, false}, {11.0, false}, {11.5, true}};
    double elapsed_s = 0;
    double lastPost_s = kStart_ms / 1000.0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at_s);
        // The steps hold absolute times but the clock moves by differences: 4, 2, 4, 1 and 0.5
        // seconds.
        clock.advance(std::chrono::duration_cast<VelnoraCpp::EngineClock::duration>(
            std::chrono::duration<double>(step.at_s - elapsed_s)));
        elapsed_s = step.at_s;
        manager_->postLivePosition(position);
        if (step.sent) lastPost_s = kStart_ms / 1000.0 + step.at_s;
        // A position that is held back must leave the time unchanged. If it moved the time
        // forward, frequent callers would keep postponing the next post.
        EXPECT_DOUBLE_EQ(manager_->lastPostTime(), lastPost_s);
    }
    // The setting is the caller's to check: a caller that posts with it off gets its position posted.
    VLSettingUtils::shared()->setPostLiveLocationEnabled(false);
    clock.advance(std::chrono::seconds(10));
    manager_->postLivePosition(position);
    // Asserted, so that a position left unposted stops the test here instead of the wait below.
    ASSERT_DOUBLE_EQ(manager_->lastPostTime(), lastPost_s + 10.0);

    // Two posts from the steps, at 6 s and 11.5 s, and one made with the setting off.
    const auto requests = awaitRequests(*servers_, kLivePositionPath, 3);
    ASSERT_EQ(requests.size(), 3U);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.contentType, VLNetworkUtils::kJsonContentType);
        const auto body = nlohmann::json::parse(request.body);
        EXPECT_EQ(body.size(), 2U);
        EXPECT_EQ(body["userUID"], VLPositioningMeta::deviceId());
        const nlohmann::json& sent = body["Position"];
        // Nine members, all compared below, so an added or missing one fails here.
        EXPECT_EQ(sent.size(), 9U);
        EXPECT_EQ(sent["propertyId"], 5);
        EXPECT_EQ(sent["buildingId"], 6);
        EXPECT_EQ(sent["floorId"], 7);
        EXPECT_EQ(sent["x"].get<double>(), 1234567.25);
        EXPECT_EQ(sent["y"].get<double>(), -765.5);
        EXPECT_EQ(sent["unixTimestampMs"].get<double>(), 1796083206000.5);
        // Single precision, written as the float's own shortest text.
        EXPECT_TRUE(contains(request.body, R"("varX":0.1,)")) << request.body;
        EXPECT_TRUE(contains(request.body, R"("covXY":-0.3,)")) << request.body;
        // Read back as floats, the values must be exactly the ones set, including the very small
        // varY, whose written form is left open.
        EXPECT_EQ(sent["varX"].get<float>(), 0.1f);
        EXPECT_EQ(sent["varY"].get<float>(), 2.5e-7f);
        EXPECT_EQ(sent["covXY"].get<float>(), -0.3f);
    }
}

TEST_F(ServiceRequestsThreadsTest, PushTokensArePostedWithTheDeviceAndPackageEveryTime) {
    pointAnalyticsHere();
    // No throttle: both posts go out.
    manager_->postUserFirebaseToken("token \"1\"", "com.example.app");
    // The same token again, to show that a repeat is neither dropped nor merged.
    manager_->postUserFirebaseToken("token \"1\"", "com.example.app");
    const auto requests = awaitRequests(*servers_, kPushTokenPath, 2);
    ASSERT_EQ(requests.size(), 2U);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, kPushTokenPath);
        // Compares whole objects, so an extra member would fail too. The quotes in the token show
        // that it is escaped in the JSON and arrives unchanged.
        EXPECT_EQ(nlohmann::json::parse(request.body),
                  (nlohmann::json{{"UserUID", VLPositioningMeta::deviceId()},
                                  {"FirebaseToken", "token \"1\""},
                                  {"AppPackageName", "com.example.app"}}));
    }
}

}  // namespace
}  // namespace Velnora
