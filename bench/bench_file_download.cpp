// One download pass of the file downloader from a loopback server: a property and six buildings, seven
// groups of ten files of 400 KB each (28 MB), listed, fetched as one zip archive per group, unpacked and
// recorded in the map-data store (each file above the row limit goes to its payload file). The reference
// unpacks the same seven archives with libzip alone, which is the least a pass must do with them; the
// ratio shows what the lists, the transfers, the store and the payload files add.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformSandbox.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLFileDownloader.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/support/CompressedBytes.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VenueBuilder.h"

// After the map-data headers: the HTTP server brings <resolv.h>, whose `_res` macro breaks Eigen.
#include "tests/sdk/network/LoopbackServer.h"

namespace {

using namespace Velnora;
using Bytes = std::vector<uint8_t>;

constexpr int64_t kProperty = 12;
constexpr int kBuildings = 6;
constexpr int kFilesPerGroup = 10;
constexpr size_t kFileBytes = 400 * 1024;

// A gzip payload of kFileBytes of map-like bytes.
Bytes payload(int seed) {
    std::mt19937 random(static_cast<uint32_t>(seed));
    Bytes plain(kFileBytes);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(random() % 16 + (i % 64 < 8 ? 0 : 32));
    return VelnoraCpp::TestSupport::deflated(plain);
}

// The seven groups: the file ids of each, and its archive.
struct Groups {
    std::vector<std::vector<std::string>> ids;  // [0] the property's, then one per building
    std::vector<Bytes> archives;
};

const Groups& groups() {
    static const Groups made = [] {
        Groups g;
        for (int group = 0; group <= kBuildings; ++group) {
            std::vector<std::string> ids;
            std::vector<std::pair<std::string, Bytes>> entries;
            for (int f = 0; f < kFilesPerGroup; ++f) {
                const std::string id = "g" + std::to_string(group) + "f" + std::to_string(f);
                ids.push_back(id);
                entries.emplace_back(id + ".pb", payload(group * 100 + f));
            }
            g.ids.push_back(ids);
            g.archives.push_back(StoreTest::zipOf(entries));
        }
        return g;
    }();
    return made;
}

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : "|") + id;
    return text;
}

// The loopback servers, a venue of the property and its buildings, and an open store in a scratch
// sandbox.
class DownloadSetting {
  public:
    DownloadSetting() {
        PlatformSandbox::setRoot(folder_.string());
        VLCoreDataController::resetForTesting();
        VLCoreDataController::shared().initCoreData();
        VelnoraCpp::TestSupport::VenueBuilder venue(kProperty);
        venue.boundary(VelnoraCpp::TestSupport::rect(0.0, 0.0, 1000.0, 100.0));
        for (int b = 0; b < kBuildings; ++b) {
            const double x = 150.0 * b;
            venue.building(100 + b)
                .outline(VelnoraCpp::TestSupport::rect(x, 0.0, x + 100.0, 50.0))
                .version(2)
                .floor(1);
        }
        installed_ = VelnoraCpp::TestSupport::installVenueDescription(venue) != nullptr;
        VLCoreDataController::shared().insertOrUpdateProperty(
            {{kProperty, std::make_shared<const Bytes>(Bytes{'{', '}'})}});

        const Groups& g = groups();
        std::vector<std::pair<int, std::string>> propertyFiles;
        for (int f = 0; f < kFilesPerGroup; ++f) propertyFiles.emplace_back(100 * (f + 1), g.ids[0][f]);
        propertyReply_ = StoreTest::propertyFileList(propertyFiles);
        std::string buildings;
        for (int b = 0; b < kBuildings; ++b) {
            std::string items;
            for (int f = 0; f < kFilesPerGroup; ++f) {
                items += std::string(items.empty() ? "" : ",") + R"({"itemDataType":)" +
                         std::to_string(1000 + f) + R"(,"filerId":")" + g.ids[b + 1][f] +
                         R"(","sizeKb":400})";
            }
            buildings += std::string(buildings.empty() ? "" : ",") + R"({"buildingId":)" +
                         std::to_string(100 + b) + R"(,"version":9,"totalSizeKb":4000,"dataItems":[)" +
                         items + "]}";
        }
        buildingReply_ = R"({"buildingDataItems":[)" + buildings + "]}";
        for (size_t i = 0; i < g.ids.size(); ++i) archives_[joined(g.ids[i])] = &g.archives[i];

        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyFiles/",
                  [this](const httplib::Request&, httplib::Response& res) {
                      res.set_content(propertyReply_, "application/json");
                  });
        http.Post("/v4.7/api/MapData/BuildingListFiles/",
                  [this](const httplib::Request&, httplib::Response& res) {
                      res.set_content(buildingReply_, "application/json");
                  });
        http.Get("/api/v1/storage/fileset", [this](const httplib::Request& req, httplib::Response& res) {
            const auto found = archives_.find(req.get_param_value("id"));
            if (found == archives_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(reinterpret_cast<const char*>(found->second->data()), found->second->size(),
                            "application/zip");
        });
        server_.start();
        StoreTest::pointMapDataRootsAt(server_.url(""));
    }
    ~DownloadSetting() {
        server_.stop();
        VLUrlManager::resetServerRootsForTesting();
        VLCoreDataController::resetForTesting();
        PlatformSandbox::reset();
    }
    bool installed() const { return installed_; }

  private:
    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-bench-download"};
    VelnoraCpp::TestSupport::ScopedMapData mapData_;
    bool installed_ = false;
    std::string propertyReply_;
    std::string buildingReply_;
    std::map<std::string, const Bytes*> archives_;
    test::LoopbackServer server_;
};

