#include "sdk/content/CMSPropertyInfo.h"

#include <utility>

namespace Velnora {

std::optional<std::string> CMSPropertyInfo::addressCity() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return addressCity_;
}

void CMSPropertyInfo::setAddressCity(std::optional<std::string> value) {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    addressCity_ = std::move(value);
}

std::optional<std::string> CMSPropertyInfo::addressCountry() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return addressCountry_;
}

void CMSPropertyInfo::setAddressCountry(std::optional<std::string> value) {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    addressCountry_ = std::move(value);
}

std::shared_ptr<CMSCategoryTree> CMSPropertyInfo::categoryTree() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return categoryTree_;
}

void CMSPropertyInfo::setCategoryTree(std::shared_ptr<CMSCategoryTree> tree) {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    categoryTree_ = std::move(tree);
}

void CMSPropertyInfo::addBuildingInfo(std::shared_ptr<CMSBuildingInfo> buildingInfo) {
    if (!buildingInfo) return;
    VelnoraCpp::MutexLock hold(propertyMutex_);
    buildingInfoMap_[buildingInfo->buildingId()] = buildingInfo;
    buildingEntityMap_[buildingInfo->entityId()] = std::move(buildingInfo);
}

std::shared_ptr<CMSBuildingInfo> CMSPropertyInfo::getBuildingInfo(int64_t buildingId) const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    const auto it = buildingInfoMap_.find(buildingId);
    return it == buildingInfoMap_.end() ? nullptr : it->second;
}

std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> CMSPropertyInfo::buildingInfoMap() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return buildingInfoMap_;
}

std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> CMSPropertyInfo::buildingEntityMap() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return buildingEntityMap_;
}

}  // namespace Velnora
