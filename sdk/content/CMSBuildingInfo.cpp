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
    // A stale snapshot is released after the lock: freeing a large map need not hold up the readers.
    std::shared_ptr<const StoreMap> stale;
    VelnoraCpp::MutexLock hold(mapsMutex_);
    entityMap_[entityId] = std::move(storeInfo);
    stale = std::move(entitySnapshot_);
}

std::shared_ptr<CMSStoreInfo> CMSBuildingInfo::getStoreInfo(int64_t entityId) const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    const auto it = entityMap_.find(entityId);
    return it == entityMap_.end() ? nullptr : it->second;
}

std::map<int64_t, std::shared_ptr<CMSStoreInfo>> CMSBuildingInfo::entityMap() const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    return entityMap_;
}

std::shared_ptr<const std::map<int64_t, std::shared_ptr<CMSStoreInfo>>> CMSBuildingInfo::entityMapSnapshot()
    const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    if (!entitySnapshot_) entitySnapshot_ = std::make_shared<const StoreMap>(entityMap_);
    return entitySnapshot_;
}

}  // namespace Velnora