void FileSetPass_Ours(benchmark::State& state) {
    DownloadSetting setting;
    if (!setting.installed()) state.SkipWithError("the venue is not installed");
    for (auto _ : state) {
        std::promise<void> done;
        // Each pass lists the files again, which sets every row back to pending.
        VLFileDownloader::shared().downloadPropertyData(kProperty, nullptr, [&done] { done.set_value(); });
        done.get_future().wait();
    }
    if (!VLCoreDataController::shared().getDataFilesToDownload().empty())
        state.SkipWithError("files left pending");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (kBuildings + 1) * kFilesPerGroup *
                            static_cast<int64_t>(kFileBytes));
}
BENCHMARK(FileSetPass_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

// libzip alone: each archive written to a file, opened and every entry written to the folder.
void FileSetPass_RefLibzip(benchmark::State& state) {
    VelnoraCpp::TestSupport::ScratchFolder folder("velnora-bench-unzip");
    const Groups& g = groups();
    std::vector<std::filesystem::path> archives;
    for (size_t i = 0; i < g.archives.size(); ++i) {
        archives.push_back(folder.path() / ("group" + std::to_string(i) + ".zip"));
        std::ofstream(archives.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(g.archives[i].data()),
                   static_cast<std::streamsize>(g.archives[i].size()));
    }
    const std::filesystem::path extracts = folder.path() / "Extracts";
    std::filesystem::create_directories(extracts);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        for (const std::filesystem::path& path : archives) {
            zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
            if (archive == nullptr) {
                state.SkipWithError("cannot open an archive");
                return;
            }
            const zip_int64_t count = zip_get_num_entries(archive, 0);
            for (zip_int64_t i = 0; i < count; ++i) {
                zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
                std::ofstream out(extracts / zip_get_name(archive, static_cast<zip_uint64_t>(i), 0),
                                  std::ios::binary);
                for (zip_int64_t n; (n = zip_fread(entry, buffer.data(), buffer.size())) > 0;)
                    out.write(buffer.data(), static_cast<std::streamsize>(n));
                zip_fclose(entry);
            }
            zip_close(archive);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (kBuildings + 1) * kFilesPerGroup *
                            static_cast<int64_t>(kFileBytes));
}
BENCHMARK(FileSetPass_RefLibzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
