// A replay on the map-data store that the package downloader filled from a server gives the same track,
// byte for byte, as a replay on the venue directory that holds the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/map-data/modules/MapDataManager.h"
#include "platform/PlatformSandbox.h"
#include "platform/TextFile.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/support/CompressedBytes.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ThreadTestSupport.h"
#include "tools/velnora/Commands.h"
#include "tools/velnora/DemoFiles.h"
#include "tools/velnora/VenueDirectory.h"

// After the venue headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/network/LoopbackServer.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The file-storage identifier of a file of the venue.
std::string fileId(const char* owner, int32_t ownerId, int32_t code) {
    return std::string(owner) + std::to_string(ownerId) + "c" + std::to_string(code);
}

// The positioning-data server and the file-storage service for the files of `venue`.
class VenueServer {
  public:
    explicit VenueServer(const VenueContents& venue) {
        for (const auto& [id, data] : venue.properties) {
            for (const auto& [code, bytes] : data.items) files_[fileId("p", id, code)] = bytes;
        }
        for (const auto& [id, data] : venue.buildings) {
            for (const auto& [code, bytes] : data.items) files_[fileId("b", id, code)] = bytes;
        }
        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyFiles/",
                  [&venue](const httplib::Request& req, httplib::Response& res) {
                      const int32_t id = nlohmann::json::parse(req.body).at("mapDataId").get<int32_t>();
                      const StoredMapData& data = venue.properties.at(id);
                      nlohmann::json list = {{"mapDataId", id},
                                             {"version", data.version},
                                             {"totalDownloadSize", 1},
                                             {"dataItems", nlohmann::json::array()}};
                      for (const auto& [code, bytes] : data.items) {
                          list["dataItems"].push_back({{"mapDataId", id},
                                                       {"itemDataType", code},
                                                       {"itemDataVersion", data.version},
                                                       {"languageCode", 0},
                                                       {"dataId", fileId("p", id, code)},
                                                       {"sizeKb", bytes.size() / 1024},
                                                       {"totalDownloadSize", bytes.size()}});
                      }
                      res.set_content(list.dump(), "application/json");
                  });
        http.Post("/v4.7/api/MapData/BuildingListFiles/",
                  [&venue](const httplib::Request& req, httplib::Response& res) {
                      nlohmann::json reply = {{"buildingDataItems", nlohmann::json::array()}};
                      const nlohmann::json body = nlohmann::json::parse(req.body);
                      for (const nlohmann::json& asked : body.at("Buildings")) {
                          const int32_t id = asked.at("Id").get<int32_t>();
                          const StoredMapData& data = venue.buildings.at(id);
                          nlohmann::json entry = {{"buildingId", id},
                                                  {"version", data.version},
                                                  {"totalSizeKb", 1},
                                                  {"dataItems", nlohmann::json::array()}};
                          for (const auto& [code, bytes] : data.items) {
                              entry["dataItems"].push_back({{"itemDataType", code},
                                                            {"filerId", fileId("b", id, code)},
                                                            {"sizeKb", bytes.size() / 1024}});
                          }
                          reply["buildingDataItems"].push_back(entry);
                      }
                      res.set_content(reply.dump(), "application/json");
                  });
        http.Get("/api/v1/storage/fileset", [this](const httplib::Request& req, httplib::Response& res) {
            std::vector<std::pair<std::string, Bytes>> entries;
            std::istringstream ids(req.get_param_value("id"));
            for (std::string id; std::getline(ids, id, '|');) {
                const std::string& bytes = files_.at(id);
                entries.emplace_back(id + ".pb", VelnoraCpp::TestSupport::deflated(
                                                     Bytes(bytes.begin(), bytes.end()), 15 + 16, 6));
            }
            const Bytes archive = StoreTest::zipOf(entries);
            res.set_content(std::string(archive.begin(), archive.end()), "application/zip");
        });
        server_.start();
        StoreTest::pointMapDataRootsAt(server_.url(""));
    }
    ~VenueServer() {
        server_.stop();
        VLUrlManager::resetServerRootsForTesting();
    }

  private:
    std::map<std::string, std::string> files_;
    test::LoopbackServer server_;
};

