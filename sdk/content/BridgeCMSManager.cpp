#include "sdk/content/BridgeCMSManager.h"

#include "sdk/content/CMSManager.h"

namespace Velnora {

void BridgeCMSManager::getLayerStyle() const { CMSManager::getLayerStyle(); }

std::string BridgeCMSManager::getPropertyWebsite(int64_t propertyId) const {
    return CMSManager::getPropertyWebsite(propertyId);
}

std::string BridgeCMSManager::getPropertyPhoneNumber(int64_t propertyId) const {
    return CMSManager::getPropertyPhoneNumber(propertyId);
}

std::string BridgeCMSManager::getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) const {
    return CMSManager::getBuildingEntityCategoryUid(buildingId, entityId);
}

std::string BridgeCMSManager::getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) const {
    return CMSManager::getBuildingEntityCategoryName(buildingId, entityId);
}

std::shared_ptr<VelnoraSearchEntity> BridgeCMSManager::getSearchEntityForProperty(int64_t propertyId,
                                                                                  int64_t entityId) {
    return CMSManager::getSearchEntityForProperty(propertyId, entityId);
}

std::shared_ptr<VelnoraSearchEntity> BridgeCMSManager::getSearchEntityForBuilding(int64_t propertyId,
                                                                                  int64_t buildingId,
                                                                                  int64_t entityId) {
    return CMSManager::getSearchEntityForBuilding(propertyId, buildingId, entityId);
}

std::shared_ptr<PropertySearchEntities> BridgeCMSManager::getPropertySearchEntities(int64_t propertyId) {
    return CMSManager::getPropertySearchEntities(propertyId);
}

std::shared_ptr<BuildingSearchEntities> BridgeCMSManager::getBuildingSearchEntities(int64_t propertyId,
                                                                                    int64_t buildingId) {
    return CMSManager::getBuildingSearchEntities(propertyId, buildingId);
}

void BridgeCMSManager::install() {
    static const auto instance = std::make_shared<BridgeCMSManager>();
    VLBridgeContent::install(instance);
    BridgeCMSManagerSearch::install(instance);
}

}  // namespace Velnora
