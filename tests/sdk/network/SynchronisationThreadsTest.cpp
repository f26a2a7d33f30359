/*
 * Runs the blocking property and category sync of VLNetworkManager against fake servers and checks
 * what each run leaves behind: its return value, the statuses it sent, the requests received, the
 * stored content and the backup file. The fixture records statuses through a handler, and a test
 * drains them after a run, so that one test can judge several runs in turn. Tests script the
 * replies by setting fields of FakeServers before they start the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/VLPropertyList.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/NetworkTestSupport.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::countOf;

using test::FakeServers;

// The runs talk to FakeServers made in each test.
class SynchronisationThreadsTest : public test::ScriptedRoadTest {
  protected:
    // The lock lets statuses arrive on a thread other than the one that reads them. The handler
    // keeps a pointer to the fixture, so a run has to be over before its test ends.
    void SetUp() override {
        ScriptedRoadTest::SetUp();
        VLNetworkManager::setStatusMessageHandler([this](int64_t type) {
            std::lock_guard<std::mutex> lock(statusMutex_);
            statuses_.push_back(type);
        });
    }
    // Hands out the list and leaves an empty one in a single locked step, so each call gives the
    // statuses sent since the last. With two runs in a test it has to be called between them, or
    // the second comparison sees both runs.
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

    // Held wherever statuses_ is touched: in the handler and in takeStatuses().
    std::mutex statusMutex_;
    std::vector<int64_t> statuses_;
};

// What a run that returns true sends, in order. A run served from the backup sends the same five,
// so tests need other evidence to tell the two apart. Failed runs below stop early, at {1, 2} or
// {1, 3}.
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
    // Property 1 is saved with its latest identifier, 3 with an outdated one and 2 not at all, so
    // 2 and 3 are downloaded and 1 is skipped.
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
    // An assertion that stops the test, because the next line reads list[0].
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(nlohmann::json::parse(list[0].body).size(), 7U);
    EXPECT_EQ(servers.requests("/sync").size(), 3U);
    std::vector<std::string> batch;
    for (const auto& request : servers.requests("cms/properties")) batch.push_back(request.query);
    // Sorted so that the comparison does not depend on the order in which the requests arrived.
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<std::string>{"properties=2;", "properties=3;"}));
    // Property 1 needs no download, yet its category tree is requested too: three trees against
    // two batch requests.
    EXPECT_EQ(servers.categoryTreeRequests(), 3U);
    EXPECT_EQ(countOf(log, "Need  not download."), 1U);
    EXPECT_EQ(countOf(log, "Need  to download."), 2U);
    // A property with nothing saved is logged with an empty pair of quotes.
    EXPECT_NE(log.find("Property 2:- Sync Status | Saved : '' | Latest 's-2' | Need  to download."),
              std::string::npos);

    // Stored: the content of the listed properties and each entry of the list, decodable on its own.
    const auto calls = content_->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "load 1 2 3"), calls.end());
    for (const int64_t id : {1, 2, 3})
        EXPECT_NE(std::find(calls.begin(), calls.end(), "extract " + std::to_string(id)), calls.end());
    // One run adds one entry to the store, a map keyed by property identifier; both sizes must
    // hold before at(1) is read.
    ASSERT_EQ(store_->stored.size(), 1U);
    ASSERT_EQ(store_->stored[0].size(), 3U);
    EXPECT_TRUE(JsonDecoder::decode<PropertyInfoResponse>(store_->stored[0].at(1)).ok());
    // The global fetch answers twice (at once, then with the reply), and each answer is announced.
    test::underWatchdog("the global categories notifications", [&] {
        // This wait has to come before the requests are counted: the second notification follows
        // the server's reply, so by then the global request has been logged.
        notifications_->waitFor(static_cast<int64_t>(VLCoreNotificationType::categoriesGlobalUpdated), 2);
    });
    const auto global = servers.requests("/cms/categories/");
    ASSERT_EQ(global.size(), 1U);
    EXPECT_EQ(global[0].query, "properties=1,2,3,;");

    // Second run without the server: the backup stands in, and the tile key is written again from it.
    servers.stop();
    // Without this removal the value from the first run would satisfy the check below, even if the
    // replay wrote nothing.
    UserDefaults::standard().removeObjectForKey(VLNetworkManager::kBaseMapTilesKey);
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), kFullRun);
    EXPECT_EQ(baseMapTiles(), "tiles-7");
    EXPECT_EQ(store_->stored.size(), 2U);
}

TEST_F(SynchronisationThreadsTest, OnlyPropertiesWithANewNamedVersionAreDownloadedAgain) {
    // A property is selected when its latest identifier is present, not empty and different from
    // the saved one. Case 2 ("a" to "b") qualifies; case 5 differs as well, but its latest is
    // empty, so it does not.
    struct Case {
        int64_t propertyId;
        std::optional<std::string> saved;
        std::optional<std::string> latest;  // nothing: the reply has no "syncId"
        bool selected;
    };
    const Case cases[] = {
        {1, "a", "a", false},         {2, "a", "b", true},
        {3, std::nullopt, "c", true}, {4, "", "d", true},
        {5, "a", "", false},          {6, "a", std::nullopt, false},
        {7, std::nullopt, "", false}, {8, std::nullopt, std::nullopt, false},
    };
    FakeServers servers;
    std::string map;
    // Drops the preset identifiers, so that a case without a latest one really has no entry.
    servers.latestSyncIds.clear();
    for (const Case& c : cases) {
        const std::string id = std::to_string(c.propertyId);
        map += (map.empty() ? "" : ",") + ("\"" + id + "\":{\"propertyId\":" + id + "}");
        // A case without a saved value gets no row at all, unlike case 4, whose row holds an empty
        // string.
        if (c.saved) content_->stored.push_back({static_cast<int32_t>(c.propertyId), c.saved});
        if (c.latest) servers.latestSyncIds[id] = *c.latest;
    }
    servers.propertyList = "{\"propertyMap\":{" + map + "}}";
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());

    std::set<std::string> batch;
    for (const auto& request : servers.requests("cms/properties")) batch.insert(request.query);
    std::set<std::string> expected;
    for (const Case& c : cases) {
        if (c.selected) expected.insert("properties=" + std::to_string(c.propertyId) + ";");
    }
    EXPECT_EQ(batch, expected);
    // All eight properties are checked, including those with nothing saved.
    EXPECT_EQ(servers.requests("/sync").size(), std::size(cases));
}

TEST_F(SynchronisationThreadsTest, AListWithoutPropertiesEndsAtStatusThreeAndClearsTheTileKey) {
    FakeServers servers;
    // An old value is planted first, so that its absence afterwards shows the run removed it.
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
    // Discards the first run's five statuses; that run is here to create the backup.
    takeStatuses();
    // The server still answers, but with text where the identifier should be a number, so decoding
    // fails rather than the connection.
    servers.propertyList = R"({"propertyMap":{"1":{"propertyId":"one"}}})";
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), kFullRun);
    ASSERT_EQ(store_->stored.size(), 2U);
    EXPECT_EQ(store_->stored[1].size(), 3U);  // the backup's three properties
}

TEST_F(SynchronisationThreadsTest, UnreachableNetworkSkipsTheSyncCheckButStillRuns) {
    FakeServers servers;
    // The probe reports no reachability while the servers keep running, so the empty request lists
    // below show that the run skipped those requests, not that they failed.
    Reachability::shared().setProbe([] { return std::optional<uint32_t>(0); });
    EXPECT_TRUE(VLNetworkManager::shared()->getPropertyAndCategorySync());
    EXPECT_EQ(takeStatuses(), kFullRun);
    EXPECT_TRUE(servers.requests("/sync").empty());
    EXPECT_TRUE(servers.requests("cms/properties").empty());
    EXPECT_EQ(servers.categoryTreeRequests(), 3U);
}

TEST_F(SynchronisationThreadsTest, OnTheMainThreadTheRunRefusesAtOnce) {
    FakeServers servers;
    // Starts as true, so that the false checked below can come only from the call.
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
    // Three runs of five statuses. The loop then maps each position onto one run: index 7 must
    // hold kFullRun[2], which is 5. Two overlapping runs could begin 1, 1 and would fail at index
    // 1.
    ASSERT_EQ(statuses.size(), 15U);
    for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i], kFullRun[i % 5]) << i;
    EXPECT_FALSE(VLNetworkManager::shared()->isSynchronising());
}

}  // namespace
}  // namespace Velnora
