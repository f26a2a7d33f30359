#pragma once

// A VLBridgeServices double that records every line the bridge writes (all levels enabled) and answers
// the settings switches as a test sets them. ScopedBridgeServices installs one for the length of a test
// and uninstalls it afterwards.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/support/VLBridgeServices.h"

namespace VelnoraCpp::TestSupport {

class RecordingBridgeServices : public Velnora::VLBridgeServices {
  public:
    struct Line {
        int64_t level;
        std::string function;
        std::string message;
    };

    bool isLogEnabled(int64_t) const override { return true; }
    void log(int64_t l, const char* f, const char* message) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(Line{l, f, message});
    }
    bool debugTestModuleEnable() const override { return false; }
    bool debugDrawTrajectory() const override { return false; }
    bool postLiveLocationEnabled() const override { return false; }

    // A copy of the lines written so far, in order.
    std::vector<Line> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

  private:
    mutable std::mutex mutex_;
    mutable std::vector<Line> lines_;
};

// Installs a fresh recording double when made and uninstalls it when destroyed.
class ScopedBridgeServices {
  public:
    ScopedBridgeServices() : services_(std::make_shared<RecordingBridgeServices>()) {
        Velnora::VLBridgeServices::install(services_);
    }
    ~ScopedBridgeServices() { Velnora::VLBridgeServices::install(nullptr); }
    ScopedBridgeServices(const ScopedBridgeServices&) = delete;
    ScopedBridgeServices& operator=(const ScopedBridgeServices&) = delete;

    RecordingBridgeServices& operator*() const { return *services_; }
    RecordingBridgeServices* operator->() const { return services_.get(); }

  private:
    std::shared_ptr<RecordingBridgeServices> services_;
};

}  // namespace VelnoraCpp::TestSupport
