/*
 * Answers HTTP requests on a loopback server and lets a test make them fail on demand. The
 * constructor registers one gate that runs ahead of the routes; it either ends a request with a
 * fault, answers the property list itself, or lets the request go on to the content, storage and
 * upload handlers. Those handlers run on the server's threads while the test calls the setters and
 * getters, so single values are atomics and the maps, lists and hook are guarded by mutex_. The
 * test sets a fault, a content version or a hook, drives its client, then reads the counts back as
 * copies.
 */
#include "tests/day/FaultServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/day/TilePackages.h"

// After the venue headers: the server's system headers define `_res`, a name the matrix library uses.
#include "tests/sdk/store/VenueServer.h"

namespace Velnora::Day {

namespace {

// The upload paths of the analytics package types under the analytics and calibration roots.
constexpr const char* kUploadPaths[] = {
    "/v4.7/api/Analytics/PostAnalyticsPackage", "/v4.7/api/Analytics/PostAnalyticsSessionPackage",
    "/v4.7/api/MobileAnalytics/PostMobileAnalyticsPackage", "/v4.7/api/DataCapture/PostPackage"};
// The length a cut reply announces, and the part of it that is sent before the connection closes.
constexpr size_t kCutAnnounced = 64 * 1024;
// Must stay below kCutAnnounced, as the reply counts as cut only because fewer bytes arrive than
// its length promised.
constexpr size_t kCutSent = 1000;
// The file-storage service's route of single files and the bytes of each chunk it sends of one.
constexpr char kStoragePath[] = "/api/v1/storage";
// Compared with the request path as a whole, closing slash included, so a longer or shorter path
// goes on to the normal routes.
constexpr char kPropertyListPath[] = "/v4.7/api/MapData/PropertyList/";
constexpr size_t kPackageChunk = 64 * 1024;

// The shops the content server lists on each floor of a building.
constexpr int32_t kShopsPerFloor = 4;

// The content server's entities of building `buildingId` of `propertyId` at content version `version`:
// the building's record, the building, and its shops on each of the venue's floors of it.
std::string buildingEntities(const VenueContents& venue, int32_t propertyId, int32_t buildingId,
                             int32_t version) {
    // Shop identifiers are built from the floor and the shop's index: floor 12 gives 1200 to 1203.
    // The building's own entity takes buildingId * 1000, so building 7 gives 7000. Only the shops'
    // names and the syncId carry the version, so these are what changes between two versions of
    // the same building.
    nlohmann::json entities = nlohmann::json::array();
    const std::string v = std::to_string(version);
    entities.push_back({{"entityId", buildingId * 1000},
                        {"buildingId", buildingId},
                        {"floorId", -1},
                        {"propertyId", propertyId},
                        {"holidayOpeningHours", nlohmann::json::array()},
                        {"longName", {{"en", "Building " + std::to_string(buildingId)}}}});
    // The building's floors, from its property description.
    std::vector<int32_t> floors;
    for (const std::string& description : venue.descriptions) {
        // Parsing with exceptions off gives a discarded value for malformed text; that value is
        // not an object, so the next line passes over the description.
        const nlohmann::json property = nlohmann::json::parse(description, nullptr, false);
        if (!property.is_object() || !property.contains("buildingInfoMap")) continue;
        const nlohmann::json& buildings = property["buildingInfoMap"];
        const std::string key = std::to_string(buildingId);
        // A building missing from this description, or listed without floors, adds nothing here.
        // If no description has floors for it, the reply still holds the building's entity, with
        // no shops.
        if (!buildings.contains(key) || !buildings[key].contains("floorInfoMap")) continue;
        for (const auto& [floor, info] : buildings[key]["floorInfoMap"].items())
            floors.push_back(std::stoi(floor));
    }
    for (const int32_t floor : floors) {
        for (int32_t shop = 0; shop < kShopsPerFloor; ++shop) {
            entities.push_back({{"entityId", floor * 100 + shop},
                                {"buildingId", buildingId},
                                {"floorId", floor},
                                {"propertyId", propertyId},
                                {"holidayOpeningHours", nlohmann::json::array()},
                                {"longName",
                                 {{"en", "Shop " + std::to_string(shop) + " of floor " +
                                             std::to_string(floor) + ", version " + v}}}});
        }
    }
    // Same identifier and name as the first entity above, but under floor 0 where that one has
    // floor -1.
    const nlohmann::json info = {{"entityId", buildingId * 1000},
                                 {"buildingId", buildingId},
                                 {"floorId", 0},
                                 {"propertyId", propertyId},
                                 {"holidayOpeningHours", nlohmann::json::array()},
                                 {"longName", {{"en", "Building " + std::to_string(buildingId)}}}};
    return nlohmann::json{{"syncId", "content-" + v},
                          {"imageBaseUrl", "http://127.0.0.1/"},
                          {"info", info},
                          {"entities", entities}}
        .dump();
}

}  // namespace

// Returns string literals, so the pointer stays valid for the whole run. The switch has no
// default; a value outside the enumerators falls through to "?".
const char* httpFaultName(HttpFault fault) {
    switch (fault) {
        case HttpFault::none:
            return "none";
        case HttpFault::error500:
            return "http-500";
        case HttpFault::stall:
            return "http-stall";
        case HttpFault::cutBody:
            return "http-cut-body";
    }
    return "?";
}

uint64_t bodyHash(const std::string& bytes) {
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : bytes) {
        // The cast keeps bytes of 0x80 and above from being sign-extended where char is signed,
        // which would flip the upper bits of the hash too. The multiplication wraps modulo 2^64,
        // as unsigned arithmetic does.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

FaultServer::FaultServer(const VenueContents& venue, const TilePackages& packages, int32_t stall_ms)
    : stall_ms_(stall_ms) {
    // Created in the body, once the other members are initialised, because the handlers capture
    // `this` and use them. The handlers also hold `venue` and `packages` by reference.
    server_ = std::make_unique<StoreTest::VenueServer>(
        venue, std::nullopt, [this, &venue, &packages](httplib::Server& http) {
            // Runs before httplib looks for a route. Handled ends the request with what `res`
            // holds; Unhandled passes it on to the handlers below, so their counters leave out
            // requests that met a fault.
            http.set_pre_routing_handler(
                [this, &venue, &packages](const httplib::Request& req, httplib::Response& res) {
                    // Read once, so a setFault call during the request cannot change which fault
                    // it is counted under and given.
                    HttpFault fault = fault_.load();
                    // The queue is consulted only while no general fault is on, so requests failed
                    // by the general fault use up no entry. An entry of HttpFault::none is used up
                    // too and lets its request through: {error500, none, stall} fails the first
                    // tile request, serves the second and stalls the third.
                    if (fault == HttpFault::none && req.path == kStoragePath) {
                        // A request for a tile package may meet one of the faults set aside for them.
                        const std::shared_ptr<const ServedPackage> package =
                            packages.find(req.get_param_value("id"));
                        // Testing and removing the front entry under one lock gives each entry to
                        // a single request. The lock ends with this block, which matters because
                        // mutex_ is not recursive and is taken again below.
                        const std::lock_guard<std::mutex> lock(mutex_);
                        if (package && package->tiles && !tileFaultsAhead_.empty()) {
                            fault = tileFaultsAhead_.front();
                            tileFaultsAhead_.erase(tileFaultsAhead_.begin());
                        }
                    }
                    if (fault == HttpFault::none && req.path == kPropertyListPath) {
                        // The property list names the tile package of the map's current version.
                        nlohmann::json map = nlohmann::json::object();
                        for (size_t i = 0; i < venue.descriptions.size(); ++i) {
                            // The first description is replaced by the one for the current content
                            // version, so setContentVersion changes what the next property list
                            // names; the others are served as the venue gives them. A description
                            // without a property id is left out of the map.
                            const std::string description =
                                i == 0 ? packages.description(contentVersion_.load()) : venue.descriptions[i];
                            if (const std::optional<int32_t> id = descriptionPropertyId(description))
                                map[std::to_string(*id)] = nlohmann::json::parse(description);
                        }
                        res.set_content(nlohmann::json{{"propertyMap", map}}.dump(), "application/json");
                        return httplib::Server::HandlerResponse::Handled;
                    }
                    if (fault == HttpFault::none) return httplib::Server::HandlerResponse::Unhandled;
                    {
                        // The lock has its own scope so that it is released before the stall
                        // below; held through the sleep, it would block the other handlers and the
                        // getters for stall_ms_.
                        const std::lock_guard<std::mutex> lock(mutex_);
                        ++faultCounts_[fault];
                    }
                    if (req.path == kStoragePath) ++packageFaults_;
                    switch (fault) {
                        case HttpFault::error500:
                            res.status = 500;
                            break;
                        case HttpFault::stall:
                            // Holds this request's server thread for the whole time, then answers
                            // 503.
                            std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms_));
                            res.status = 503;
                            break;
                        case HttpFault::cutBody:
                            // The first call, at offset 0, sends 1000 of the 65536 announced
                            // bytes. The next call comes at offset 1000 and returns false, which
                            // makes httplib give up the reply and close the connection.
                            res.set_content_provider(kCutAnnounced, "application/octet-stream",
                                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                                         if (offset >= kCutSent) return false;
                                                         const std::string part(kCutSent, 'x');
                                                         sink.write(part.data(), part.size());
                                                         return true;
                                                     });
                            break;
                        case HttpFault::none:
                            break;
                    }
                    return httplib::Server::HandlerResponse::Handled;
                });
            http.Post(R"(/cms/v1/cms/property/(\d+)/building/(\d+))",
                      [this, &venue](const httplib::Request& req, httplib::Response& res) {
                          // The version is read once per request and handed over, so the syncId
                          // and the shop names in one reply agree even if it changes meanwhile.
                          res.set_content(buildingEntities(venue, std::stoi(req.matches[1]),
                                                           std::stoi(req.matches[2]), contentVersion_.load()),
                                          "application/json");
                          ++contentReplies_;
                      });
            // The lists are empty in every version; only the syncId moves on. The global
            // categories below work the same way.
            http.Post(R"(/cms/v1/cms/property/(\d+)/categories)", [this](const httplib::Request&,
                                                                         httplib::Response& res) {
                res.set_content(
                    nlohmann::json{{"syncId", "categories-" + std::to_string(contentVersion_.load())},
                                   {"roots", nlohmann::json::array()},
                                   {"categories", nlohmann::json::array()}}
                        .dump(),
                    "application/json");
                ++contentReplies_;
            });
            http.Post("/cms/v1/cms/categories/", [this](const httplib::Request&, httplib::Response& res) {
                res.set_content(nlohmann::json{{"syncId", "global-" + std::to_string(contentVersion_.load())},
                                               {"imageBaseUrl", "http://127.0.0.1/"},
                                               {"roots", nlohmann::json::array()},
                                               {"categories", nlohmann::json::array()}}
                                    .dump(),
                                "application/json");
                ++contentReplies_;
            });
            // Gives the same "content-" syncId as a building reply at the same version, so a
            // client can compare the two. This answer is not added to contentReplies_.
            http.Post(R"(/cms/v1/cms/property/(\d+)/sync)", [this](const httplib::Request&,
                                                                   httplib::Response& res) {
                res.set_content(
                    nlohmann::json{{"syncId", "content-" + std::to_string(contentVersion_.load())}}.dump(),
                    "application/json");
            });
            http.Get(kStoragePath, [this, &packages](const httplib::Request& req, httplib::Response& res) {
                const std::shared_ptr<const ServedPackage> package = packages.find(req.get_param_value("id"));
                if (!package) {
                    // An unknown id is answered before the count below, so it leaves no entry in
                    // packageFigures_.
                    res.status = 404;
                    return;
                }
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    ++packageFigures_[package->filerId].requests;
                }
                // The provider is called after this handler has returned. It holds the package by
                // shared_ptr, which keeps the bytes alive until the sending ends.
                res.set_content_provider(
                    package->bytes.size(), "application/octet-stream",
                    [this, package](size_t offset, size_t length, httplib::DataSink& sink) {
                        const size_t size = package->bytes.size(), half = size / 2;
                        // A package of 200000 bytes goes out as three chunks of 65536 and a last
                        // one of 3392.
                        const size_t chunk = std::min(length, kPackageChunk);
                        // Picks the chunk that contains the middle byte, so the hook runs once in
                        // a full send. With 200000 bytes the middle is 100000, and the hook runs
                        // before the second chunk, which covers 65536 to 131071. A package that
                        // fits in one chunk has it run before its first byte.
                        if (package->tiles && offset <= half && offset + chunk > half) {
                            std::function<void()> hook;
                            {
                                // The hook is copied under the lock and called outside it, so it
                                // may itself call methods that take mutex_, or be replaced while
                                // it runs.
                                const std::lock_guard<std::mutex> lock(mutex_);
                                hook = tileHalfSent_;
                            }
                            if (hook) hook();
                        }
                        // A failed write ends the send here, so a client that goes away midway
                        // leaves the request counted but not sentWhole.
                        if (!sink.write(package->bytes.data() + offset, chunk)) return false;
                        if (offset + chunk == size) {
                            const std::lock_guard<std::mutex> lock(mutex_);
                            ++packageFigures_[package->filerId].sentWhole;
                        }
                        return true;
                    });
            });
            for (const char* path : kUploadPaths) {
                // The path is captured as a pointer to a string literal, so it outlives the loop
                // and serves as the key for the count by path.
                http.Post(path, [this, path](const httplib::Request& req, httplib::Response& res) {
                    // A package is told by the identifier its header carries, as a server that drops
                    // repeats tells it; a repeat is answered as the first upload was, and counted. The
                    // receipt is put down to the moment the answer goes out.
                    const std::string id = req.get_header_value(kPackageIdHeader);
                    {
                        // One lock covers the three records, so they grow together. The clock is
                        // read under it as well, so the order of receipts_ matches the order of
                        // their times.
                        const std::lock_guard<std::mutex> lock(mutex_);
                        ++accepted_[id];
                        receipts_.push_back({id, bodyHash(req.body), std::chrono::steady_clock::now()});
                        ++acceptedByPath_[path];
                    }
                    res.status = 200;
                    res.set_content("{}", "application/json");
                });
            }
        });
}

