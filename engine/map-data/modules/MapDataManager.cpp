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

std::shared_ptr<BuildingData> MapDataManager::getCachedBuildingData(int32_t buildingId) const {
    std::shared_lock lock(mutex_);
    const auto it = buildingData_.find(buildingId);
    return it == buildingData_.end() ? nullptr : it->second;
}

std::shared_ptr<BuildingDataUI> MapDataManager::getCachedBuildingDataUi(int32_t buildingId) const {
    std::shared_lock lock(mutex_);
    if (const auto held = buildingData_.find(buildingId); held != buildingData_.end()) {
        std::shared_ptr<BuildingDataUI> ui = held->second->getUi();
        if (ui != nullptr) return ui;
    }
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
    indexProperty(propertyId, *propertyInfo);
    infoList_->set(propertyId, std::move(propertyInfo));
}

void MapDataManager::putPropertyData(int32_t propertyId, std::shared_ptr<PropertyData> propertyData) {
    if (propertyData == nullptr) return;
    std::unique_lock lock(mutex_);
    propertyData_[propertyId] = std::move(propertyData);
}

void MapDataManager::putBuildingData(int32_t buildingId, std::shared_ptr<BuildingData> buildingData) {
    if (buildingData == nullptr) return;
    const std::shared_ptr<BuildingDataUI> ui = buildingData->getUi();
    const std::shared_ptr<BuildingInfo> info = ui == nullptr ? nullptr : ui->getBuildingInfo();
    std::unique_lock lock(mutex_);
    if (info != nullptr) indexBuilding(*info);
    buildingData_[buildingId] = std::move(buildingData);
}

void MapDataManager::putBuildingDataUi(int32_t buildingId, std::shared_ptr<BuildingDataUI> buildingDataUi) {
    if (buildingDataUi == nullptr) return;
    const std::shared_ptr<BuildingInfo> info = buildingDataUi->getBuildingInfo();
    std::unique_lock lock(mutex_);
    if (info != nullptr) indexBuilding(*info);
    buildingDataUi_[buildingId] = std::move(buildingDataUi);
}

HashMap<int32_t, BuildingInfo> MapDataManager::getBuildingInfoMap(int32_t propertyId) {
    const std::shared_ptr<PropertyInfo> property = getPropertyInfo(propertyId);
    return property == nullptr ? HashMap<int32_t, BuildingInfo>() : property->getBuildingInfoMap();
}

std::shared_ptr<BuildingInfo> MapDataManager::getBuildingInfo(int32_t buildingId) {
    const int32_t propertyId = getPropertyIdByBuildingId(buildingId);
    if (propertyId < 0) return nullptr;
    // The held description is read in place: copying its building map on every floor look-up would
    // cost the per-sample callers a map copy each.
    const std::shared_ptr<PropertyInfo> property = getCachedPropertyInfo(propertyId);
    return property == nullptr ? nullptr : property->getBuildingInfoMap().get(buildingId);
}

std::shared_ptr<FloorInfo> MapDataManager::getFloorInfo(int32_t floorId) {
    const int32_t buildingId = getBuildingIdByFloorId(floorId);
    if (buildingId < 0) return nullptr;
    const std::shared_ptr<BuildingInfo> building = getBuildingInfo(buildingId);
    return building == nullptr ? nullptr : building->getFloorInfoMap().get(floorId);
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

int32_t MapDataManager::getPropertyIdByFloorId(int32_t floorId) const {
    std::shared_lock lock(mutex_);
    const auto building = floorToBuilding_.find(floorId);
    if (building == floorToBuilding_.end() || building->second < 1) return -1;
    const auto property = buildingToProperty_.find(building->second);
    return property == buildingToProperty_.end() ? -1 : property->second;
}

std::shared_ptr<Zone> MapDataManager::getZoneByFloorId(int32_t floorId) const {
    int32_t buildingId = -1;
    int32_t propertyId = -1;
    {
        std::shared_lock lock(mutex_);
        const auto building = floorToBuilding_.find(floorId);
        if (building != floorToBuilding_.end()) {
            buildingId = building->second;
            const auto property = buildingToProperty_.find(buildingId);
            if (property != buildingToProperty_.end()) propertyId = property->second;
        }
    }
    return std::make_shared<Zone>(propertyId, buildingId, floorId);
}

void MapDataManager::indexProperty(int32_t propertyId, const PropertyInfo& property) {
    for (const auto& [buildingId, building] : property.getBuildingInfoMap()) {
        if (building == nullptr) continue;
        buildingToProperty_[buildingId] = propertyId;
        for (const auto& [floorId, floor] : building->getFloorInfoMap()) {
            if (floor != nullptr) floorToBuilding_[floorId] = buildingId;
        }
    }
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
    buildingData_.clear();
    buildingDataUi_.clear();
    floorToBuilding_.clear();
    buildingToProperty_.clear();
}

}  // namespace VelnoraCpp
