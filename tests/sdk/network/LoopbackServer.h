#pragma once

// A cpp-httplib server on an ephemeral port of 127.0.0.1, running on its own thread for one test. It
// keeps a log of every request its routes handled (written once the route's handler has run, before the
// reply goes out), so a test can check what reached
// the wire. Built with CPPHTTPLIB_OPENSSL_SUPPORT, it can serve TLS with a given certificate and key.

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velnora::test {

// One request as the server received it.
struct LoggedRequest {
    std::string method;
    std::string path;
    // The query parameters, decoded.
    httplib::Params params;
    httplib::Headers headers;
    std::string body;

    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    // The value of header `name` (names match without regard to case), or "" when it is absent.
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class LoopbackServer {
  public:
    LoopbackServer() : server_(std::make_unique<httplib::Server>()) { logRequests(); }
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    // A TLS server with the PEM certificate `certificatePath` and key `keyPath`.
    LoopbackServer(const std::string& certificatePath, const std::string& keyPath)
        : server_(std::make_unique<httplib::SSLServer>(certificatePath.c_str(), keyPath.c_str())),
          tls_(true) {
        logRequests();
    }
#endif
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { stop(); }

    httplib::Server& server() { return *server_; }

    // Binds to a free port and starts serving; routes must be set before.
    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    void stop() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>" ("https" for a TLS server).
    std::string url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The requests received so far, oldest first.
    std::vector<LoggedRequest> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

  private:
    void logRequests() {
        server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(LoggedRequest{req.method, req.path, req.params, req.headers, req.body});
        });
    }

    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<LoggedRequest> requests_;
};

}  // namespace Velnora::test
