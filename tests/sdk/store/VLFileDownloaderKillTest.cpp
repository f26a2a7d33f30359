// A download killed part way, as the system kills an application, again and again at points drawn at
// random (while an archive's body is on its way, between stored files, or a moment after one, while the
// next entries unpack), leaves nothing that a later pass stores wrongly: after every kill the store opens
// with what it had committed, each stored file whole; the archives and the unpacked entries appear under
// their names only when whole; the next pass empties the extraction folder and fetches every file still
// pending.
//
// Its own test binary, and each round's server listens only once its child is forked: the child forks
// while this process runs no other thread (a thread allocating during the fork could leave the child's
// allocator locked) and before this process has started the HTTP session or the global queues, so the
// child starts its own. The child's requests wait in the bound socket's backlog until the server listens.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLFileDownloader.h"
#include "sdk/store/ZipArchiveReader.h"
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

// The file-set archive of the known files among the "|"-joined `ids`.
Bytes archiveFor(const std::string& ids) {
    std::vector<std::pair<int64_t, std::string>> asked;
    for (size_t start = 0; start <= ids.size();) {
        const size_t end = std::min(ids.find('|', start), ids.size());
        for (const auto& files : {kListedFiles, kPendingFiles}) {
            for (const auto& file : files) {
                if (file.second == ids.substr(start, end - start)) asked.push_back(file);
            }
        }
        start = end + 1;
    }
    return zipOf(entriesOf(asked));
}

std::string listedReply() {
    std::string items;
    for (const auto& [type, id] : kListedFiles) {
        items += std::string(items.empty() ? "" : ",") + R"({"mapDataId":12,"itemDataType":)" +
                 std::to_string(type) + R"(,"itemDataVersion":1,"languageCode":0,"dataId":")" + id +
                 R"(","sizeKb":1,"totalDownloadSize":1})";
    }
    return R"({"mapDataId":12,"version":1,"totalDownloadSize":1,"dataItems":[)" + items + "]}";
}

// A server for one round. Its file-set route sends each archive in small slices; when a pause is set
// (a fraction of an archive's size), it stops the first archive that gets that far into its body, says
// so, and goes on only when released (by then the child is dead and the rest goes nowhere).
class RoundServer {
  public:
    explicit RoundServer(std::optional<double> pauseAt) : pauseAt_(pauseAt) {
        http_.Post("/v4.7/api/MapData/PropertyFiles/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(listedReply(), "application/json");
        });
        http_.Get("/api/v1/storage/fileset", [this](const httplib::Request& req, httplib::Response& res) {
            auto archive = std::make_shared<Bytes>(archiveFor(req.get_param_value("id")));
            res.set_content_provider(archive->size(), "application/zip",
                                     [this, archive](size_t offset, size_t length, httplib::DataSink& sink) {
                                         const size_t slice = std::min<size_t>(length, 256);
                                         holdBefore(offset + slice, archive->size());
                                         return sink.write(
                                             reinterpret_cast<const char*>(archive->data()) + offset, slice);
                                     });
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
    }
    ~RoundServer() {
        release();
        http_.stop();
        if (listener_.joinable()) listener_.join();
    }

    int port() const { return port_; }
    void listen() {
        listener_ = std::thread([this] { http_.listen_after_bind(); });
    }
    // Waits until the route has paused: it always does, since every round's list sets the listed
    // property's two files back to pending, so every pass fetches at least one archive.
    bool waitForPause() const { return pauseSeen_.wait(std::chrono::minutes(2)); }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    // Before the body's bytes up to `end` of `size` go out.
    void holdBefore(size_t end, size_t size) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (pauseAt_ && !paused_ && static_cast<double>(end) > *pauseAt_ * static_cast<double>(size)) {
            paused_ = true;
            pauseSeen_.open();
            changed_.wait(lock, [this] { return released_; });
        }
    }

    httplib::Server http_;
    std::thread listener_;
    int port_ = -1;
    const std::optional<double> pauseAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;  // guarded by mutex_
    bool released_ = false;
    Gate pauseSeen_;
};

