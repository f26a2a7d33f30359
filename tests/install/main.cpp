// velnora-install-check: a host application built against the installed package, beside the example host
// (examples/host) that the install check also builds. Three ways in:
//
// - capture VENUE_DIR CAPTURE_PACKAGE TRUTH_CSV: starts the servers the SDK talks to on loopback (the
//   property list, the venue's map-data files and a recorded data-capture package of a walk through
//   it), points the SDK's server roots at them, registers a position listener and starts the SDK with
//   CoreApi::initialize in data-capture mode with the package's identifier; the engine replays the
//   package at its recorded pace on the wall clock (about as long as the walk). Then judges the
//   positions the listener heard: inside the venue's buildings and near the walk's ground truth.
// - clocked VENUE_DIR CAPTURE_PACKAGE TRUTH_CSV SEED POSITIONS_CSV: the same start as a host's
//   deterministic test makes it: on a test clock (sdk/api/TestClock.h), the engine's random draws fixed
//   by SEED (CoreApi::useFixedRandomSeed), the map data from VENUE_DIR (CoreApi::useLocalVenue) and only
//   the package from the servers; the clock is advanced until the package has played to its end, as
//   fast as the engine computes. Writes the positions heard to POSITIONS_CSV, every number
//   exact, at the recording's time, and judges them as the capture mode does; two runs with one seed
//   write the same bytes.
// - serve VENUE_DIR PORT_FILE: the same servers (no package) for the example host, their port written to
//   PORT_FILE, until a request for "/stop"; exit status 1 when the SDK never downloaded the property
//   list and the map-data files from them.
// - judge VENUE_DIR POSITIONS_CSV TRUTH_CSV REPLAY_MEDIANS_M REPLAY_BUILDINGS: judges the positions
//   that the example host heard while it fed a walk live (its --out file). Its median error must lie
//   within 10 % of the median that `velnora replay` gives for the same walk with one seed; given several
//   (a walk whose dot differs from seed to seed by more than 10 %), it must be at most 10 % above the
//   highest of them. Its dot must stand only in buildings where the replays' stood. REPLAY_MEDIANS_M and
//   REPLAY_BUILDINGS are comma-separated lists of the replays' median errors and of the building ids
//   their dots stood in.
//
// CAPTURE_PACKAGE is the encoded package (velnora-synthetic --capture); the server sends it gzipped.
// Exit status 0 when the positions pass, 1 otherwise (the reason on standard error), 2 on bad usage.

#include <stdlib.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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

#include "HostListeners.h"
#include "RecordedWalk.h"
#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/TestClock.h"
#include "sdk/api/controllers/LocationControllerInterface.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VenueDirectory.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/VLSdkBridgeServices.h"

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
// The Unix time (ms) a test clock starts at: 2027-01-01 00:00 UTC.
constexpr double kTestClockStart_ms = 1798761600000.0;

// A position as the host's listener got it.
using Position = VelnoraExample::PositionListener::Row;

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

