#pragma once

// A recording stand-in for the intake's platform face (the host side of IDataSourceSwigBridge): every
// request is kept as a short text, in the order the requests arrived, from whichever thread made them.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"

namespace VelnoraCpp::TestSupport {

class DataSourceBridgeRecorder : public IDataSourceSwigBridge {
  public:
    bool isBeingDestroyed() const override { return false; }

    void startListeningGpsCellular() override { record("startGps"); }
    void startListeningWifi() override { record("startWifi"); }
    void startListeningWifiConnectivity() override { record("startConnectivity"); }
    void startListeningBle() override { record("startBle()"); }
    // Recorded as "startBle(A,B)".
    void startListeningBle(const std::vector<std::string>& uuids) override {
        std::string text = "startBle(";
        for (size_t i = 0; i < uuids.size(); ++i) text += (i > 0 ? "," : "") + uuids[i];
        record(text + ")");
    }
    void stopListeningGpsCellular() override { record("stopGps"); }
    void stopListeningWifi() override { record("stopWifi"); }
    void stopListeningWifiConnectivity() override { record("stopConnectivity"); }
    void stopListeningBle() override { record("stopBle"); }
    void startListeningSensors() override { record("startSensors"); }
    void stopListeningSensors() override { record("stopSensors"); }
    void startAdvertisingBleAdHoc(const uint8_t*, uint64_t length) override {
        record("startAdvertising(" + std::to_string(length) + ")");
    }
    void stopAdvertisingBleAdHoc() override { record("stopAdvertising"); }
    void startListeningBleAdHoc() override { record("startListeningBleAdHoc"); }
    void stopListeningBleAdHoc() override { record("stopListeningBleAdHoc"); }
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest>) override {
        record("requestZoneChangeConfirmation");
    }
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList>) override {
        record("requestSelectNearbyEntityList");
    }

    // Every request so far.
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // How many requests equal `request`.
    size_t countOf(const std::string& request) const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t count = 0;
        for (const std::string& r : requests_) count += r == request ? 1 : 0;
        return count;
    }
    // Waits until at least `count` requests arrived (giving up after a generous limit, so a missing
    // request fails the test instead of hanging it) and returns all of them.
    std::vector<std::string> waitFor(size_t count) const {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return requests_.size() >= count; });
        return requests_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.clear();
    }

    // Makes the next request equal to `request` wait, inside the call, until `release()`; `entered()`
    // tells whether it has begun waiting.
    void holdNext(const std::string& request) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = request;
        released_ = false;
        entered_ = false;
    }
    bool entered() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    void record(const std::string& request) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!held_.empty() && request == held_) {
            held_.clear();
            entered_ = true;
            changed_.wait(lock, [&] { return released_; });
        }
        requests_.push_back(request);
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> requests_;
    std::string held_;
    bool entered_ = false;
    bool released_ = false;
};

}  // namespace VelnoraCpp::TestSupport