class DownloaderKilledDuringAPass : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        signal(SIGPIPE, SIG_IGN);  // the server writes to the killed child's sockets
        store().insertOrUpdateProperty({{kListed, dataOf(bytesOf("{}"))}, {kPending, dataOf(bytesOf("{}"))}});
        store().storePropertyFiles(kPending, listOf(kPendingFiles));
    }
    void TearDown() override {
        VLUrlManager::resetServerRootsForTesting();
        StoreFixture::TearDown();
    }

    // The stored files of `propertyId`, each checked whole: all its bytes are the file's fill.
    static std::set<std::string> storedWhole(int64_t propertyId,
                                             const std::vector<std::pair<int64_t, std::string>>& files) {
        std::set<std::string> stored;
        const std::shared_ptr<VLObjectDataMap> map = store().getPropertyData(propertyId);
        for (const auto& [type, id] : files) {
            const VLData data = entry(map, static_cast<int32_t>(type));
            if (!data) continue;
            EXPECT_EQ(*data, Bytes(kPayloadSize, static_cast<uint8_t>(type))) << id << " torn";
            stored.insert(id);
        }
        return stored;
    }

    // What a killed pass left in "MapData": every archive under its own name unpacks, and every unpacked
    // entry under its own name has the whole size of its file.
    void expectNothingTornOnDisk() const {
        const fs::path mapData = fs::path(PlatformSandbox::documentsDirectory()) / "MapData";
        if (!fs::exists(mapData)) return;
        for (const auto& item : fs::directory_iterator(mapData)) {
            const std::string name = item.path().filename().string();
            if (name == "Extracts" || name.front() == '.') continue;  // temporary names are never read
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0) {
                const VelnoraCpp::TestSupport::ScratchFolder check("velnora-kill-check");
                EXPECT_TRUE(ZipArchiveReader::unzipFile(item.path().string(), check.string())) << name;
            }
        }
        const size_t wholeEntry = payload(0).size();
        if (!fs::exists(mapData / "Extracts")) return;
        for (const auto& item : fs::directory_iterator(mapData / "Extracts")) {
            const std::string name = item.path().filename().string();
            if (name.front() == '.') continue;
            EXPECT_EQ(fs::file_size(item.path()), wholeEntry) << name << " torn";
        }
    }
};

TEST_F(DownloaderKilledDuringAPass, EveryKillLeavesCommittedFilesWholeAndTheNextPassStoresTheRest) {
    constexpr int kRounds = 12;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::set<std::string> committed;  // files of kPending stored so far; its list is never sent again
    for (int round = 0; round < kRounds; ++round) {
        // Kill points: 0 while an archive's body is on its way; 1 right after a stored file; 2 a moment
        // after one, while later entries unpack or go to the store.
        const int kind = static_cast<int>(random() % 3);
        const int reports = 1 + static_cast<int>(random() % 3);
        const double pauseAt = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        const int spins = static_cast<int>(random() % 50000);
        SCOPED_TRACE("round " + std::to_string(round) + " kind " + std::to_string(kind));

        RoundServer server(kind == 0 ? std::optional<double>(pauseAt) : std::nullopt);
        ASSERT_GT(server.port(), 0);
        pointMapDataRootsAt("http://127.0.0.1:" + std::to_string(server.port()));
        VLCoreDataController::resetForTesting();  // the child opens the store itself
        {
            KillableChild child([](const KillableChild::Report& report) {
                store().initCoreData();
                Gate done;
                VLFileDownloader::shared().downloadPropertyData(
                    kListed, [&report](float) { report(); }, [&done] { done.open(); });
                done.wait();
            });
            ASSERT_TRUE(child.started());
            server.listen();
            if (kind == 0) {
                EXPECT_TRUE(server.waitForPause());
            } else {
                child.waitForReports(reports);
                for (int i = 0; i < spins * (kind - 1); ++i) std::this_thread::yield();
            }
            child.kill();
        }
        server.release();

        reopen();
        ASSERT_TRUE(store().isOpen());
        storedWhole(kListed, kListedFiles);
        const std::set<std::string> now = storedWhole(kPending, kPendingFiles);
        for (const std::string& id : committed) EXPECT_TRUE(now.contains(id)) << id << " lost";
        committed = now;
        expectNothingTornOnDisk();
    }

    // What a pass killed after writing an archive, or while writing one, leaves beside the ones above;
    // the next pass removes every archive and leaves other files alone.
    const fs::path mapData = fs::path(PlatformSandbox::documentsDirectory()) / "MapData";
    fs::create_directories(mapData);
    for (const char* name : {"13-0_1796083200.25.zip", ".13-0_1796083200.25.zip.Ab12Cd", "notes.txt"})
        std::ofstream(mapData / name) << "PK";

    // A pass to the end in this process: the threads start only now, after the last fork.
    RoundServer server(std::nullopt);
    pointMapDataRootsAt("http://127.0.0.1:" + std::to_string(server.port()));
    server.listen();
    Gate done;
    VLFileDownloader::shared().downloadPropertyData(kListed, nullptr, [&done] { done.open(); });
    ASSERT_TRUE(done.wait());
    EXPECT_TRUE(store().getDataFilesToDownload().empty());
    EXPECT_EQ(storedWhole(kListed, kListedFiles).size(), kListedFiles.size());
    EXPECT_EQ(storedWhole(kPending, kPendingFiles).size(), kPendingFiles.size());
    EXPECT_TRUE(fs::is_empty(mapData / "Extracts"));
    std::set<std::string> left;
    for (const auto& item : fs::directory_iterator(mapData)) left.insert(item.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Extracts", "notes.txt"}));
}

}  // namespace
}  // namespace Velnora::StoreTest
