// velnora-install-check: a host application built against the installed package. It starts the
// servers the SDK talks to on loopback (the property list, the venue's map-data files and a recorded
// data-capture package of a walk through it), points the SDK's server roots at them, registers a
// position listener and starts the SDK with CoreApi::initialize, then checks that positions arrive
// through the listener, inside the venue's buildings and near the walk's ground truth. Two ways in:
//
// - capture: data-capture mode with the package's identifier; the engine replays the package at its
//   recorded pace on the wall clock (about as long as the walk).
// - live: positioning mode, the host's information dictionary stating the Android platform; the host
//   feeds the walk's recorded rows through the bridge's public intake at their pace on the wall clock,
//   as an app feeds its sensors. Its median error must lie within 10 % of the medians that `velnora
//   replay` gives for the same walk (one seed, or several for a real walk, whose dot differs more from
//   seed to seed than 10 %), and its dot must stand only in buildings where the replay's stood.
//
// usage: velnora-install-check capture VENUE_DIR CAPTURE_PACKAGE TRUTH_CSV
//        velnora-install-check live VENUE_DIR SENSORS_CSV RADIO_CSV TRUTH_CSV REPLAY_MEDIANS_M
//                                   REPLAY_BUILDINGS
// CAPTURE_PACKAGE is the encoded package (velnora-synthetic --capture); the server sends it gzipped.
// SENSORS_CSV and RADIO_CSV are the walk's recorded files (velnora-synthetic, or a real walk's), UTF-16
// with a byte-order mark or UTF-8; REPLAY_MEDIANS_M and REPLAY_BUILDINGS are comma-separated lists of
// the replays' median errors and of the building ids their dots stood in.
// Exit status 0 when the positions pass, 1 otherwise (the reason on standard error), 2 on bad usage.

#include <stdlib.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLWifiDataBridge.h"
#include "bridge/data/VLZone.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformResources.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/VLSdkBridgeServices.h"
#include "tools/velnora/VenueDirectory.h"

// After the SDK's headers: the server's system headers define `_res`, a name the matrix library uses.
#include <httplib.h>

namespace {

namespace fs = std::filesystem;

// The fewest positions in a building that a one-minute walk must give, and the largest median distance
// to the truth (m) of the data-capture replay. Before the walker is placed in a building the dot stands
// outside every building.
constexpr size_t kFewestPositions = 20;
constexpr int64_t kOutside = -1;
constexpr double kLargestMedianError_m = 10.0;
// How far the live feed's median error may lie outside the replays' medians, as a share of them.
constexpr double kLiveMedianShare = 0.10;
// The package's identifier, as the host stores it in the developer settings.
constexpr int64_t kCaptureId = 4711;

// A position as the host's handler got it, at the engine's Unix time.
struct Position {
    double time_ms;
    double x, y;
    int64_t buildingId;
    double accuracy_m;
};

// A ground-truth row: recording time (ms) and map point.
struct TruthRow {
    double time_ms, x, y;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "velnora-install-check: %s\n", message.c_str());
    return 1;
}

bool readTruth(const std::string& path, std::vector<TruthRow>& rows) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        TruthRow row{};
        char comma = 0;
        if (!(fields >> row.time_ms >> comma >> row.x >> comma >> row.y)) return false;
        rows.push_back(row);
    }
    return !rows.empty();
}

// The horizontal distance from `p` to the truth row nearest its recording time `time_ms`.
double errorAt(const std::vector<TruthRow>& truth, double time_ms, const Position& p) {
    const auto later = std::lower_bound(truth.begin(), truth.end(), time_ms,
                                        [](const TruthRow& row, double t) { return row.time_ms < t; });
    const TruthRow& row = later == truth.end() || (later != truth.begin() &&
                                                   time_ms - (later - 1)->time_ms < later->time_ms - time_ms)
                              ? *(later - 1)
                              : *later;
    return std::hypot(p.x - row.x, p.y - row.y);
}

// The gzip form (RFC 1952) of `bytes`, as the servers send packages and map-data files.
std::string gzipOf(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : std::string();
}

