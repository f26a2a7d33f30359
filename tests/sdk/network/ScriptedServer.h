#pragma once

// A loopback server that answers every GET and POST with the reply scripted for its path (200 with an
// empty body when none is), records each request as it came (method, raw target, body, content type) and
// points the server roots at itself, so network clients made afterwards talk to it.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/network/VLUrlManager.h"
#include "tests/sdk/network/LoopbackServer.h"

namespace Velnora::test {

class ScriptedServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    struct Request {
        std::string method;
        // The path with its query, as sent.
        std::string target;
        std::string body;
        std::string contentType;
    };

    ScriptedServer() {
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(
                    Request{req.method, req.target, req.body, req.get_header_value("Content-Type")});
                if (auto found = replies_.find(req.path); found != replies_.end()) reply = found->second;
            }
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        };
        server_.server().Get(".*", handle);
        server_.server().Post(".*", handle);
        server_.start();
        VLServerRoots roots;
        roots.productionPositioningRoot = server_.url("/");
        roots.cmsProductionRoot = server_.url("/api/");
        VLUrlManager::setServerRoots(roots);
    }

    // The server stops before the members its handlers use go.
    ~ScriptedServer() { server_.stop(); }

    // Answers requests to `path` (without query) with `reply` from now on.
    void script(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = std::move(reply);
    }
    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    void clearRequests() {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.clear();
    }
    // Ends the server: every later request is refused.
    void stop() { server_.stop(); }

  private:
    test::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
};

}  // namespace Velnora::test
