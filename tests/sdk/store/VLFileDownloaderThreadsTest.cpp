// The map-data downloader against a loopback server that plays both the positioning-data server (file
// lists) and the file-storage service (zip archives of file sets), with the store in a scratch sandbox.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/UserDefaults.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/VenueBuilder.h"

// After the venue headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora::StoreTest {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::ScopedMapData;
using VelnoraCpp::TestSupport::VenueBuilder;

constexpr int64_t kProperty = 12;
constexpr int64_t kBuilding = 34;
constexpr int64_t kOtherProperty = 13;  // no venue description: no building lists

// The gzip payload the server sends for file `id`, whose stored content is "content of <id>".
Bytes payloadOf(const std::string& id) { return gzip(bytesOf("content of " + id)); }

// What the loopback server answers and what it saw; every member is guarded by `mutex`.
struct Servers {
    std::mutex mutex;
    std::string propertyReply = propertyFileList({{600, "a1"}, {700, "b2"}});
    std::string buildingReply = R"({"buildingDataItems":[{"buildingId":34,"version":9,"totalSizeKb":1,)"
                                R"("dataItems":[{"itemDataType":1700,"filerId":"c3","sizeKb":1}]}]})";
    // The archive answered for a file-set "id" parameter; any other gets 404.
    std::map<std::string, Bytes> archives;
    std::vector<std::string> buildingBodies;
    std::vector<std::string> fileSetTargets;  // the raw request targets
    Gate* holdPropertyList = nullptr;         // when set, the property list waits for it
    // File-set requests being answered now, the most seen at once, and how many must be in flight before
    // any is answered (0: answer at once). `arrived` is notified at each arrival.
    int inFlight = 0;
    int mostInFlight = 0;
    int holdUntilInFlight = 0;
    std::condition_variable arrived;
};

class FileDownloader : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        VLNetworkStatus::shared().resetForTesting();
        VenueBuilder venue(kProperty);
        venue.boundary(rect(0.0, 0.0, 300.0, 300.0));
        venue.building(kBuilding).outline(rect(0.0, 0.0, 50.0, 50.0)).version(2).floor(1);
        venue.building(35).outline(rect(100.0, 0.0, 150.0, 50.0)).version(-1).floor(1);
        ASSERT_NE(installVenueDescription(venue), nullptr);
        store().insertOrUpdateProperty({{kProperty, dataOf(bytesOf("{}"))}});

        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyFiles/",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      Gate* hold = nullptr;
                      {
                          std::lock_guard<std::mutex> lock(servers_.mutex);
                          hold = servers_.holdPropertyList;
                      }
                      if (hold != nullptr) hold->wait();
                      std::lock_guard<std::mutex> lock(servers_.mutex);
                      const nlohmann::json asked = nlohmann::json::parse(req.body, nullptr, false);
                      const bool other = asked.is_object() && asked.value("mapDataId", 0) == kOtherProperty;
                      res.set_content(other ? propertyFileList({{600, "e1"}}) : servers_.propertyReply,
                                      "application/json");
                  });
        http.Post("/v4.7/api/MapData/BuildingListFiles/",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      std::lock_guard<std::mutex> lock(servers_.mutex);
                      servers_.buildingBodies.push_back(req.body);
                      res.set_content(servers_.buildingReply, "application/json");
                  });
        http.Get("/api/v1/storage/fileset", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(servers_.mutex);
            servers_.fileSetTargets.push_back(req.target);
            servers_.mostInFlight = std::max(servers_.mostInFlight, ++servers_.inFlight);
            // Held requests wait for one another until the count is reached once, then every request is
            // answered at once; a client that never reaches it lets them go at the time-out.
            if (servers_.inFlight >= servers_.holdUntilInFlight) servers_.holdUntilInFlight = 0;
            servers_.arrived.notify_all();
            servers_.arrived.wait_for(lock, VelnoraCpp::TestSupport::kLongWait,
                                      [this] { return servers_.inFlight >= servers_.holdUntilInFlight; });
            --servers_.inFlight;
            const auto found = servers_.archives.find(req.get_param_value("id"));
            if (req.get_param_value("key") != VLFileDownloader::downloadKey() ||
                found == servers_.archives.end()) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(found->second.begin(), found->second.end()), "application/zip");
        });
        server_.start();
        pointMapDataRootsAt(server_.url(""));
    }
    void TearDown() override {
        server_.stop();
        VLUrlManager::resetServerRootsForTesting();
        VLNetworkStatus::shared().resetForTesting();
        StoreFixture::TearDown();
    }

    // What the server saw, read under its lock.
    std::vector<std::string> fileSetTargets() {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        return servers_.fileSetTargets;
    }
    std::vector<std::string> buildingBodies() {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        return servers_.buildingBodies;
    }

    void serve(const std::string& ids, Bytes archive) {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        servers_.archives[ids] = std::move(archive);
    }
    // The usual archives: the property's two files, the building's one.
    void serveAll() {
        serve("a1|b2", zipOf({{"a1.pb", payloadOf("a1")}, {"b2.bin", payloadOf("b2")}}));
        serve("c3", zipOf({{"c3.pb", payloadOf("c3")}}));
    }

    // Runs one download of kProperty to its end; returns the progress reports it made.
    std::vector<float> download() {
        auto reports = std::make_shared<std::vector<float>>();
        auto completions = std::make_shared<std::atomic<int>>(0);
        Gate done;
        VLFileDownloader::shared().downloadPropertyData(
            kProperty, [reports](float fraction) { reports->push_back(fraction); },
            [completions, &done] {
                if (++*completions == 1) done.open();
            });
        EXPECT_TRUE(done.wait());
        EXPECT_EQ(completions->load(), 1);
        return *reports;
    }

    std::optional<int64_t> registry() const {
        return VLNetworkStatus::shared().getProgress(kProperty, VLRequestType::propertyData);
    }
    static std::string stored(const std::shared_ptr<VLObjectDataMap>& map, int32_t code) {
        const VLData data = entry(map, code);
        return data ? std::string(data->begin(), data->end()) : "<none>";
    }
    static size_t pendingCount() { return store().getDataFilesToDownload().size(); }
    fs::path mapData() const { return fs::path(PlatformSandbox::documentsDirectory()) / "MapData"; }
    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedMapData mapData_;
    test::LoopbackServer server_;
    Servers servers_;
};

