#include "bridge/callback/VLVelnoraNetwork.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "bridge/support/VLBridgeServices.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/EngineClock.h"

namespace Velnora {

namespace {

constexpr int64_t kDebug = 1;
constexpr int64_t kWarning = 2;
constexpr char kDownloadPropertyData[] = "virtual bool VLVelnoraNetwork::downloadPropertyData(int)";
constexpr char kDownloadBuildingData[] = "virtual bool VLVelnoraNetwork::downloadBuildingData(int)";

// The end of one download, which its completion reports from any thread at any time, also after the
// waiter has given up (the completion holds its own reference).
class DownloadEnd {
  public:
    void reached() {
        std::lock_guard<std::mutex> lock(mutex_);
        reached_ = true;
        changed_.notify_all();
    }
    // Whether the end was reached within `limit` of real time (a download takes real time whatever
    // clock drives the engine). A spurious wake-up starts the limit again.
    bool waitFor(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!reached_)
            if (!VelnoraCpp::EngineClock::waitRealTime(changed_, lock, limit)) break;
        return reached_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
};

// The newest version of the property's data that the engine's held description lists for the current
// positioning mode; -1 when it holds no description or the description lists none. Never loads.
int64_t highestVersion(int32_t propertyId) {
    const auto info = VelnoraCpp::MapDataManager::getInstance()->getCachedPropertyInfo(propertyId);
    return info ? info->getPropertyDataMaxVersion() : -1;
}

}  // namespace

VLVelnoraNetwork::VLVelnoraNetwork(std::chrono::milliseconds downloadWaitLimit)
    : downloadWaitLimit_(downloadWaitLimit) {}

bool VLVelnoraNetwork::downloadPropertyList() {
    const auto api = BridgeVelnoraCoreSyncApiMapData::installed();
    return api && api->downloadPropertyInfoSync();
}

bool VLVelnoraNetwork::downloadPropertyData(int32_t propertyId) {
    VLBridgeServices::objcP(kDebug, kDownloadPropertyData, "start downloadPropertyData %d", propertyId);
    if (propertyId < 0) return false;
    const auto api = BridgeVelnoraCoreSyncApiMapData::installed();
    bool result = false;
    if (api) {
        const int64_t highest = highestVersion(propertyId);
        const bool needed =
            api->isPropertyDownloaded(propertyId) ? api->propertyVersion(propertyId) < highest : highest >= 0;
        result = true;
        if (needed) {
            const auto end = std::make_shared<DownloadEnd>();
            api->downloadPropertyData(
                propertyId, [](double) {}, [end] { end->reached(); });
            if (!end->waitFor(downloadWaitLimit_)) {
                VLBridgeServices::objcP(kWarning, kDownloadPropertyData,
                                        "downloadPropertyData %d did not end within %lld ms", propertyId,
                                        static_cast<long long>(downloadWaitLimit_.count()));
                result = false;
            } else {
                result = api->propertyVersion(propertyId) >= highest;
            }
        }
    }
    VLBridgeServices::objcP(kDebug, kDownloadPropertyData, "end downloadPropertyData %d result = %d",
                            propertyId, result ? 1 : 0);
    return result;
}

bool VLVelnoraNetwork::downloadBuildingData(int32_t buildingId) {
    VLBridgeServices::objcP(kDebug, kDownloadBuildingData, "start downloadBuildingData %d", buildingId);
    if (buildingId < 0) return false;
    const int32_t propertyId =
        VelnoraCpp::MapDataManager::getInstance()->getPropertyIdByBuildingId(buildingId);
    VLBridgeServices::objcP(kDebug, kDownloadBuildingData, "start downloadBuildingData %d", propertyId);
    return downloadPropertyData(propertyId);
}

bool VLVelnoraNetwork::downloadBuildingCalibrationHexs(int32_t /*buildingId*/) { return true; }

}  // namespace Velnora
