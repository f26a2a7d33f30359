/*
 * Drives one property-list synchronisation at a time against a scripted server and checks which
 * list ends up in use. A run posts to the list path. A 200 answer that decodes supplies the list,
 * its tile key and a new backup, and otherwise the backup written beforehand supplies the list and
 * the tile key. The tests judge a run by four traces: the result, the captured log, the last list
 * put in the store and the backup file on disk. The backup therefore has to be in place before the
 * run starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/VLPropertyList.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/NetworkTestSupport.h"
#include "tests/sdk/network/ScriptedServer.h"

namespace Velnora {
namespace {

constexpr char kListPath[] = "/v4.7/api/MapData/PropertyList/";
constexpr char kBackupList[] =
    R"({"baseMapTiles":{"filerId":"backup-tiles"},"propertyMap":{"9":{"propertyId":9}}})";

// The start sequence matters: the base set-up comes first, then a server with an empty script, so
// a test can script or stop server_ straight away.
class PropertyListReplyThreadsTest : public test::ScriptedRoadTest {
  protected:
    void SetUp() override {
        ScriptedRoadTest::SetUp();
        startServer({});
    }
    std::filesystem::path backupPath() const { return documents() / "PropertyProto" / "Backup.zip"; }
    // Gives nullopt when the file cannot be opened, so a missing backup differs from an empty one.
    // The stream is binary, so the bytes compare exactly with the text that was saved.
    std::optional<std::string> backup() const {
        std::ifstream in(backupPath(), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Goes through saveData of whichever client is shared at that moment, so a test that swaps in
    // a client of its own has to write the backup first. A failed ASSERT_TRUE leaves this helper
    // but not the calling test.
    void writeBackup(const std::string& text) {
        ASSERT_TRUE(VLNetworkManager::shared()->saveData(std::vector<uint8_t>(text.begin(), text.end())));
    }
    static std::optional<std::string> tilesKey() {
        return UserDefaults::standard().stringForKey(VLNetworkManager::kBaseMapTilesKey);
    }
    // One synchronisation run under the watchdog; its log and result.
    std::pair<bool, std::string> run() {
        // The lambda writes result on the watchdog's thread. That is sound because underWatchdog
        // joins the thread before it returns, and the value is read after that.
        bool result = false;
        testing::internal::CaptureStdout();
        test::underWatchdog("getPropertyAndCategorySync",
                            [&] { result = VLNetworkManager::shared()->getPropertyAndCategorySync(); });
        return {result, testing::internal::GetCapturedStdout()};
    }
    // Reads the property ids of the newest stored list under the store's mutex; an empty result
    // means nothing was stored.
    std::vector<int64_t> storedProperties() {
        std::lock_guard<std::mutex> lock(store_->mutex);
        std::vector<int64_t> ids;
        if (store_->stored.empty()) return ids;
        for (const auto& entry : store_->stored.back()) ids.push_back(entry.first);
        return ids;
    }
};

TEST_F(PropertyListReplyThreadsTest, OnlyAListFromASuccessfulAnswerPublishesItsTilesAndReplacesTheBackup) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool serverUp;
        // What follows: the tile key, the property stored from the run, and whether the backup was replaced.
        std::optional<std::string> key;
        const char* keyLine;
        int64_t storedProperty;
        bool backupReplaced;
    };
    // The property id tells the source of the list: 1 comes from the server and 9 from
    // kBackupList. A list without tiles leaves the key unset, not at "earlier", while the log line
    // shows -111.
    const Case cases[] = {
        {"a list with tiles", 200,
         R"({"licenceId":"client-secret","baseMapTiles":{"filerId":"t-1"},"propertyMap":{"1":{"propertyId":1}}})",
         true, "t-1", "KEY_PROPERTYLIST_BASEMAPTILES_FILERID - t-1", 1, true},
        {"a list without tiles", 200, R"({"propertyMap":{"1":{"propertyId":1}}})", true, std::nullopt,
         "KEY_PROPERTYLIST_BASEMAPTILES_FILERID - -111", 1, true},
        {"a 500 answer with a JSON error object", 500, R"({"error":"internal"})", true, "backup-tiles",
         nullptr, 9, false},
        {"a 404 answer with an empty object", 404, "{}", true, "backup-tiles", nullptr, 9, false},
        {"a reply that does not decode", 200, R"({"propertyMap":{"a1":{}}})", true, "backup-tiles", nullptr,
         9, false},
        {"no server", 200, "", false, "backup-tiles", nullptr, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startServer({});
        writeBackup(kBackupList);
        // The value "earlier" matches no expected key, so each case proves that the run itself
        // changed or removed the key.
        UserDefaults::standard().set(VLNetworkManager::kBaseMapTilesKey,
                                     UserDefaults::Value(std::string("earlier")));
        server_->script(kListPath, {c.status, c.body});
        if (!c.serverUp) server_->stop();

        const auto [result, log] = run();
        EXPECT_TRUE(result);
        EXPECT_EQ(tilesKey(), c.key);
        if (c.keyLine) {
            EXPECT_NE(log.find(c.keyLine), std::string::npos);
            EXPECT_NE(log.find("Saved proto data."), std::string::npos);
        } else {
            EXPECT_EQ(log.find("KEY_PROPERTYLIST_BASEMAPTILES_FILERID - "), std::string::npos);
            // This text is the common tail of the "Saved" and "Unable to save" lines, so its
            // absence shows that neither outcome of a save was logged.
            EXPECT_EQ(log.find("proto data."), std::string::npos);
        }
        EXPECT_EQ(storedProperties(), std::vector<int64_t>{c.storedProperty});
        if (c.backupReplaced) {
            EXPECT_NE(backup(), kBackupList);
            EXPECT_NE(backup()->find("\"1\""), std::string::npos);
            EXPECT_EQ(backup()->find("licenceId"),
                      std::string::npos);  // the client key stays out of the file
        } else {
            // Falling back reads the backup and must leave its bytes as they were.
            EXPECT_EQ(backup(), kBackupList);
        }
        if (c.serverUp) {
            const auto requests = server_->requests();
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests[0].method, "POST");
            EXPECT_EQ(requests[0].target, kListPath);
        }
    }
}

TEST_F(PropertyListReplyThreadsTest, WithoutAListABackupThatDoesNotDecodeEndsTheRunAtStatusTwo) {
    // Valid JSON, but propertyId is a string where a number is expected, so the failure lies in
    // decoding the list. With the server stopped there is no other source.
    writeBackup("{\"propertyMap\":{\"9\":{\"propertyId\":\"nine\"}}}");
    std::vector<int64_t> statuses;
    VLNetworkManager::setStatusMessageHandler([&](int64_t type) { statuses.push_back(type); });
    server_->stop();
    const auto [result, log] = run();
    // The handler captures a local vector by reference, so it is removed before that vector goes
    // out of scope.
    VLNetworkManager::setStatusMessageHandler(nullptr);
    EXPECT_FALSE(result);
    EXPECT_EQ(statuses, (std::vector<int64_t>{1, 2}));
    EXPECT_NE(log.find("Error: decode backup data to json format failed."), std::string::npos);
    EXPECT_TRUE(storedProperties().empty());
}

// A client whose backup can never be written: it records what it was asked to save.
class UnsavingClient : public VLNetworkManager {
  public:
    // Returns false without touching the disk and keeps the bytes as text. The mutex covers a call
    // from another thread than the test's.
    bool saveData(const std::vector<uint8_t>& compressedData) override {
        std::lock_guard<std::mutex> lock(mutex);
        saved.emplace_back(compressedData.begin(), compressedData.end());
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> saved;
};

TEST_F(PropertyListReplyThreadsTest, AListWhoseBackupCannotBeWrittenIsStillTheOneUsed) {
    // Has to precede the swap below: UnsavingClient would answer false and the helper's assertion
    // would fail.
    writeBackup(kBackupList);
    auto client = std::make_shared<UnsavingClient>();
    VLNetworkManager::setSharedForTesting(client);
    server_->script(kListPath, {200, R"({"propertyMap":{"1":{"propertyId":1}}})"});

    const auto [result, log] = run();
    EXPECT_TRUE(result);
    EXPECT_NE(log.find("Unable to save proto data."), std::string::npos);
    // The failed save costs the run nothing: property 1 from the server is stored, not 9 from the
    // backup that is still on disk.
    EXPECT_EQ(storedProperties(), std::vector<int64_t>{1});
    EXPECT_EQ(backup(), kBackupList);
    // The replaced operation got the re-encoded list, which reads back as the same list.
    std::lock_guard<std::mutex> lock(client->mutex);
    ASSERT_EQ(client->saved.size(), 1U);
    const auto reread = JsonDecoder::decode<VLPropertyList>(client->saved[0]);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread.value().propertyMap->count(1), 1U);
}

}  // namespace
}  // namespace Velnora
