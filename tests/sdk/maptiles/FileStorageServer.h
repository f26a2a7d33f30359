#pragma once

// The file-storage service on a loopback server for the map-tile tests: "GET /api/v1/storage?key=K&id=I"
// answers the reply scripted for id I (404 for an unknown id, 403 for a key other than kAccessKey),
// counts the requests, and can hold every answer until the test releases it. While it lives the
// file-storage roots of every environment point at it and the repository's access key is kAccessKey.
// FilerSandboxFixture gives each test a fresh settings store and sandbox.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "platform/PlatformSandbox.h"
#include "sdk/maptiles/FilerRepository.h"
#include "sdk/network/VLUrlManager.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora::test {

class FileStorageServer {
  public:
    static constexpr char kAccessKey[] = "417";

    struct Reply {
        int status = 200;
        std::string body;
    };

    FileStorageServer() {
        server_.server().Get("/api/v1/storage",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 requests_.fetch_add(1);
                                 std::unique_lock<std::mutex> lock(mutex_);
                                 released_.wait(lock, [this] { return !holding_; });
                                 ids_.push_back(request.get_param_value("id"));
                                 if (request.get_param_value("key") != kAccessKey) {
                                     response.status = 403;
                                     return;
                                 }
                                 const auto reply = replies_.find(request.get_param_value("id"));
                                 if (reply == replies_.end()) {
                                     response.status = 404;
                                     return;
                                 }
                                 response.status = reply->second.status;
                                 response.set_content(reply->second.body, "application/zip");
                             });
        server_.start();
        VLServerRoots roots;
        roots.productionFilterDataRoot = server_.url("/api/v1/");
        roots.testingFilterDataRoot = server_.url("/api/v1/");
        VLUrlManager::setServerRoots(roots);
        FilerRepository::setAccessKey(std::string(kAccessKey));
    }
    ~FileStorageServer() {
        release();
        server_.stop();
        FilerRepository::setAccessKey(std::nullopt);
        VLUrlManager::resetServerRootsForTesting();
    }

    void reply(const std::string& id, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[id] = std::move(reply);
    }
    // Holds every answer from now on until `release`.
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding_ = false;
        }
        released_.notify_all();
    }
    int requests() const { return requests_.load(); }
    std::vector<std::string> ids() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ids_;
    }

  private:
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> ids_;
    std::atomic<int> requests_{0};
    bool holding_ = false;
    std::condition_variable released_;
};

// A fresh settings store and an empty sandbox per test; `root_` is the repository's storage root in it.
class FilerSandboxFixture : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
        root_ = std::filesystem::path(FilerRepository::filerDir());
    }
    void TearDown() override {
        DispatchQueue::main().waitIdle();
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }

    std::filesystem::path root_;
};

}  // namespace Velnora::test