TEST_F(FileDownloader, ListsFilesOfThePropertyAndItsVersionedBuildingsAndStoresEveryArchive) {
    serveAll();
    // The caller records its own stages in the same registry entry first; that entry does not count as
    // a download already running.
    VLNetworkStatus::shared().updateProgress(kProperty, 50, VLRequestType::propertyData);
    const std::vector<float> reports = download();

    EXPECT_EQ(stored(store().getPropertyData(kProperty), 600), "content of a1");
    EXPECT_EQ(stored(store().getPropertyData(kProperty), 700), "content of b2");
    EXPECT_EQ(stored(store().getBuildingData(kBuilding), 1700), "content of c3");
    EXPECT_EQ(pendingCount(), 0u);
    EXPECT_TRUE(store().isPropertyDownloadedInternal(kProperty));

    // Building 35 has no data version: the file-list request names building 34 alone.
    ASSERT_EQ(buildingBodies().size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(buildingBodies()[0]);
    ASSERT_EQ(body.at("Buildings").size(), 1u);
    EXPECT_EQ(body.at("Buildings")[0].dump().find("35"), std::string::npos);

    // One request per group, the identifiers joined by an encoded "|".
    std::vector<std::string> targets = fileSetTargets();
    ASSERT_EQ(targets.size(), 2u);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets[0], "/api/v1/storage/fileset?key=100&id=a1%7Cb2");
    EXPECT_EQ(targets[1], "/api/v1/storage/fileset?key=100&id=c3");

    // A report after each of the three files and one at the end, rising to 1.
    EXPECT_EQ(reports, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f, 1.0f}));
    EXPECT_EQ(registry(), 75);
    EXPECT_EQ(namesIn(mapData()), std::vector<std::string>{"Extracts"});  // archives removed
    EXPECT_TRUE(namesIn(mapData() / "Extracts").empty());
}

TEST_F(FileDownloader, TheClientKeyTravelsInTheFileListRequestsButNeverIntoTheLog) {
    constexpr char kKey[] = "client-key-5e1f";
    auto sources = std::make_shared<test::FixedRequestSources>();
    sources->licence = kKey;
    const auto before = VLNetworkRequestSources::installed();
    VLNetworkRequestSources::install(sources);
    serveAll();
    testing::internal::CaptureStdout();
    download();
    const std::string log = testing::internal::GetCapturedStdout();
    VLNetworkRequestSources::install(before);

    ASSERT_EQ(buildingBodies().size(), 1u);
    EXPECT_NE(buildingBodies()[0].find(kKey), std::string::npos);
    EXPECT_NE(log.find("with parameters"), std::string::npos);
    EXPECT_EQ(log.find(kKey), std::string::npos) << log;
}

