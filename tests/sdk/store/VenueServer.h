#pragma once

// The servers a phone's SDK downloads a venue from, on loopback, serving a loaded venue directory: the
// positioning-data server (the property list, each property's file list, the buildings' file lists and,
// when one is given, a recorded data-capture package, gzipped) and the file-storage service (zip
// archives of gzip files). Every server root of the SDK points at it while it lives, so nothing the SDK
// asks for leaves the machine; what it does not serve (content, analytics) is answered 404.
//
// Include it after the venue and engine headers: the server's system headers define `_res`, a name the
// matrix library uses.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VenueDirectory.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/store/DownloaderTestSupport.h"
#include "tests/support/CompressedBytes.h"

namespace Velnora::StoreTest {

// A recorded data-capture package and the identifier the positioning-data server knows it by.
struct CapturePackage {
    int64_t id = 0;
    std::vector<uint8_t> bytes;  // the encoded package, not compressed
};

class VenueServer {
  public:
    // Serves `venue`, which must outlive the server; with `capture` also that package. `setUp`, when
    // given, adds its own routes and handlers to the server before it starts.
    explicit VenueServer(const VenueContents& venue, std::optional<CapturePackage> capture = std::nullopt,
                         const std::function<void(httplib::Server&)>& setUp = {})
        : venue_(venue) {
        for (const auto& [id, data] : venue.properties) {
            for (const auto& [code, bytes] : data.items) files_[fileId("p", id, code)] = bytes;
        }
        for (const auto& [id, data] : venue.buildings) {
            for (const auto& [code, bytes] : data.items) files_[fileId("b", id, code)] = bytes;
        }
        if (capture) {
            captureId_ = capture->id;
            capture_ = VelnoraCpp::TestSupport::deflated(capture->bytes);
        }
        httplib::Server& http = server_.server();
        http.Post("/v4.7/api/MapData/PropertyList/", [this](const httplib::Request&, httplib::Response& res) {
            nlohmann::json map = nlohmann::json::object();
            for (const std::string& description : venue_.descriptions) {
                if (const std::optional<int32_t> id = descriptionPropertyId(description))
                    map[std::to_string(*id)] = nlohmann::json::parse(description);
            }
            res.set_content(nlohmann::json{{"propertyMap", map}}.dump(), "application/json");
        });
        http.Post("/v4.7/api/MapData/PropertyFiles/",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      const int32_t id = nlohmann::json::parse(req.body).at("mapDataId").get<int32_t>();
                      const auto found = venue_.properties.find(id);
                      if (found == venue_.properties.end()) {
                          res.status = 404;
                          return;
                      }
                      const StoredMapData& data = found->second;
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
                  [this](const httplib::Request& req, httplib::Response& res) {
                      nlohmann::json reply = {{"buildingDataItems", nlohmann::json::array()}};
                      const nlohmann::json body = nlohmann::json::parse(req.body);
                      for (const nlohmann::json& asked : body.at("Buildings")) {
                          const int32_t id = asked.at("Id").get<int32_t>();
                          const auto found = venue_.buildings.find(id);
                          if (found == venue_.buildings.end()) continue;
                          const StoredMapData& data = found->second;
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
            std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
            std::istringstream ids(req.get_param_value("id"));
            for (std::string id; std::getline(ids, id, '|');) {
                const auto found = files_.find(id);
                if (found == files_.end()) {
                    res.status = 404;
                    return;
                }
                const std::string& bytes = found->second;
                entries.emplace_back(id + ".pb",
                                     VelnoraCpp::TestSupport::deflated(
                                         std::vector<uint8_t>(bytes.begin(), bytes.end()), 15 + 16, 6));
            }
            const std::vector<uint8_t> archive = zipOf(entries);
            res.set_content(std::string(archive.begin(), archive.end()), "application/zip");
        });
        http.Post("/v4.7/api/DataCapture/GetPackageById/", [this](const httplib::Request& req,
                                                                  httplib::Response& res) {
            if (capture_.empty() || req.get_param_value("DataCaptureId") != std::to_string(captureId_)) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(capture_.begin(), capture_.end()), "application/octet-stream");
        });
        if (setUp) setUp(http);
        server_.start();
        VLUrlManager::setServerRoots(serverRootsFor(server_.url("")));
    }
    ~VenueServer() {
        server_.stop();
        VLUrlManager::resetServerRootsForTesting();
    }
    VenueServer(const VenueServer&) = delete;
    VenueServer& operator=(const VenueServer&) = delete;

    // Every server root of the SDK at `base` ("http://127.0.0.1:<port>"), as the constructor sets them:
    // what another process needs to reach the same server.
    static VLServerRoots serverRootsFor(const std::string& base) {
        VLServerRoots roots;
        for (std::string* root : {&roots.cmsProductionRoot, &roots.cmsStagingRoot, &roots.cmsTestingRoot})
            *root = base + "/cms/";
        for (std::string* root : {&roots.productionPositioningRoot, &roots.productionAnalyticsRoot,
                                  &roots.productionCalibrationRoot, &roots.stagingRoot, &roots.testingRoot})
            *root = base + "/";
        roots.productionFilterDataRoot = base + "/api/v1/";
        roots.testingFilterDataRoot = base + "/api/v1/";
        return roots;
    }
    // The server's address, "http://127.0.0.1:<port>".
    std::string baseUrl() const { return server_.url(""); }

    // The requests answered so far, oldest first.
    std::vector<test::LoggedRequest> requests() const { return server_.requests(); }
    // How many of them asked for `path`.
    size_t requestsFor(const std::string& path) const {
        size_t count = 0;
        for (const test::LoggedRequest& request : server_.requests()) count += request.path == path ? 1 : 0;
        return count;
    }

  private:
    // The file-storage identifier of a file of the venue.
    static std::string fileId(const char* owner, int32_t ownerId, int32_t code) {
        return std::string(owner) + std::to_string(ownerId) + "c" + std::to_string(code);
    }

    const VenueContents& venue_;
    std::map<std::string, std::string> files_;
    int64_t captureId_ = 0;
    std::vector<uint8_t> capture_;
    test::LoopbackServer server_;
};

}  // namespace Velnora::StoreTest
