#include "tests/day/FaultServer.h"

#include <chrono>
#include <thread>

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
constexpr size_t kCutSent = 1000;
// How long an accepted upload waits for its answer.
constexpr int32_t kAcceptDelay_ms = 200;

}  // namespace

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

uint64_t packageId(const std::string& bytes) {
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

FaultServer::FaultServer(const VenueContents& venue, int32_t stall_ms) : stall_ms_(stall_ms) {
    server_ = std::make_unique<StoreTest::VenueServer>(venue, std::nullopt, [this](httplib::Server& http) {
        http.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
            const HttpFault fault = fault_.load();
            if (fault == HttpFault::none) return httplib::Server::HandlerResponse::Unhandled;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                ++faultCounts_[fault];
            }
            switch (fault) {
                case HttpFault::error500:
                    res.status = 500;
                    break;
                case HttpFault::stall:
                    std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms_));
                    res.status = 503;
                    break;
                case HttpFault::cutBody:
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
        for (const char* path : kUploadPaths) {
            http.Post(path, [this, path](const httplib::Request& req, httplib::Response& res) {
                // The uploader removes a package's file once it is accepted: the answer waits a moment
                // so that the day's watch of the folder reads every file first.
                std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptDelay_ms));
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    ++accepted_[packageId(req.body)];
                    receipts_.push_back({packageId(req.body), std::chrono::steady_clock::now()});
                    ++acceptedByPath_[path];
                }
                res.status = 200;
                res.set_content("{}", "application/json");
            });
        }
    });
}

FaultServer::~FaultServer() = default;

std::string FaultServer::baseUrl() const { return server_->baseUrl(); }

std::map<HttpFault, int64_t> FaultServer::faultCounts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return faultCounts_;
}

std::map<uint64_t, int32_t> FaultServer::acceptedPackages() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

std::vector<FaultServer::Receipt> FaultServer::receipts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return receipts_;
}

std::map<std::string, int32_t> FaultServer::acceptedByPath() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return acceptedByPath_;
}

}  // namespace Velnora::Day
