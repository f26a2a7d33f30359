#include "sdk/content/CMSBuildingInfo.h"

#include <utility>

namespace Velnora {

void CMSBuildingInfo::addFloorInfo(const CMSFloorInfo& floorInfo) {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    floorInfoMap_[floorInfo.floorId] = floorInfo;
}

std::optional<CMSFloorInfo> CMSBuildingInfo::getFloorInfo(int64_t floorId) const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    const auto it = floorInfoMap_.find(floorId);
    if (it == floorInfoMap_.end()) return std::nullopt;
    return it->second;
}

std::map<int64_t, CMSFloorInfo> CMSBuildingInfo::floorInfoMap() const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    return floorInfoMap_;
}

void CMSBuildingInfo::addStoreInfo(std::shared_ptr<CMSStoreInfo> storeInfo) {
    if (!storeInfo) return;
    const int64_t entityId = storeInfo->entityId();
    VelnoraCpp::MutexLock hold(mapsMutex_);
    entityMap_[entityId] = std::move(storeInfo);
}

std::map<int64_t, std::shared_ptr<CMSStoreInfo>> CMSBuildingInfo::entityMap() const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    return entityMap_;
}

}  // namespace Velnora
