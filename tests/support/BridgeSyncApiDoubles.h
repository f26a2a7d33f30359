#pragma once

// Test doubles of the SDK layer as the host bridge reaches it: the logger and switches
// (RecordingBridgeServices), the start-up entries (RecordingStartupApi) and the stored and downloadable
// map data (ScriptedMapDataStore). Each writes one line per call to a CallLog, so that a test can assert
// on what the bridge asked in which order. Header-only: the tests that use them link the bridge. All are
// thread-safe (the engine calls them from its threads while the test reads the log).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/data/VLObjectDataMap.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiStartup.h"
#include "bridge/support/VLBridgeServices.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TestSupport {

// Every level enabled, every switch off (live-location posting may be switched on); each line is logged
// as "<level>|<function>|<message>".
class RecordingBridgeServices : public Velnora::VLBridgeServices {
  public:
    explicit RecordingBridgeServices(CallLog& log) : log_(log) {}
    void setPostLiveLocationEnabled(bool on) { postLiveLocation_ = on; }
    bool isLogEnabled(int64_t) const override { return true; }
    void log(int64_t l, const char* f, const char* message) const override {
        log_.add(std::to_string(l) + "|" + f + "|" + message);
    }
    bool debugTestModuleEnable() const override { return false; }
    bool debugDrawTrajectory() const override { return false; }
    bool postLiveLocationEnabled() const override { return postLiveLocation_; }

  private:
    CallLog& log_;
    std::atomic<bool> postLiveLocation_{false};
};

// Logs "onSDKSuccess()", "onSDKFailure(<code>)" and "onSDKStatusUpdate(<code>)".
class RecordingStartupApi : public Velnora::BridgeVelnoraCoreSyncApiStartup {
  public:
    explicit RecordingStartupApi(CallLog& log) : log_(log) {}
    void onSDKSuccess() override { log_.add("onSDKSuccess()"); }
    void onSDKFailure(Velnora::EnumSdkError errorCode) override {
        log_.add("onSDKFailure(" + std::to_string(static_cast<int64_t>(errorCode)) + ")");
    }
    void onSDKStatusUpdate(Velnora::EnumSdkUpdate update) override {
        log_.add("onSDKStatusUpdate(" + std::to_string(static_cast<int64_t>(update)) + ")");
    }

  private:
    CallLog& log_;
};

// An SDK map-data store over an in-memory server. Downloads copy a property (with the buildings served
// with it) or the property list from the server into the store. Every call is logged with its entry name
// and id, as "downloadPropertyData(1)" or "jsonDataForPropertyInfos()".
class ScriptedMapDataStore : public Velnora::BridgeVelnoraCoreSyncApiMapData {
  public:
    using Files = Velnora::VLObjectDataMap::DataMap;
    // How a property download ends: storing the server's data, storing nothing, not at all until the
    // test calls `finishHeldDownloads`, or storing the server's data on a thread of its own, which first
    // runs the hook set with `setOnDownloadThread` and then reports the end (the call returns at once).
    enum class DownloadEnd { STORES, FAILS, HELD, STORES_ON_ANOTHER_THREAD };

    explicit ScriptedMapDataStore(CallLog& log) : log_(log) {}
    ~ScriptedMapDataStore() override { joinDownloadThreads(); }

