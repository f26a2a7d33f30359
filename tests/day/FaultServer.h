#pragma once

// The day's loopback servers: the venue's positioning-data and file-storage servers (VenueServer), the
// content server's building entities and property categories (a few shops per floor, under a content
// version that the day moves on, so that the SDK syncs again), the analytics upload endpoints, and a
// fault switch in front of every route. While a fault is on, each
// request meets it: an answer 500, a stall past the client's time-out, or a reply whose body stops
// half-way and whose connection then closes. The analytics endpoints accept a package with 200 and count
// it by the identifier its request header carries (kPackageIdHeader), as a server that drops repeats
// does, so that a package received twice shows. The file-storage service serves the day's map
// packages (TilePackages) by id, in chunks, and counts what it sent.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/store/VenueDirectory.h"

namespace Velnora::StoreTest {
class VenueServer;
}

namespace Velnora::Day {

class TilePackages;

// What the servers do to each request.
enum class HttpFault : int32_t { none = 0, error500, stall, cutBody };

// The name of a fault as the figures print it.
const char* httpFaultName(HttpFault fault);

// The header of an analytics upload that carries its package's identifier.
constexpr char kPackageIdHeader[] = "Idempotency-Key";
// An FNV-1a hash of a package's bytes as posted.
uint64_t bodyHash(const std::string& bytes);

class FaultServer {
  public:
    // Serves `venue` and `packages` (which must outlive the server); a stalled request is answered after
    // `stall_ms`.
    FaultServer(const VenueContents& venue, const TilePackages& packages, int32_t stall_ms);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // "http://127.0.0.1:<port>".
    std::string baseUrl() const;
    // The fault every request meets from now on.
    void setFault(HttpFault fault) { fault_.store(fault); }
    // The content version the content server serves from now on, which is also the version of the map
    // whose tile package the property list names.
    void setContentVersion(int32_t version) { contentVersion_.store(version); }
    // How many content replies were served whole.
    int64_t contentReplies() const { return contentReplies_.load(); }
    // How many requests met each fault so far.
    std::map<HttpFault, int64_t> faultCounts() const;
    // Each accepted analytics package by its identifier ("" for uploads that carried none): how many
    // times it was accepted.
    std::map<std::string, int32_t> acceptedPackages() const;
    // One acceptance of an analytics package: its identifier, its body's hash and when the answer went
    // out.
    struct Receipt {
        std::string id;
        uint64_t body = 0;
        std::chrono::steady_clock::time_point at;
    };
    // Every acceptance so far, oldest first.
    std::vector<Receipt> receipts() const;
    // Accepted packages by upload path.
    std::map<std::string, int32_t> acceptedByPath() const;

    // The faults that the next requests for a tile package meet, one each in order, whatever the fault
    // of the hour (the file-storage service failing on its own).
    void setTileFaults(std::vector<HttpFault> faults);
    // Called on the server's thread when half the tile package's body has gone out, before the rest.
    void setTileHalfSentHook(std::function<void()> hook);
    // What the file-storage service did with the map packages' requests, by file-storage id.
    struct PackageFigures {
        // The requests that reached the package, the bodies sent to their end, and the requests that
        // met a fault instead.
        int64_t requests = 0;
        int64_t sentWhole = 0;
    };
    std::map<std::string, PackageFigures> packageFigures() const;
    // The requests for a map package that met a fault.
    int64_t packageFaults() const { return packageFaults_.load(); }

  private:
    const int32_t stall_ms_;
    std::atomic<HttpFault> fault_{HttpFault::none};
    std::atomic<int32_t> contentVersion_{0};
    std::atomic<int64_t> contentReplies_{0};
    std::atomic<int64_t> packageFaults_{0};
    mutable std::mutex mutex_;
    std::map<HttpFault, int64_t> faultCounts_;
    std::map<std::string, int32_t> accepted_;
    std::vector<Receipt> receipts_;
    std::map<std::string, int32_t> acceptedByPath_;
    std::map<std::string, PackageFigures> packageFigures_;
    std::function<void()> tileHalfSent_;
    std::vector<HttpFault> tileFaultsAhead_;
    std::unique_ptr<StoreTest::VenueServer> server_;
};

}  // namespace Velnora::Day