// A zip archive holding `entries` (name, bytes) in order, as the file-storage service sends a file set.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    std::string out;
    if (buffer == nullptr) return out;
    zip_source_keep(buffer);
    if (zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error)) {
        for (const auto& [name, bytes] : entries) {
            zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            if (entry == nullptr || zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0)
                zip_source_free(entry);
        }
        if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
            zip_source_seek(buffer, 0, SEEK_END);
            out.resize(static_cast<size_t>(zip_source_tell(buffer)));
            zip_source_seek(buffer, 0, SEEK_SET);
            zip_source_read(buffer, out.data(), out.size());
            zip_source_close(buffer);
        }
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// The file-storage identifier of one map-data file: "p" (a property's) or "b" (a building's), the
// identifier, "-", the data-type code.
std::string fileIdOf(char kind, int64_t id, int32_t code) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%lld-%d", kind, static_cast<long long>(id), code);
    return text;
}

// The servers the SDK talks to, on loopback: the positioning-data server (the property list, each
// property's and building's file list, the data-capture package), the file-storage service (zip
// archives of gzip files) and the content server, which knows nothing (404). What they serve is the
// venue directory and the recorded package; they count the requests they answered.
class LoopbackServers {
  public:
    LoopbackServers(const Velnora::Tools::VenueContents& venue, int64_t captureId, std::string capture)
        : capture_(gzipOf(capture)) {
        std::string list = "{\"propertyMap\":{";
        for (const std::string& description : venue.descriptions) {
            const nlohmann::json entry = nlohmann::json::parse(description, nullptr, false);
            if (!entry.is_object() || !entry.contains("propertyId")) continue;
            if (list.back() != '{') list += ",";
            list += nlohmann::json(std::to_string(entry["propertyId"].get<int64_t>())).dump();
            list += ":";
            list += description;
        }
        list_ = list + "}}";
        for (const auto& [id, data] : venue.properties) {
            nlohmann::json items = nlohmann::json::array();
            for (const auto& [code, bytes] : data.items) {
                const std::string fileId = fileIdOf('p', id, code);
                files_[fileId] = gzipOf(bytes);
                items.push_back({{"mapDataId", id},
                                 {"itemDataType", code},
                                 {"itemDataVersion", data.version},
                                 {"languageCode", 0},
                                 {"dataId", fileId},
                                 {"sizeKb", 1},
                                 {"totalDownloadSize", 1}});
            }
            propertyLists_[id] = nlohmann::json{
                {"mapDataId", id},
                {"version", data.version},
                {"totalDownloadSize", items.size()},
                {"dataItems", items}}.dump();
        }
        nlohmann::json buildings = nlohmann::json::array();
        for (const auto& [id, data] : venue.buildings) {
            nlohmann::json items = nlohmann::json::array();
            for (const auto& [code, bytes] : data.items) {
                const std::string fileId = fileIdOf('b', id, code);
                files_[fileId] = gzipOf(bytes);
                items.push_back({{"itemDataType", code}, {"filerId", fileId}, {"sizeKb", 1}});
            }
            buildings.push_back(
                {{"buildingId", id}, {"version", data.version}, {"totalSizeKb", 1}, {"dataItems", items}});
        }
        buildingList_ = nlohmann::json{{"buildingDataItems", buildings}}.dump();

        server_.Post("/v4.7/api/MapData/PropertyList/",
                     [this](const httplib::Request&, httplib::Response& res) {
                         count("property list");
                         res.set_content(list_, "application/json");
                     });
        server_.Post(
            "/v4.7/api/MapData/PropertyFiles/", [this](const httplib::Request& req, httplib::Response& res) {
                const nlohmann::json asked = nlohmann::json::parse(req.body, nullptr, false);
                const auto found =
                    propertyLists_.find(asked.is_object() ? asked.value("mapDataId", int64_t{-1}) : -1);
                if (found == propertyLists_.end()) {
                    res.status = 404;
                    return;
                }
                count("property files");
                res.set_content(found->second, "application/json");
            });
        server_.Post("/v4.7/api/MapData/BuildingListFiles/",
                     [this](const httplib::Request&, httplib::Response& res) {
                         count("building files");
                         res.set_content(buildingList_, "application/json");
                     });
        server_.Get("/api/v1/storage/fileset", [this](const httplib::Request& req, httplib::Response& res) {
            std::vector<std::pair<std::string, std::string>> entries;
            std::stringstream ids(req.get_param_value("id"));
            for (std::string id; std::getline(ids, id, '|');) {
                const auto found = files_.find(id);
                if (found == files_.end()) {
                    res.status = 404;
                    return;
                }
                entries.emplace_back(id + ".pb", found->second);
            }
            count("file sets");
            res.set_content(zipOf(entries), "application/zip");
        });
        server_.Post("/v4.7/api/DataCapture/GetPackageById/", [this, captureId](const httplib::Request& req,
                                                                                httplib::Response& res) {
            if (req.get_param_value("DataCaptureId") != std::to_string(captureId) || capture_.empty()) {
                res.status = 404;
                return;
            }
            count("capture package");
            res.set_content(capture_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServers() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // "http://127.0.0.1:<port>".
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // How many requests of `kind` were answered.
    int answered(const std::string& kind) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = counts_.find(kind);
        return found == counts_.end() ? 0 : found->second;
    }

  private:
    void count(const std::string& kind) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++counts_[kind];
    }

    const std::string capture_;
    std::string list_;
    std::map<int64_t, std::string> propertyLists_;
    std::string buildingList_;
    std::map<std::string, std::string> files_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, int> counts_;
};

// The host's start-up callback: remembers the outcome.
class StartCallback final : public Velnora::CoreInitCallback {
  public:
    void onSuccess() override { succeeded = true; }
    void onFailure(Velnora::EnumSdkError errorCode) override {
        if (errorCode != Velnora::EnumSdkError{}) failure = static_cast<int64_t>(errorCode);
    }
    void onStatusUpdate(Velnora::EnumSdkUpdate) override {}
    void onStatusMessage(int64_t) override {}

    std::atomic<bool> succeeded{false};
    std::atomic<int64_t> failure{0};
};

// The host's position listener: keeps every position with the engine's Unix time it arrived at.
class PositionRecorder final : public Velnora::PositionChangeListener {
  public:
    void onPositionChange(const std::shared_ptr<Velnora::VLPosition>& position) override {
        if (!position || !position->zone() || !position->loc()) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        positions_.push_back({VelnoraCpp::TimeHelper::unixTime_ms(), position->loc()->x(),
                              position->loc()->y(), position->zone()->buildingId(), position->accuracy()});
    }
    std::vector<Position> positions() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return positions_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Position> positions_;
};

// The SDK as a host starts it, on the wall clock, in a scratch sandbox: the servers' roots
// pointed at the loopback servers, data-capture mode with the stored package identifier, the position
// listener registered, then CoreApi::initialize.
class Host {
  public:
    // With a package identifier the SDK starts in data-capture mode; without one in positioning mode,
    // speaking the Android platform's conventions at its intake.
    Host(const std::string& serversBase, std::optional<int64_t> captureId) {
        std::string sandbox = (fs::temp_directory_path() / "velnora-install-check-XXXXXX").string();
        if (::mkdtemp(sandbox.data()) != nullptr) {
            sandbox_ = sandbox;
            Velnora::PlatformSandbox::setRoot(sandbox_);
        }
        if (!captureId && !sandbox_.empty()) {
            const fs::path app = fs::path(sandbox_) / "app";
            fs::create_directories(app);
            std::ofstream(app / "Info.json") << R"({"VLPlatform": "Android"})";
            Velnora::PlatformResources::setResourceDirectory(app.string());
        }
        Velnora::VLSdkBridgeServices::install();
        Velnora::VLServerRoots roots;
        roots.productionPositioningRoot = serversBase + "/";
        roots.productionFilterDataRoot = serversBase + "/api/v1/";
        roots.cmsProductionRoot = serversBase + "/cms/";
        Velnora::VLUrlManager::setServerRoots(roots);
        // The developer settings' switch puts the SDK in data-capture mode with the package's id.
        if (captureId) {
            const auto developer = Velnora::DeveloperSettings::shared();
            developer->setDataCaptureMode(true);
            developer->setDataCaptureID(*captureId);
        }
        Velnora::CoreApi::LocationManager()->addPositionChangeListener(recorder_);
    }

    ~Host() {
        Velnora::CoreApi::LocationManager()->removePositionChangeListener(recorder_);
        if (Velnora::CoreApi::hasInit()) Velnora::VLVelnoraLib::sharedInstance()->stopLocationServices();
        if (!sandbox_.empty()) {
            Velnora::PlatformSandbox::reset();
            std::error_code ignored;
            fs::remove_all(sandbox_, ignored);
        }
    }

    // Starts the SDK; true once the engine reported success to the host's callback.
    bool start() {
        Velnora::CoreApi::initialize(callback_);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!callback_->succeeded.load() && callback_->failure.load() == 0 &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return callback_->succeeded.load();
    }
    int64_t failure() const { return callback_->failure.load(); }

    // Waits on the wall clock while the engine replays `length` of recording, and 3 s more; false when
    // the engine never set its replay clock (the replay never started).
    bool replay(double length_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(length_ms) + 3000));
        return VelnoraCpp::Current::data_capture_unix_time_ms_offset_set.load();
    }