    // Waits for the download threads started so far. A slot keeps what was installed in it for the whole
    // process, so a fixture calls this at its end rather than waiting for the store's destruction.
    void joinDownloadThreads() {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threads.swap(threads_);
        }
        for (std::thread& thread : threads) thread.join();
    }

    // The engine's items as the store keeps them.
    static Files filesOf(const HashMap<int32_t, ByteArray>& items) {
        Files files;
        for (const auto& [code, bytes] : items)
            files.emplace(code,
                          Velnora::VLBasicTypeConverter::convertFromByteArray(bytes ? *bytes : ByteArray()));
        return files;
    }

    // ---- Server and store contents (each replaces what was there).
    // Serves one property: its description text, its files and its buildings' files, with `version`.
    void serveProperty(int64_t propertyId, std::string descriptionJson, Files propertyFiles,
                       std::map<int64_t, Files> buildingFiles, int64_t version) {
        std::lock_guard<std::mutex> lock(mutex_);
        server_[propertyId] = {std::move(descriptionJson), std::move(propertyFiles), std::move(buildingFiles),
                               version};
    }
    // Stores the served property, and the property list, as the downloads would.
    void storeServedProperty(int64_t propertyId) {
        std::lock_guard<std::mutex> lock(mutex_);
        listStored_ = true;
        storeLocked(propertyId);
    }
    void storeProperty(int64_t propertyId, std::optional<Files> files, int64_t version) {
        std::lock_guard<std::mutex> lock(mutex_);
        store_[propertyId].files = std::move(files);
        store_[propertyId].version = version;
        downloaded_.insert(propertyId);
    }
    void storeBuilding(int64_t buildingId, std::optional<Files> files, int64_t version) {
        std::lock_guard<std::mutex> lock(mutex_);
        storedBuildings_[buildingId] = {std::move(files), version};
    }
    void setDownloadEnd(DownloadEnd end) {
        std::lock_guard<std::mutex> lock(mutex_);
        downloadEnd_ = end;
    }
    void setOnDownloadThread(std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        onDownloadThread_ = std::move(hook);
    }
    // Ends the held downloads (storing nothing).
    void finishHeldDownloads() {
        std::vector<std::function<void()>> held;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held.swap(held_);
        }
        for (const auto& completed : held) completed();
    }
    int countCalls(const std::string& line) const {
        int count = 0;
        for (const std::string& logged : log_.lines()) count += logged == line ? 1 : 0;
        return count;
    }

    // ---- BridgeVelnoraCoreSyncApiMapData
    std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override {
        log_.add("jsonDataForPropertyInfos()");
        std::lock_guard<std::mutex> lock(mutex_);
        if (!listStored_) return std::nullopt;
        std::vector<std::string> texts;
        for (const auto& [id, served] : server_) texts.push_back(served.description);
        return texts;
    }
    std::optional<std::string> jsonDataForPropertyInfo(int64_t propertyId) override {
        log_.add("jsonDataForPropertyInfo(" + std::to_string(propertyId) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = server_.find(propertyId);
        if (!listStored_ || it == server_.end()) return std::nullopt;
        return it->second.description;
    }
    std::shared_ptr<Velnora::VLObjectDataMap> objectDataMapForPropertyData(int64_t propertyId) override {
        log_.add("objectDataMapForPropertyData(" + std::to_string(propertyId) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = store_.find(propertyId);
        return it == store_.end() ? nullptr : mapOf(it->second.files);
    }
    std::shared_ptr<Velnora::VLObjectDataMap> objectDataMapForBuildingData(int64_t buildingId) override {
        log_.add("objectDataMapForBuildingData(" + std::to_string(buildingId) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = storedBuildings_.find(buildingId);
        return it == storedBuildings_.end() ? nullptr : mapOf(it->second.files);
    }
    int64_t propertyVersion(int64_t propertyId) override {
        log_.add("propertyVersion(" + std::to_string(propertyId) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = store_.find(propertyId);
        return it == store_.end() ? -1 : it->second.version;
    }
    int64_t buildingVersion(int64_t buildingId) override {
        log_.add("buildingVersion(" + std::to_string(buildingId) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = storedBuildings_.find(buildingId);
        return it == storedBuildings_.end() ? -1 : it->second.version;
    }
    bool isPropertyDownloaded(int64_t propertyId) override {
        log_.add("isPropertyDownloaded(" + std::to_string(propertyId) + ")");
        std::lock_guard<std::mutex> lock(mutex_);
        return downloaded_.count(propertyId) > 0;
    }
    bool downloadPropertyInfoSync() override {
        log_.add("downloadPropertyInfoSync()");
        std::lock_guard<std::mutex> lock(mutex_);
        listStored_ = !server_.empty();
        return listStored_;
    }
    void downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                              std::function<void()> completed) override {
        log_.add("downloadPropertyData(" + std::to_string(propertyId) + ")");
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (downloadEnd_ == DownloadEnd::HELD) {
                held_.push_back(std::move(completed));
                return;
            }
            if (downloadEnd_ == DownloadEnd::STORES_ON_ANOTHER_THREAD) {
                threads_.emplace_back([this, propertyId, hook = onDownloadThread_, completed] {
                    if (hook) hook();
                    storeServedProperty(propertyId);
                    completed();
                });
                return;
            }
            if (downloadEnd_ == DownloadEnd::STORES) storeLocked(propertyId);
        }
        if (progress) progress(1.0);
        completed();
    }

  private:
    struct Served {
        std::string description;
        Files propertyFiles;
        std::map<int64_t, Files> buildingFiles;
        int64_t version = -1;
    };
    struct Stored {
        std::optional<Files> files;
        int64_t version = -1;
    };

    static std::shared_ptr<Velnora::VLObjectDataMap> mapOf(const std::optional<Files>& files) {
        if (!files) return nullptr;
        return Velnora::VLObjectDataMap::initWithDataMap(std::make_shared<const Files>(*files));
    }
    void storeLocked(int64_t propertyId) {
        const auto it = server_.find(propertyId);
        if (it == server_.end()) return;
        store_[propertyId] = {it->second.propertyFiles, it->second.version};
        for (const auto& [buildingId, files] : it->second.buildingFiles)
            storedBuildings_[buildingId] = {files, it->second.version};
        downloaded_.insert(propertyId);
    }

    CallLog& log_;
    mutable std::mutex mutex_;
    std::map<int64_t, Served> server_;
    bool listStored_ = false;
    std::map<int64_t, Stored> store_;
    std::map<int64_t, Stored> storedBuildings_;
    std::set<int64_t> downloaded_;
    DownloadEnd downloadEnd_ = DownloadEnd::STORES;
    std::vector<std::function<void()>> held_;
    std::function<void()> onDownloadThread_;
    std::vector<std::thread> threads_;
};

}  // namespace VelnoraCpp::TestSupport