TEST_F(FileDownloader, ASecondCallWhileThePropertyDownloadsCompletesAtOnceWithoutProgress) {
    serveAll();
    Gate release;
    {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        servers_.holdPropertyList = &release;
    }
    Gate firstDone;
    VLFileDownloader::shared().downloadPropertyData(kProperty, nullptr, [&firstDone] { firstDone.open(); });

    bool secondProgressed = false;
    bool secondCompleted = false;
    VLFileDownloader::shared().downloadPropertyData(
        kProperty, [&secondProgressed](float) { secondProgressed = true; },
        [&secondCompleted] { secondCompleted = true; });
    EXPECT_TRUE(secondCompleted);  // on the caller's thread, before returning
    EXPECT_FALSE(firstDone.isOpen());

    release.open();
    ASSERT_TRUE(firstDone.wait());
    EXPECT_FALSE(secondProgressed);
    EXPECT_EQ(pendingCount(), 0u);

    // Once finished, the property downloads again: the lists set every file back to pending.
    EXPECT_EQ(download().back(), 1.0f);
    EXPECT_EQ(fileSetTargets().size(), 4u);
}

TEST_F(FileDownloader, FailedListsStillRunThePassAndNothingPendingReportsOneWithoutTouchingFolders) {
    {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        servers_.propertyReply = R"({"mapDataId":12,"version":3,"dataItems":[]})";  // no totalDownloadSize
        servers_.buildingReply = R"({"buildingDataItems":[{"buildingId":"34"}]})";
    }
    EXPECT_EQ(download(), std::vector<float>{1.0f});
    EXPECT_EQ(registry(), 75);
    EXPECT_FALSE(fs::exists(mapData()));
    EXPECT_TRUE(fileSetTargets().empty());
}

TEST_F(FileDownloader, AFailedGroupStaysPendingAndIsFetchedByTheNextPass) {
    serve("c3", zipOf({{"c3.pb", payloadOf("c3")}}));  // the property's group gets 404
    UserDefaults::standard().set(VLFileDownloader::kDownloadKeySetting, std::string("731"));
    testing::internal::CaptureStdout();
    const std::vector<float> reports = download();
    const std::string log = testing::internal::GetCapturedStdout();
    UserDefaults::standard().removeObjectForKey(VLFileDownloader::kDownloadKeySetting);
    // The download key travels in the file-set addresses but never into the log.
    EXPECT_EQ(fileSetTargets().size(), 2u);
    for (const std::string& target : fileSetTargets()) EXPECT_NE(target.find("key=731&"), std::string::npos);
    EXPECT_NE(log.find("Processing: "), std::string::npos);
    // As a number of its own: the archives' time stamps and the folders' process ids may hold the digits.
    EXPECT_FALSE(std::regex_search(log, std::regex("(^|[^0-9])731([^0-9]|$)"))) << log;
    ASSERT_FALSE(reports.empty());
    EXPECT_LT(reports.back(), 1.0f);
    EXPECT_FLOAT_EQ(reports.back(), 1.0f / 3);
    EXPECT_EQ(registry(), 58);  // 50 + 8.33, cut toward zero
    EXPECT_EQ(pendingCount(), 2u);

    serveAll();
    EXPECT_EQ(download().back(), 1.0f);
    EXPECT_EQ(pendingCount(), 0u);
    EXPECT_EQ(stored(store().getPropertyData(kProperty), 600), "content of a1");
}

// Archives from the file-storage service that must not store the files they name, each with what it
// leaves behind in the "MapData" folder.
struct BadArchive {
    const char* what;
    Bytes archive;
    std::vector<std::string> leftInExtracts;
    bool archiveStays;
};

TEST_F(FileDownloader, ArchivesThatDoNotHoldTheGroupsFilesLeaveThemPending) {
    const std::vector<BadArchive> cases = {
        {"not a zip archive", bytesOf("<html>maintenance</html>"), {}, true},
        // A success without a body is no archive: nothing is written.
        {"an empty body", Bytes{}, {}, false},
        {"entries of other names",
         zipOf({{"c4.pb", payloadOf("c4")}, {"a1x.pb", payloadOf("a1")}}),
         {"a1x.pb", "c4.pb"},
         false},
        // One entry that would leave the extraction folder refuses the whole archive, its good entry too.
        {"an entry outside the top level",
         zipOf({{"b2.pb", payloadOf("b2")}, {"../a1.pb", payloadOf("a1")}}),
         {},
         true},
        {"an entry in a sub-folder",
         zipOf({{"a1.pb", payloadOf("a1")}, {"sub/b2.pb", payloadOf("b2")}}),
         {},
         true},
    };
    for (const BadArchive& bad : cases) {
        SCOPED_TRACE(bad.what);
        serve("a1|b2", bad.archive);
        serve("c3", zipOf({{"c3.pb", payloadOf("c3")}}));
        // Only the building's file arrives: entries of no pending file never move the progress.
        EXPECT_FLOAT_EQ(download().back(), 1.0f / 3);
        EXPECT_EQ(stored(store().getPropertyData(kProperty), 600), "<none>");
        EXPECT_EQ(pendingCount(), 2u);
        EXPECT_EQ(namesIn(mapData() / "Extracts"), bad.leftInExtracts);
        std::vector<std::string> archives = namesIn(mapData());
        archives.erase(std::remove(archives.begin(), archives.end(), "Extracts"), archives.end());
        EXPECT_EQ(archives.size(), bad.archiveStays ? 1u : 0u);
        if (bad.archiveStays && !archives.empty()) {
            EXPECT_EQ(archives[0].rfind(std::to_string(kProperty) + "_", 0), 0u) << archives[0];
            fs::remove(mapData() / archives[0]);
        }
        EXPECT_FALSE(fs::exists(PlatformSandbox::documentsDirectory() + "/MapData/a1.pb"));
        EXPECT_FALSE(fs::exists(PlatformSandbox::documentsDirectory() + "/a1.pb"));
    }
}