    // Engine Unix time minus recording time (ms).
    static double recordingOffset_ms() {
        return VelnoraCpp::Current::data_capture_unix_time_ms_offset.load();
    }

    std::vector<Position> positions() const { return recorder_->positions(); }

  private:
    std::string sandbox_;
    std::shared_ptr<StartCallback> callback_ = std::make_shared<StartCallback>();
    std::shared_ptr<PositionRecorder> recorder_ = std::make_shared<PositionRecorder>();
};

// One recorded row as the live feed hands it to the intake: a motion sample (engine sensor type, values,
// accuracy code), a satellite fix (latitude, longitude, accuracy) or one reading of a Wi-Fi or beacon
// scan (the readings of one scan share its time and kind).
struct Row {
    enum Kind { sensor, fix, wifi, beacon };
    double time_ms = 0.0;
    Kind kind = sensor;
    int32_t type = 0;
    int32_t accuracy = 0;
    std::vector<double> values;
    std::string ssid, bssid, uuid;
};

// The text of a recorded file: UTF-16 little-endian after a byte-order mark (the recordings' own text is
// ASCII wherever the feed reads it), else UTF-8 as it stands.
std::string recordedText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return bytes;
    std::string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] == 0 ? bytes[i] : '?';
    return text;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    return fields;
}