// The horizontal distance on the ground (m) from `p` to the walker at recording time `time_ms`, measured
// as `velnora replay` measures it: the walker stands between the two truth rows around that time in
// proportion (at the first or last row outside their span), and a Web Mercator length is the ground's
// divided by the cosine of the latitude, the engine's map-to-real factor.
double errorAt(const std::vector<TruthRow>& truth, double time_ms, const Position& p) {
    const auto after = std::upper_bound(truth.begin(), truth.end(), time_ms,
                                        [](double t, const TruthRow& row) { return t < row.time_ms; });
    TruthRow at = after == truth.begin() ? truth.front() : *(after - 1);
    if (after != truth.begin() && after != truth.end()) {
        const TruthRow& a = *(after - 1);
        const TruthRow& b = *after;
        const double span = b.time_ms - a.time_ms;
        const double f = span > 0.0 ? (time_ms - a.time_ms) / span : 0.0;
        at = {time_ms, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    }
    constexpr double kEarthRadius_m = 6378137.0;
    const double latitude_rad = std::atan(std::sinh(at.y / kEarthRadius_m));
    return std::hypot(p.x - at.x, p.y - at.y) * std::cos(latitude_rad);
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
    LoopbackServers(const Velnora::VenueContents& venue, int64_t captureId, std::string capture)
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
        server_.Get("/stop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("stopping\n", "text/plain");
            const std::lock_guard<std::mutex> lock(mutex_);
            stopAsked_ = true;
            stopped_.notify_all();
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
    int port() const { return port_; }
    // Returns once a request for "/stop" was answered.
    void waitForStop() {
        std::unique_lock<std::mutex> lock(mutex_);
        stopped_.wait(lock, [this] { return stopAsked_; });
    }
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
    std::condition_variable stopped_;
    bool stopAsked_ = false;
    std::map<std::string, int> counts_;
};

// How a host's deterministic test starts the SDK: on a test clock from kTestClockStart_ms, the engine's
// random draws fixed by `seed`, and the map data from the venue directory `venue` (a local start), so
// that no download runs beside the replay in real time.
struct Deterministic {
    uint64_t seed;
    std::string venue;
};

// The SDK as a host starts it, in a scratch sandbox: the servers' roots pointed at the loopback servers,
// data-capture mode with the stored package identifier, the position listener registered, then
// CoreApi::initialize. On the wall clock with the map data from the servers, or deterministically.
class Host {
  public:
    Host(const std::string& serversBase, int64_t captureId,
         const std::optional<Deterministic>& deterministic = std::nullopt) {
        std::string sandbox = (fs::temp_directory_path() / "velnora-install-check-XXXXXX").string();
        if (::mkdtemp(sandbox.data()) != nullptr) {
            sandbox_ = sandbox;
            Velnora::PlatformSandbox::setRoot(sandbox_);
        }
        Velnora::VLSdkBridgeServices::install();
        Velnora::VLServerRoots roots;
        roots.productionPositioningRoot = serversBase + "/";
        roots.productionFilterDataRoot = serversBase + "/api/v1/";
        roots.cmsProductionRoot = serversBase + "/cms/";
        Velnora::VLUrlManager::setServerRoots(roots);
        // The developer settings' switch puts the SDK in data-capture mode with the package's id.
        const auto developer = Velnora::DeveloperSettings::shared();
        developer->setDataCaptureMode(true);
        developer->setDataCaptureID(captureId);
        if (deterministic) {
            clock_ = std::make_unique<Velnora::TestClock>(kTestClockStart_ms);
            Velnora::CoreApi::useFixedRandomSeed(deterministic->seed);
            std::vector<std::string> problems;
            localVenue_ = Velnora::CoreApi::useLocalVenue(deterministic->venue, problems);
        }
        recorder_ = clock_ ? std::make_shared<VelnoraExample::PositionListener>(
                                 [clock = clock_.get()] { return clock->unixTime_ms(); })
                           : std::make_shared<VelnoraExample::PositionListener>();
        Velnora::CoreApi::LocationManager()->addPositionChangeListener(recorder_);
    }

    ~Host() {
        Velnora::CoreApi::LocationManager()->removePositionChangeListener(recorder_);
        if (Velnora::CoreApi::hasInit()) Velnora::VLVelnoraLib::sharedInstance()->stopLocationServices();
        clock_.reset();
        if (!sandbox_.empty()) {
            Velnora::PlatformSandbox::reset();
            std::error_code ignored;
            fs::remove_all(sandbox_, ignored);
        }
    }

    // False when a deterministic start's venue directory did not read.
    bool ready() const { return !clock_ || localVenue_; }

    // Starts the SDK; true once the engine reported success to the host's callback. On the test clock
    // the clock moves on while it waits: the downloads take real time, and an advance waits for them.
    bool start() {
        Velnora::CoreApi::initialize(callback_);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!callback_->succeeded.load() && callback_->failure.load() == 0 &&
               std::chrono::steady_clock::now() < limit) {
            if (clock_) {
                clock_->advance(std::chrono::milliseconds(100));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return callback_->succeeded.load();
    }
    int64_t failure() const { return callback_->failure.load(); }

    // Lets the engine replay the recording from `first_ms` to `last_ms` (recording times), and 3 s more:
    // on the wall clock it waits as long, on the test clock it advances a second at a time until the
    // recording's time is there. False when the engine never set its replay clock (the replay never
    // started).
    bool replay(double first_ms, double last_ms) {
        if (!clock_) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(static_cast<int64_t>(last_ms - first_ms) + 3000));
            return VelnoraCpp::Current::data_capture_unix_time_ms_offset_set.load();
        }
        // The replay's clock is set from the recording's first event, once the streams have started.
        const double limit_ms = clock_->unixTime_ms() + (last_ms - first_ms) + 60000.0;
        const auto replayed = [&] {
            return VelnoraCpp::Current::data_capture_unix_time_ms_offset_set.load() &&
                   clock_->unixTime_ms() - recordingOffset_ms() >= last_ms + 3000.0;
        };
        while (clock_->unixTime_ms() < limit_ms && !replayed()) clock_->advance(std::chrono::seconds(1));
        return replayed();
    }

    // Engine Unix time minus recording time (ms).
    static double recordingOffset_ms() {
        return VelnoraCpp::Current::data_capture_unix_time_ms_offset.load();
    }

    std::vector<Position> positions() const { return recorder_->rows(); }

  private:
    std::string sandbox_;
    std::unique_ptr<Velnora::TestClock> clock_;
    bool localVenue_ = false;
    std::shared_ptr<VelnoraExample::StartCallback> callback_ =
        std::make_shared<VelnoraExample::StartCallback>();
    std::shared_ptr<VelnoraExample::PositionListener> recorder_;
};

// The example host's positions: rows "time ms,x,y,building id,floor id,accuracy m" after a header, at
// the recording's time. False when a row does not read.
bool readPositions(const std::string& path, std::vector<Position>& positions) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = VelnoraExample::fieldsOf(line);
        std::vector<double> v;
        for (const std::string& field : f) {
            if (const std::optional<double> value = VelnoraExample::numberOf(field)) v.push_back(*value);
        }
        if (f.size() != 6 || v.size() != 6) return false;
        positions.push_back({v[0], v[1], v[2], static_cast<int64_t>(v[3]), static_cast<int64_t>(v[4]), v[5]});
    }
    return true;
}