TEST_F(FileDownloader, TwoPropertiesDownloadingTogetherEachCompleteOnceWithEveryFileStored) {
    serveAll();
    serve("e1", zipOf({{"e1.pb", payloadOf("e1")}}));
    // The stored property list holds both.
    store().insertOrUpdateProperty(
        {{kProperty, dataOf(bytesOf("{}"))}, {kOtherProperty, dataOf(bytesOf("{}"))}});
    std::atomic<int> completions[2] = {0, 0};
    Gate done[2];
    const int64_t properties[2] = {kProperty, kOtherProperty};
    for (int i = 0; i < 2; ++i) {
        VLFileDownloader::shared().downloadPropertyData(properties[i], nullptr, [&completions, &done, i] {
            if (++completions[i] == 1) done[i].open();
        });
    }
    ASSERT_TRUE(done[0].wait());
    ASSERT_TRUE(done[1].wait());
    EXPECT_EQ(completions[0].load(), 1);
    EXPECT_EQ(completions[1].load(), 1);
    EXPECT_EQ(pendingCount(), 0u);
    EXPECT_EQ(stored(store().getPropertyData(kProperty), 700), "content of b2");
    EXPECT_EQ(stored(store().getBuildingData(kBuilding), 1700), "content of c3");
    EXPECT_EQ(stored(store().getPropertyData(kOtherProperty), 600), "content of e1");
    EXPECT_EQ(VLNetworkStatus::shared().getProgress(kOtherProperty, VLRequestType::propertyData), 75);
}

TEST_F(FileDownloader, SevenGroupsDownloadFiveAtATime) {
    serveAll();
    // Five more buildings of the property with a pending file each: seven groups in the pass.
    for (int64_t building = 40; building < 45; ++building) {
        const std::string id = "g" + std::to_string(building);
        BuildingDataListItemResponse list;
        list.buildingId = building;
        list.version = 1;
        list.dataItems.push_back({1700, id, 1});
        store().storeBuildingFileList(kProperty, building, list);
        serve(id, zipOf({{id + ".pb", payloadOf(id)}}));
    }
    {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        servers_.holdUntilInFlight = static_cast<int>(VLFileDownloader::MAX_THREADS);
    }
    const std::vector<float> reports = download();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0f);
    EXPECT_EQ(pendingCount(), 0u);
    EXPECT_EQ(stored(store().getBuildingData(44), 1700), "content of g44");
    std::lock_guard<std::mutex> lock(servers_.mutex);
    EXPECT_EQ(servers_.fileSetTargets.size(), 7u);
    EXPECT_EQ(servers_.mostInFlight, VLFileDownloader::MAX_THREADS);
}

TEST_F(FileDownloader, AFileIdThatIsNotAPlainNameIsNeverAskedFor) {
    serveAll();
    {
        std::lock_guard<std::mutex> lock(servers_.mutex);
        servers_.propertyReply = propertyFileList({{600, "a1"}, {700, "../b2"}});
    }
    serve("a1", zipOf({{"a1.pb", payloadOf("a1")}}));
    download();
    EXPECT_EQ(stored(store().getPropertyData(kProperty), 600), "content of a1");
    for (const std::string& target : fileSetTargets())
        EXPECT_EQ(target.find(".."), std::string::npos) << target;
    ASSERT_EQ(pendingCount(), 1u);
    EXPECT_EQ(store().getDataFilesToDownload()[0].fileID, "../b2");
}

}  // namespace
}  // namespace Velnora::StoreTest