// The number in `text`, or nothing when it holds none.
std::optional<double> numberOf(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The rows of the sensor file (name, type, accuracy, time ms, time ns, values) and the radio file (GPS,
// WIFI and BLE rows), in time order; rows that do not read are left out.
std::vector<Row> readRows(const std::string& sensorsPath, const std::string& radioPath) {
    std::vector<Row> rows;
    std::stringstream sensors(recordedText(sensorsPath));
    for (std::string line; std::getline(sensors, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 6) continue;
        const auto type = numberOf(f[1]), accuracy = numberOf(f[2]), time_ns = numberOf(f[4]);
        if (!type || !accuracy || !time_ns) continue;
        Row row;
        row.time_ms = *time_ns / 1e6;
        row.type = static_cast<int32_t>(*type);
        row.accuracy = static_cast<int32_t>(*accuracy);
        for (size_t k = 5; k < f.size(); ++k) {
            if (const auto value = numberOf(f[k])) row.values.push_back(*value);
        }
        if (row.type == 4 && row.values.size() > 1)  // the pressure alone
            row.values.erase(row.values.begin() + 1, row.values.end());
        if (!row.values.empty()) rows.push_back(std::move(row));
    }
    std::stringstream radio(recordedText(radioPath));
    for (std::string line; std::getline(radio, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 6) continue;
        const auto time_ms = numberOf(f[1]);
        if (!time_ms) continue;
        Row row;
        row.time_ms = *time_ms;
        if (f[0] == "GPS") {
            const auto lat = numberOf(f[3]), lng = numberOf(f[4]), accuracy = numberOf(f[5]);
            if (!lat || !lng || !accuracy) continue;
            row.kind = Row::fix;
            row.values = {*lat, *lng, *accuracy};
        } else if (f[0] == "WIFI") {
            const auto rss = numberOf(f[5]);
            if (!rss) continue;
            row.kind = Row::wifi;
            row.ssid = f[3];
            row.bssid = f[4];
            row.values = {*rss};
        } else if (f[0] == "BLE" && f.size() >= 9) {
            const auto major = numberOf(f[6]), minor = numberOf(f[7]), rss = numberOf(f[8]);
            if (!major || !minor || !rss) continue;
            row.kind = Row::beacon;
            row.ssid = f[3];
            row.bssid = f[4];
            row.uuid = f[5];
            row.values = {*rss, *major, *minor};
        } else {
            continue;
        }
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.time_ms < b.time_ms; });
    return rows;
}

// Hands `rows` to the bridge's intake at their recorded pace on the wall clock, as an app hands over its
// sensors' samples and scans (in the Android platform's units and accuracy codes, which the recordings
// hold), then waits 3 s for the last positions. Returns the engine's Unix time minus recording time.
double feedLive(const std::vector<Row>& rows) {
    const auto bridge = Velnora::VLVelnoraLib::sharedInstance();
    const auto start = std::chrono::steady_clock::now();
    const double offset_ms = VelnoraCpp::TimeHelper::unixTime_ms() - rows.front().time_ms;
    std::vector<Velnora::VLWifiDataBridge> wifi;
    std::vector<Velnora::VLBleDataBridge> beacons;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(
                                                  (row.time_ms - rows.front().time_ms) * 1e3)));
        const bool lastOfScan =
            i + 1 == rows.size() || rows[i + 1].kind != row.kind || rows[i + 1].time_ms != row.time_ms;
        switch (row.kind) {
            case Row::sensor:
                bridge->addSensorData_values_accuracy(row.type, row.values, row.accuracy);
                break;
            case Row::fix:
                bridge->addGpsCellularData(
                    *Velnora::VLGPSLoc::initWithLatLng_lng_acc(row.values[0], row.values[1], row.values[2]));
                break;
            case Row::wifi:
                wifi.push_back(Velnora::VLWifiDataBridge::initWithBssid(row.bssid, row.ssid, row.values[0]));
                if (lastOfScan) bridge->addWifiData(std::exchange(wifi, {}));
                break;
            case Row::beacon:
                beacons.push_back(Velnora::VLBleDataBridge::initWithBssid(
                    row.bssid, row.ssid, row.values[0], row.uuid, static_cast<int64_t>(row.values[1]),
                    static_cast<int64_t>(row.values[2])));
                if (lastOfScan) bridge->addBleData(std::exchange(beacons, {}));
                break;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return offset_ms;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool live = mode == "live";
    if (!((mode == "capture" && argc == 5) || (live && argc == 8))) {
        std::fprintf(stderr,
                     "usage: velnora-install-check capture VENUE_DIR CAPTURE_PACKAGE TRUTH_CSV\n"
                     "       velnora-install-check live VENUE_DIR SENSORS_CSV RADIO_CSV TRUTH_CSV "
                     "REPLAY_MEDIANS_M REPLAY_BUILDINGS\n");
        return 2;
    }
    std::vector<std::string> problems;
    const std::optional<Velnora::Tools::VenueContents> venue =
        Velnora::Tools::loadVenueDirectory(argv[2], problems);
    if (!venue)
        return fail(problems.empty() ? std::string(argv[2]) + ": not a venue directory" : problems.front());
    std::string package;
    std::vector<Row> rows;
    // The medians of replays of the walk with different seeds (the spread of one walk's dot), and the
    // buildings their dots stood in.
    std::vector<double> replayMedians_m;
    std::vector<int64_t> replayBuildings;
    if (live) {
        rows = readRows(argv[3], argv[4]);
        if (rows.empty()) return fail(std::string(argv[3]) + ", " + argv[4] + ": no recorded rows");
        for (const std::string& field : fieldsOf(argv[6])) {
            const std::optional<double> median = numberOf(field);
            if (!median) return fail("not a median: " + field);
            replayMedians_m.push_back(*median);
        }
        for (const std::string& field : fieldsOf(argv[7])) {
            const std::optional<double> id = numberOf(field);
            if (!id) return fail("not a building: " + field);
            replayBuildings.push_back(static_cast<int64_t>(*id));
        }
        if (replayMedians_m.empty() || replayBuildings.empty())
            return fail("no replay medians or buildings to compare with");
    } else {
        std::ifstream packageFile(argv[3], std::ios::binary);
        package.assign((std::istreambuf_iterator<char>(packageFile)), std::istreambuf_iterator<char>());
        if (package.empty()) return fail(std::string(argv[3]) + ": no data-capture package");
    }
    const char* truthPath = argv[live ? 5 : 4];
    std::vector<TruthRow> truth;
    if (!readTruth(truthPath, truth))
        return fail(std::string(truthPath) + ": no rows \"time ms,x,y,floor id\"");
    std::vector<int64_t> buildings;
    for (const auto& [id, data] : venue->buildings) buildings.push_back(id);

    LoopbackServers servers(*venue, kCaptureId, package);
    std::vector<Position> positions;
    double offset_ms = 0.0;
    {
        Host host(servers.base(), live ? std::nullopt : std::optional<int64_t>(kCaptureId));
        if (!host.start())
            return fail("the SDK reported no successful start-up (failure code " +
                        std::to_string(host.failure()) + ")");
        if (live) {
            offset_ms = feedLive(rows);
        } else {
            if (servers.answered("capture package") != 1)
                return fail("the SDK did not fetch the capture package");
            if (!host.replay(truth.back().time_ms - truth.front().time_ms))
                return fail("the engine did not start replaying the capture package");
            offset_ms = Host::recordingOffset_ms();
        }
        positions = host.positions();
    }
    for (const char* kind : {"property list", "property files", "file sets"}) {
        if (servers.answered(kind) == 0) return fail(std::string("the SDK never downloaded the ") + kind);
    }

    std::vector<double> errors;
    size_t indoors = 0;
    for (const Position& p : positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.accuracy_m < 3.0 || p.accuracy_m > 20.0)
            return fail("a position at " + std::to_string(p.x) + ", " + std::to_string(p.y) +
                        " with accuracy " + std::to_string(p.accuracy_m) + " m");
        const bool inside = std::find(buildings.begin(), buildings.end(), p.buildingId) != buildings.end();
        if (!inside && p.buildingId != kOutside)
            return fail("a position in building " + std::to_string(p.buildingId) +
                        ", not one of the venue's");
        if (inside && live &&
            std::find(replayBuildings.begin(), replayBuildings.end(), p.buildingId) == replayBuildings.end())
            return fail("a live position in building " + std::to_string(p.buildingId) +
                        ", where the replay's dot never stood");
        indoors += inside ? 1 : 0;
        errors.push_back(errorAt(truth, p.time_ms - offset_ms, p));
    }
    if (indoors < kFewestPositions)
        return fail("only " + std::to_string(indoors) + " of the positions are in a building of the venue");
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    const double median_m = errors[errors.size() / 2];
    std::printf("velnora-install-check: %s, %zu positions (%zu in a building), median error %.2f m\n",
                live ? "live feed" : "data capture", positions.size(), indoors, median_m);
    if (!live && median_m > kLargestMedianError_m)
        return fail("the median error is over " + std::to_string(kLargestMedianError_m) + " m");
    if (live) {
        const auto [lowest, highest] = std::minmax_element(replayMedians_m.begin(), replayMedians_m.end());
        if (median_m < (1.0 - kLiveMedianShare) * *lowest || median_m > (1.0 + kLiveMedianShare) * *highest)
            return fail("the live median error is not within 10 % of the replays' " +
                        std::to_string(*lowest) + " to " + std::to_string(*highest) + " m");
    }
    return 0;
}
