#include "engine/map-data/modules/MapDataManager.h"

#include <mutex>
#include <utility>

namespace VelnoraCpp {

const std::string MapDataManager::kLogTag = "MapDataManager:";

MapDataManager::MapDataManager() : infoList_(std::make_shared<HashMap<int32_t, PropertyInfo>>()) {}

MapDataManager* MapDataManager::getInstance() {
    static MapDataManager instance;
    return &instance;
}

std::shared_ptr<PropertyInfo> MapDataManager::getPropertyInfo(int32_t propertyId) {
    if (propertyId < 0) return nullptr;
    return getCachedPropertyInfo(propertyId);
}

std::shared_ptr<PropertyInfo> MapDataManager::getCachedPropertyInfo(int32_t propertyId) {
    std::shared_ptr<PropertyInfo> info;
    {
        std::shared_lock lock(mutex_);
        if (infoList_ != nullptr) info = infoList_->get(propertyId);
        if (info != nullptr) return info;
        const auto held = propertyData_.find(propertyId);
        if (held != propertyData_.end() && held->second != nullptr) info = held->second->getPropertyInfo();
    }
    if (info == nullptr) return nullptr;
    std::unique_lock lock(mutex_);
    if (infoList_ != nullptr && !infoList_->containsKey(propertyId)) infoList_->set(propertyId, info);
    return info;
}

std::shared_ptr<PropertyData> MapDataManager::getCachedPropertyData(int32_t propertyId) const {
    std::shared_lock lock(mutex_);
    const auto it = propertyData_.find(propertyId);
    return it == propertyData_.end() ? nullptr : it->second;
}

std::shared_ptr<PropertyData> MapDataManager::getOrDownloadPropertyData(int32_t propertyId) {
    if (propertyId < 0) return nullptr;
    return getCachedPropertyData(propertyId);
}

std::shared_ptr<BuildingDataUI> MapDataManager::getCachedBuildingDataUi(int32_t buildingId) const {
    std::shared_lock lock(mutex_);
    const auto it = buildingDataUi_.find(buildingId);
    return it == buildingDataUi_.end() ? nullptr : it->second;
}

std::shared_ptr<BuildingDataUI> MapDataManager::getOrDownloadBuildingDataUi(int32_t buildingId) {
    if (buildingId < 0) return nullptr;
    return getCachedBuildingDataUi(buildingId);
}

void MapDataManager::putPropertyInfo(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo) {
    if (propertyInfo == nullptr) return;
    std::unique_lock lock(mutex_);
    if (infoList_ == nullptr) infoList_ = std::make_shared<HashMap<int32_t, PropertyInfo>>();
    infoList_->set(propertyId, std::move(propertyInfo));
}

void MapDataManager::putPropertyData(int32_t propertyId, std::shared_ptr<PropertyData> propertyData) {
    if (propertyData == nullptr) return;
    std::unique_lock lock(mutex_);
    propertyData_[propertyId] = std::move(propertyData);
}

void MapDataManager::putBuildingDataUi(int32_t buildingId, std::shared_ptr<BuildingDataUI> buildingDataUi) {
    if (buildingDataUi == nullptr) return;
    const std::shared_ptr<BuildingInfo> info = buildingDataUi->getBuildingInfo();
    std::unique_lock lock(mutex_);
    if (info != nullptr) indexBuilding(*info);
    buildingDataUi_[buildingId] = std::move(buildingDataUi);
}

int32_t MapDataManager::getBuildingIdByFloorId(int32_t floorId) const {
    std::shared_lock lock(mutex_);
    const auto it = floorToBuilding_.find(floorId);
    return it == floorToBuilding_.end() ? -1 : it->second;
}

int32_t MapDataManager::getPropertyIdByBuildingId(int32_t buildingId) const {
    std::shared_lock lock(mutex_);
    const auto it = buildingToProperty_.find(buildingId);
    return it == buildingToProperty_.end() ? -1 : it->second;
}

void MapDataManager::indexBuilding(const BuildingInfo& building) {
    buildingToProperty_[building.getBuildingId()] = building.getPropertyId();
    for (const auto& [floorId, floor] : building.getFloorInfoMap()) {
        if (floor != nullptr) floorToBuilding_[floorId] = building.getBuildingId();
    }
}

void MapDataManager::reset() {
    std::unique_lock lock(mutex_);
    infoList_ = std::make_shared<HashMap<int32_t, PropertyInfo>>();
    propertyData_.clear();
    buildingDataUi_.clear();
    floorToBuilding_.clear();
    buildingToProperty_.clear();
}

}  // namespace VelnoraCpp
