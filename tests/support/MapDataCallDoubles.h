#pragma once

// Recording doubles of what the bridge's map-data calls reach above it: the content layer's refreshes and
// logo look-ups (RecordingCMSManagerMapData), the image removals and fetches (RecordingImagesApi) and the
// core notifications (RecordingCoreNotifications). Each writes one line per call to a shared CallLog, so
// that a test can check the order of calls across the three. Header-only and thread-safe.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bridge/support/BridgeCMSManagerMapData.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiImages.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TestSupport {

// Logs "getPropertyImageUid(p)", "fetchPropertyInfo(p,false)" and "deserializeBuildingData(p,b)"; the
// logo identifiers are the ones set with `setLogo` (nothing for any other property).
class RecordingCMSManagerMapData : public Velnora::BridgeCMSManagerMapData {
  public:
    explicit RecordingCMSManagerMapData(CallLog& log) : log_(log) {}
    void setLogo(int64_t propertyId, std::optional<std::string> logo) {
        MutexLock lock(mutex_);
        logos_[propertyId] = std::move(logo);
    }
    std::optional<std::string> getPropertyImageUid(int64_t propertyId) override {
        log_.add("getPropertyImageUid(" + std::to_string(propertyId) + ")");
        MutexLock lock(mutex_);
        const auto it = logos_.find(propertyId);
        return it == logos_.end() ? std::nullopt : it->second;
    }
    void fetchPropertyInfo(int64_t propertyId, bool syncCheck) override {
        log_.add("fetchPropertyInfo(" + std::to_string(propertyId) + "," + (syncCheck ? "true" : "false") +
                 ")");
    }
    void deserializeBuildingData(int64_t propertyId, int64_t buildingId) override {
        log_.add("deserializeBuildingData(" + std::to_string(propertyId) + "," + std::to_string(buildingId) +
                 ")");
    }

  private:
    CallLog& log_;
    Mutex mutex_;
    std::map<int64_t, std::optional<std::string>> logos_ VL_GUARDED_BY(mutex_);
};

// Logs "removeImages(k=v;...)" and "fetchImages(k=v;...,id,type)", entries in key order.
class RecordingImagesApi : public Velnora::BridgeVelnoraCoreSyncApiImages {
  public:
    explicit RecordingImagesApi(CallLog& log) : log_(log) {}
    void removeImages(const UrlMap& urlMap) override { log_.add("removeImages(" + text(urlMap) + ")"); }
    void fetchPropertyInfoImagesFromServerAsync(const UrlMap& urlMap, int64_t dataId,
                                                int64_t dataType) override {
        log_.add("fetchImages(" + text(urlMap) + "," + std::to_string(dataId) + "," +
                 std::to_string(dataType) + ")");
    }

  private:
    static std::string text(const UrlMap& urlMap) {
        std::string out;
        for (const auto& [key, value] : std::map<std::string, std::string>(urlMap.begin(), urlMap.end())) {
            if (!out.empty()) out += ";";
            out += key + "=" + value;
        }
        return out;
    }
    CallLog& log_;
};

// Logs "postNotification(type)".
class RecordingCoreNotifications : public Velnora::BridgeVLCoreNotificationManager {
  public:
    explicit RecordingCoreNotifications(CallLog& log) : log_(log) {}
    void postNotification(int64_t type) override {
        log_.add("postNotification(" + std::to_string(type) + ")");
    }
    void postNotificationWithInfo(int64_t type,
                                  std::optional<Velnora::NotificationUserInfo> userInfo) override {
        log_.add("postNotificationWithInfo(" + std::to_string(type) + (userInfo ? ",map)" : ")"));
    }

  private:
    CallLog& log_;
};

}  // namespace VelnoraCpp::TestSupport