// Defined here because the header only declares VenueServer, and unique_ptr needs the full type to
// delete it. server_ is the last member and so is destroyed first, while the mutex and maps its
// handlers use still exist.
FaultServer::~FaultServer() = default;

std::string FaultServer::baseUrl() const { return server_->baseUrl(); }

// Like the getters below, returns a copy taken under the lock, so the caller can walk it while
// requests go on changing the original.
std::map<HttpFault, int64_t> FaultServer::faultCounts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return faultCounts_;
}

std::map<std::string, int32_t> FaultServer::acceptedPackages() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

std::vector<FaultServer::Receipt> FaultServer::receipts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return receipts_;
}

// With no uploads under way, these counts add up to the number of receipts, and so do those of
// acceptedPackages.
std::map<std::string, int32_t> FaultServer::acceptedByPath() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return acceptedByPath_;
}

// Replaces what is left of the earlier list instead of adding to it; an empty list cancels the
// faults still waiting.
void FaultServer::setTileFaults(std::vector<HttpFault> faults) {
    const std::lock_guard<std::mutex> lock(mutex_);
    tileFaultsAhead_ = std::move(faults);
}

// An empty function turns the hook off. A send that has already copied the old hook may still run
// it after this returns.
void FaultServer::setTileHalfSentHook(std::function<void()> hook) {
    const std::lock_guard<std::mutex> lock(mutex_);
    tileHalfSent_ = std::move(hook);
}

// Holds an entry only for packages requested at least once. The difference between requests and
// sentWhole covers sends that broke off as well as those still running.
std::map<std::string, FaultServer::PackageFigures> FaultServer::packageFigures() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return packageFigures_;
}

}  // namespace Velnora::Day
