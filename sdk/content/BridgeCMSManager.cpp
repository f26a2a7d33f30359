/*
 * Passes content requests from the bridge to the content manager. Calling install hands one
 * stateless object to three bridge seams; from then on a request arriving through any of them
 * resolves shared() and returns what the service there answers. Errors and blocking are therefore
 * those of the service, since nothing here catches, caches or locks beyond the two function-local
 * statics.
 */
#include "sdk/content/BridgeCMSManager.h"

#include "sdk/content/CMSManager.h"

namespace Velnora {

// The first call fixes the pointer for the rest of the process: a later change in what
// bridgeInterface returns would not be noticed. Concurrent first calls are serialized by the
// static's initialization.
std::shared_ptr<BridgeCMSManagerInterface> BridgeCMSManager::shared() {
    static const std::shared_ptr<BridgeCMSManagerInterface> content = CMSManager::bridgeInterface();
    return content;
}

void BridgeCMSManager::getLayerStyle() const { shared()->getLayerStyle(); }

std::string BridgeCMSManager::getPropertyWebsite(int64_t propertyId) const {
    return shared()->getPropertyWebsite(propertyId);
}

std::string BridgeCMSManager::getPropertyPhoneNumber(int64_t propertyId) const {
    return shared()->getPropertyPhoneNumber(propertyId);
}

std::string BridgeCMSManager::getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) const {
    return shared()->getBuildingEntityCategoryUid(buildingId, entityId);
}

std::string BridgeCMSManager::getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) const {
    return shared()->getBuildingEntityCategoryName(buildingId, entityId);
}

std::shared_ptr<VelnoraSearchEntity> BridgeCMSManager::getSearchEntityForProperty(int64_t propertyId,
                                                                                  int64_t entityId) {
    return shared()->getSearchEntityForProperty(propertyId, entityId);
}

// All three ids have the same type, so a swapped pair would compile silently and look up the wrong
// entity.
std::shared_ptr<VelnoraSearchEntity> BridgeCMSManager::getSearchEntityForBuilding(int64_t propertyId,
                                                                                  int64_t buildingId,
                                                                                  int64_t entityId) {
    return shared()->getSearchEntityForBuilding(propertyId, buildingId, entityId);
}

std::shared_ptr<PropertySearchEntities> BridgeCMSManager::getPropertySearchEntities(int64_t propertyId) {
    return shared()->getPropertySearchEntities(propertyId);
}

std::shared_ptr<BuildingSearchEntities> BridgeCMSManager::getBuildingSearchEntities(int64_t propertyId,
                                                                                    int64_t buildingId) {
    return shared()->getBuildingSearchEntities(propertyId, buildingId);
}

// The service returns a plain string, which is wrapped here, so the optional always holds a value:
// an empty id arrives as an engaged optional containing "", not as nullopt. Callers must test for
// emptiness too.
std::optional<std::string> BridgeCMSManager::getPropertyImageUid(int64_t propertyId) {
    return shared()->getPropertyImageUid(propertyId);
}

// The target's name is plural, yet it still receives this single property id.
void BridgeCMSManager::fetchPropertyInfo(int64_t propertyId, bool syncCheck) {
    shared()->fetchPropertyInfos(propertyId, syncCheck);
}

void BridgeCMSManager::deserializeBuildingData(int64_t propertyId, int64_t buildingId) {
    shared()->deserializeBuildingData(propertyId, buildingId);
}

// Repeated calls pass the same object again, because the static is built only once. All three
// seams share its ownership, so none of them can outlive it while holding the pointer.
void BridgeCMSManager::install() {
    static const auto instance = std::make_shared<BridgeCMSManager>();
    VLBridgeContent::install(instance);
    BridgeCMSManagerSearch::install(instance);
    BridgeCMSManagerMapData::install(instance);
}

}  // namespace Velnora
