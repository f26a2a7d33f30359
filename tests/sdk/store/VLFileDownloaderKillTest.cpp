// A download killed part way, as the system kills an application, leaves nothing that a later pass
// stores wrongly: the archives and the unpacked entries appear under their names only when whole, the
// extraction folder is emptied when the next pass starts, and every file still pending is fetched again.
//
// Its own test binary, and the server listens only once the child is forked: the child forks while this
// process runs no other thread (a thread allocating during the fork could leave the child's allocator
// locked) and before it has started the HTTP session or the global queues, so the child starts its own.
// The child's requests wait in the bound socket's backlog until the server listens.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/KillableChild.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora::StoreTest {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::KillableChild;

constexpr int64_t kListed = 12;   // its file list comes from the server
constexpr int64_t kPending = 13;  // its files are pending in the store already
constexpr size_t kPayloadSize = 1 << 20;

// File `id`'s payload: stored (level 0) gzip of bytes all equal to `fill`, so a torn copy shows.
Bytes payload(uint8_t fill) { return gzip(Bytes(kPayloadSize, fill), 0); }

const std::vector<std::pair<int64_t, std::string>> kListedFiles = {{600, "a1"}, {700, "a2"}};
const std::vector<std::pair<int64_t, std::string>> kPendingFiles = {
    {200, "d0"}, {400, "d1"}, {500, "d2"}, {600, "d3"}, {700, "d4"}, {1050, "d5"}, {1100, "d6"}};

VLMapDataResponse listOf(const std::vector<std::pair<int64_t, std::string>>& files) {
    VLMapDataResponse list;
    for (const auto& [type, id] : files) list.dataItems.push_back({0, type, 1, 0, id, 1, 1});
    return list;
}

std::vector<std::pair<std::string, Bytes>> entriesOf(
    const std::vector<std::pair<int64_t, std::string>>& files) {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const auto& [type, id] : files)
        entries.emplace_back(id + ".pb", payload(static_cast<uint8_t>(type)));
    return entries;
}

class DownloaderKilledDuringAPass : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        signal(SIGPIPE, SIG_IGN);  // the server writes to the killed child's sockets
        store().insertOrUpdateProperty({{kListed, dataOf(bytesOf("{}"))}, {kPending, dataOf(bytesOf("{}"))}});
        store().storePropertyFiles(kPending, listOf(kPendingFiles));

        httplib::Server& http = http_;
        http.Post("/v4.7/api/MapData/PropertyFiles/", [](const httplib::Request&, httplib::Response& res) {
            std::string items;
            for (const auto& [type, id] : kListedFiles) {
                items += std::string(items.empty() ? "" : ",") + R"({"mapDataId":12,"itemDataType":)" +
                         std::to_string(type) + R"(,"itemDataVersion":1,"languageCode":0,"dataId":")" + id +
                         R"(","sizeKb":1,"totalDownloadSize":1})";
            }
            res.set_content(
                R"({"mapDataId":12,"version":1,"totalDownloadSize":1,"dataItems":[)" + items + "]}",
                "application/json");
        });
        // Any set of known files, since a pass asks only for those still pending.
        http.Get("/api/v1/storage/fileset", [](const httplib::Request& req, httplib::Response& res) {
            std::vector<std::pair<int64_t, std::string>> asked;
            const std::string ids = req.get_param_value("id");
            for (size_t start = 0; start <= ids.size();) {
                const size_t end = std::min(ids.find('|', start), ids.size());
                for (const auto& files : {kListedFiles, kPendingFiles}) {
                    for (const auto& file : files) {
                        if (file.second == ids.substr(start, end - start)) asked.push_back(file);
                    }
                }
                start = end + 1;
            }
            const Bytes archive = zipOf(entriesOf(asked));
            res.set_content(std::string(archive.begin(), archive.end()), "application/zip");
        });
        const int port = http_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        pointMapDataRootsAt("http://127.0.0.1:" + std::to_string(port));
    }
    void TearDown() override {
        http_.stop();
        if (listener_.joinable()) listener_.join();
        VLUrlManager::resetServerRootsForTesting();
        StoreFixture::TearDown();
    }

    // Every stored file of `propertyId` is whole: all its bytes are the file's fill.
    static void expectWhole(int64_t propertyId, const std::vector<std::pair<int64_t, std::string>>& files,
                            bool allPresent) {
        const std::shared_ptr<VLObjectDataMap> map = store().getPropertyData(propertyId);
        for (const auto& [type, id] : files) {
            const VLData data = entry(map, static_cast<int32_t>(type));
            if (!data) {
                EXPECT_FALSE(allPresent) << id << " missing";
                continue;
            }
            EXPECT_EQ(*data, Bytes(kPayloadSize, static_cast<uint8_t>(type))) << id << " torn";
        }
    }

    // Starts serving on the bound port.
    void listen() {
        listener_ = std::thread([this] { http_.listen_after_bind(); });
    }

    httplib::Server http_;
    std::thread listener_;
};

TEST_F(DownloaderKilledDuringAPass, TheNextPassStoresEveryFileWhole) {
    VLCoreDataController::resetForTesting();  // the child opens the store itself
    KillableChild child([](const KillableChild::Report& report) {
        store().initCoreData();
        Gate done;
        VLFileDownloader::shared().downloadPropertyData(
            kListed, [&report](float) { report(); }, [&done] { done.open(); });
        done.wait();
    });
    ASSERT_TRUE(child.started());
    listen();
    child.waitForReports(1);  // the first file is stored; the others are on their way
    child.kill();

    reopen();
    expectWhole(kListed, kListedFiles, false);
    expectWhole(kPending, kPendingFiles, false);

    Gate done;
    VLFileDownloader::shared().downloadPropertyData(kListed, nullptr, [&done] { done.open(); });
    ASSERT_TRUE(done.wait());
    EXPECT_TRUE(store().getDataFilesToDownload().empty());
    expectWhole(kListed, kListedFiles, true);
    expectWhole(kPending, kPendingFiles, true);
    EXPECT_TRUE(fs::is_empty(fs::path(PlatformSandbox::documentsDirectory()) / "MapData" / "Extracts"));
}

}  // namespace
}  // namespace Velnora::StoreTest