// The comma-separated numbers of `text`; false when one does not read.
bool numbersOf(const std::string& text, std::vector<double>& out) {
    for (const std::string& field : VelnoraExample::fieldsOf(text)) {
        const std::optional<double> value = VelnoraExample::numberOf(field);
        if (!value) return false;
        out.push_back(*value);
    }
    return !out.empty();
}

// The seed of `text`, a decimal number; nothing when it is not one.
std::optional<uint64_t> seedOf(const char* text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || text[0] == '-') return std::nullopt;
    return static_cast<uint64_t>(value);
}

// Writes `positions` as the example host does ("time ms,x,y,building id,floor id,accuracy m" after a
// header, at the recording's time), every number exact, so that two runs compare byte for byte.
bool writePositions(const std::string& path, const std::vector<Position>& positions, double offset_ms) {
    std::ofstream out(path);
    out << "time ms,x,y,building id,floor id,accuracy m\n";
    for (const Position& p : positions) {
        char line[256];
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%lld,%lld,%.17g\n", p.time_ms - offset_ms, p.x,
                      p.y, static_cast<long long>(p.buildingId), static_cast<long long>(p.floorId),
                      p.accuracy_m);
        out << line;
    }
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool judge = mode == "judge";
    const bool clocked = mode == "clocked";
    std::optional<uint64_t> seed;
    if (clocked && argc == 7) seed = seedOf(argv[5]);
    if (!((mode == "capture" && argc == 5) || (mode == "serve" && argc == 4) || (judge && argc == 7) ||
          seed)) {
        std::fprintf(
            stderr,
            "usage: velnora-install-check capture VENUE_DIR CAPTURE_PACKAGE TRUTH_CSV\n"
            "       velnora-install-check clocked VENUE_DIR CAPTURE_PACKAGE TRUTH_CSV SEED POSITIONS_CSV\n"
            "       velnora-install-check serve VENUE_DIR PORT_FILE\n"
            "       velnora-install-check judge VENUE_DIR POSITIONS_CSV TRUTH_CSV REPLAY_MEDIANS_M "
            "REPLAY_BUILDINGS\n");
        return 2;
    }
    std::vector<std::string> problems;
    const std::optional<Velnora::VenueContents> venue = Velnora::loadVenueDirectory(argv[2], problems);
    if (!venue)
        return fail(problems.empty() ? std::string(argv[2]) + ": not a venue directory" : problems.front());
    const std::vector<const char*> downloads = {"property list", "property files", "file sets"};
    if (mode == "serve") {
        LoopbackServers servers(*venue, kCaptureId, "");
        std::ofstream(argv[3]) << servers.port() << "\n";
        servers.waitForStop();
        for (const char* kind : downloads) {
            if (servers.answered(kind) == 0) return fail(std::string("the SDK never downloaded the ") + kind);
        }
        return 0;
    }

    const char* truthPath = argv[4];
    std::vector<TruthRow> truth;
    if (!readTruth(truthPath, truth))
        return fail(std::string(truthPath) + ": no rows \"time ms,x,y,floor id\"");
    std::vector<int64_t> buildings;
    for (const auto& [id, data] : venue->buildings) buildings.push_back(id);
    // The medians of replays of the walk with different seeds (the spread of one walk's dot), and the
    // buildings their dots stood in.
    std::vector<double> replayMedians_m;
    std::vector<int64_t> replayBuildings;
    std::vector<Position> positions;
    double offset_ms = 0.0;
    if (judge) {
        std::vector<double> ids;
        if (!numbersOf(argv[5], replayMedians_m) || !numbersOf(argv[6], ids))
            return fail("no replay medians or buildings to compare with");
        for (const double id : ids) replayBuildings.push_back(static_cast<int64_t>(id));
        if (!readPositions(argv[3], positions))
            return fail(std::string(argv[3]) + ": not rows \"time ms,x,y,building id,floor id,accuracy m\"");
    } else {
        std::ifstream packageFile(argv[3], std::ios::binary);
        const std::string package((std::istreambuf_iterator<char>(packageFile)),
                                  std::istreambuf_iterator<char>());
        if (package.empty()) return fail(std::string(argv[3]) + ": no data-capture package");
        LoopbackServers servers(*venue, kCaptureId, package);
        {
            std::optional<Deterministic> deterministic;
            if (seed) deterministic = Deterministic{*seed, argv[2]};
            Host host(servers.base(), kCaptureId, deterministic);
            if (!host.ready()) return fail(std::string(argv[2]) + ": the SDK does not start from it");
            if (!host.start())
                return fail("the SDK reported no successful start-up (failure code " +
                            std::to_string(host.failure()) + ")");
            if (servers.answered("capture package") != 1)
                return fail("the SDK did not fetch the capture package");
            if (!host.replay(truth.front().time_ms, truth.back().time_ms))
                return fail("the engine did not start replaying the capture package");
            offset_ms = Host::recordingOffset_ms();
            positions = host.positions();
        }
        for (const char* kind : downloads) {
            if (!clocked && servers.answered(kind) == 0)
                return fail(std::string("the SDK never downloaded the ") + kind);
        }
        if (clocked && !writePositions(argv[6], positions, offset_ms))
            return fail(std::string(argv[6]) + ": cannot be written");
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
        if (inside && judge &&
            std::find(replayBuildings.begin(), replayBuildings.end(), p.buildingId) == replayBuildings.end())
            return fail("a live position in building " + std::to_string(p.buildingId) +
                        ", where the replay's dot never stood");
        indoors += inside ? 1 : 0;
        // As the replay counts: from the first position in a building on.
        if (indoors > 0) errors.push_back(errorAt(truth, p.time_ms - offset_ms, p));
    }
    if (indoors < kFewestPositions)
        return fail("only " + std::to_string(indoors) + " of the positions are in a building of the venue");
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    const double median_m = errors[errors.size() / 2];
    std::printf("velnora-install-check: %s, %zu positions (%zu in a building), median error %.2f m\n",
                judge     ? "the example host's live feed"
                : clocked ? "data capture on a test clock"
                          : "data capture",
                positions.size(), indoors, median_m);
    if (!judge && median_m > kLargestMedianError_m)
        return fail("the median error is over " + std::to_string(kLargestMedianError_m) + " m");
    if (judge) {
        const auto [lowest, highest] = std::minmax_element(replayMedians_m.begin(), replayMedians_m.end());
        // With several replays a live median below them all passes: the live feed's timing moves a real
        // walk's dot by more than the replays' seeds do (5.5 to 10.7 m live on the sample's walk against
        // 9.5 to 11.6 m over ten seeds), and a dot better than the replays' is no fault of the live path.
        const bool belowPasses = replayMedians_m.size() > 1;
        if ((!belowPasses && median_m < (1.0 - kLiveMedianShare) * *lowest) ||
            median_m > (1.0 + kLiveMedianShare) * *highest)
            return fail("the live median error is not within 10 % of the replays' " +
                        std::to_string(*lowest) + " to " + std::to_string(*highest) + " m");
    }
    return 0;
}