// Fills the store of the sandbox `root` through the downloader, as a phone does: the property
// descriptions first (the property list), then every property's download.
void downloadInto(const std::string& root, const VenueContents& venue) {
    PlatformSandbox::setRoot(root);
    VLCoreDataController::resetForTesting();
    VLCoreDataController& store = VLCoreDataController::shared();
    store.initCoreData();
    ASSERT_TRUE(store.isOpen());
    std::map<int64_t, VLData> infos;
    for (const std::string& description : venue.descriptions) {
        const int32_t id = *descriptionPropertyId(description);
        infos[id] = std::make_shared<const Bytes>(description.begin(), description.end());
        // The engine knows the property's buildings from its description, which the downloader asks.
        VelnoraCpp::MapDataManager::getInstance()->putPropertyInfo(
            id, VelnoraCpp::TestSupport::readPropertyInfo(description));
    }
    store.insertOrUpdateProperty(infos);
    const VenueServer server(venue);
    for (const auto& [id, data] : infos) {
        VelnoraCpp::TestSupport::Gate done;
        VLFileDownloader::shared().downloadPropertyData(id, nullptr, [&done] { done.open(); });
        ASSERT_TRUE(done.wait());
    }
    EXPECT_TRUE(store.getDataFilesToDownload().empty());
    VLCoreDataController::resetForTesting();
    PlatformSandbox::reset();
    VelnoraCpp::TestSupport::resetMapData();
}

TEST(StoreReplay, TheStoreFilledByTheDownloaderReplaysTheSameTrackAsTheVenueDirectory) {
    const VelnoraCpp::TestSupport::ScratchFolder work("velnora-store-replay");
    std::string error;
    ASSERT_TRUE(writeDemoFiles(work.string(), DemoWalk::Short, 3, error)) << error;
    std::vector<std::string> problems;
    const std::optional<VenueContents> venue = loadVenueDirectory((work.path() / "venue").string(), problems);
    ASSERT_TRUE(venue) << (problems.empty() ? "" : problems[0]);
    ASSERT_FALSE(venue->buildings.empty());
    const fs::path sandbox = work.path() / "sandbox";
    fs::create_directories(sandbox / "Documents");
    downloadInto(sandbox.string(), *venue);

    std::string tracks[2];
    const std::pair<const char*, fs::path> sources[2] = {{"--venue", work.path() / "venue"},
                                                         {"--store", sandbox}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sources[i].first);
        const fs::path out = work.path() / ("track-" + std::to_string(i) + ".csv");
        std::ostringstream stdoutText, stderrText;
        testing::internal::CaptureStderr();
        const int status = runVelnora(
            {"replay", sources[i].first, sources[i].second.string(), "--sensors",
             (work.path() / "sensors.csv").string(), "--radio", (work.path() / "radio.csv").string(), "--out",
             out.string(), "--fast", "--seed", "1", "--threads", "1"},
            stdoutText, stderrText);
        testing::internal::GetCapturedStderr();
        VelnoraCpp::TestSupport::resetMapData();
        ASSERT_EQ(status, 0) << stderrText.str();
        std::ifstream file(out, std::ios::binary);
        tracks[i].assign(std::istreambuf_iterator<char>(file), {});
    }
    EXPECT_GT(std::count(tracks[0].begin(), tracks[0].end(), '\n'), 10);
    EXPECT_EQ(tracks[0], tracks[1]);
}

// A store folder without a store, or with a store that holds no property, fails before the replay
// starts and names the folder.
TEST(StoreReplay, AFolderWithoutAFilledStoreIsBadInput) {
    const VelnoraCpp::TestSupport::ScratchFolder work("velnora-store-replay-bad");
    fs::create_directories(work.path() / "empty" / "Documents");
    PlatformSandbox::setRoot((work.path() / "unfilled").string());
    fs::create_directories(work.path() / "unfilled" / "Documents");
    VLCoreDataController::resetForTesting();
    VLCoreDataController::shared().initCoreData();
    VLCoreDataController::resetForTesting();
    PlatformSandbox::reset();
    for (const char* folder : {"empty", "unfilled"}) {
        SCOPED_TRACE(folder);
        std::ostringstream out, err;
        const std::string root = (work.path() / folder).string();
        EXPECT_EQ(runVelnora({"replay", "--store", root, "--sensors", root, "--radio", root}, out, err), 1);
        EXPECT_NE(err.str().find(root), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    EXPECT_EQ(
        runVelnora({"replay", "--store", "a", "--venue", "b", "--sensors", "s", "--radio", "r"}, out, err),
        2);
}

}  // namespace
}  // namespace Velnora::Tools
