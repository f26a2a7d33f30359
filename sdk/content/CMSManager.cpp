#include "sdk/content/CMSManager.h"

#include <cinttypes>
#include <utility>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/ContentSearchEntities.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/persistence/CMSDestinationInstructionsManager.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

constexpr char kPending[] = "Still pending implementation";

void logPending(const char* function) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__, "%s", kPending);
}

// The property-level search entity of building record `building`, or a bare one when it is null.
std::shared_ptr<VelnoraSearchEntity> propertySearchEntity(int64_t propertyId, int64_t entityId,
                                                          const std::shared_ptr<CMSBuildingInfo>& building) {
    if (!building)
        return std::make_shared<PropertySearchEntity>(ContentSearchEntity::Ids{propertyId, -1, -1, entityId});
    return std::make_shared<PropertySearchEntity>(
        ContentSearchEntity::Ids{propertyId, building->buildingId(), -1, entityId}, building->longName(),
        std::vector<std::shared_ptr<CMSEntityInfo>>{building});
}

// The building-level search entity of store record `store`, or a bare one when it is null.
std::shared_ptr<VelnoraSearchEntity> buildingSearchEntity(int64_t propertyId, int64_t buildingId,
                                                          int64_t entityId,
                                                          const std::shared_ptr<CMSStoreInfo>& store) {
    if (!store) {
        return std::make_shared<BuildingSearchEntity>(
            ContentSearchEntity::Ids{propertyId, buildingId, -1, entityId});
    }
    return std::make_shared<BuildingSearchEntity>(
        ContentSearchEntity::Ids{propertyId, buildingId, store->floorId(), entityId}, store->longName(),
        std::vector<std::shared_ptr<CMSEntityInfo>>{store});
}

}  // namespace

std::shared_ptr<CMSManager> CMSManager::shared() { return VLSharedInstance<CMSManager>::get(); }

void CMSManager::resetSharedForTesting() { VLSharedInstance<CMSManager>::reset(); }

void CMSManager::addProperty(std::shared_ptr<CMSPropertyInfo> propertyInfo) {
    if (!propertyInfo) return;
    const int64_t propertyId = propertyInfo->propertyId();
    VelnoraCpp::MutexLock hold(mutex_);
    propertyInfoMap_[propertyId] = std::move(propertyInfo);
}

void CMSManager::addProperty(const PropertyDO& propertyDO) {
    auto property = std::make_shared<CMSPropertyInfo>(propertyDO.entityId, propertyDO.propertyId);
    property->setSyncId(propertyDO.syncId.value_or(std::string()));
    addProperty(std::move(property));
}

void CMSManager::fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished) {
    VLNetworkManager::shared()->cmsFetchPropertyCategoryTree(
        propertyId, [finished = std::move(finished)](const std::shared_ptr<CMSCategoryTree>&) {
            if (finished) finished();
        });
}

std::shared_ptr<CMSPropertyInfo> CMSManager::getPropertyInfo(int64_t propertyId) const {
    VelnoraCpp::MutexLock hold(mutex_);
    const auto it = propertyInfoMap_.find(propertyId);
    return it == propertyInfoMap_.end() ? nullptr : it->second;
}

std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> CMSManager::getBuildingInfoMap(int64_t propertyId) const {
    const auto property = getPropertyInfo(propertyId);
    return property ? property->buildingInfoMap() : std::map<int64_t, std::shared_ptr<CMSBuildingInfo>>{};
}

std::shared_ptr<CMSBuildingInfo> CMSManager::getBuildingInfo(int64_t propertyId,
                                                             std::optional<int64_t> buildingId,
                                                             std::optional<int64_t> entityId) const {
    if (entityId) {
        for (const auto& [id, building] : getBuildingInfoMap(propertyId)) {
            if (building->entityId() == *entityId) return building;
        }
        return nullptr;
    }
    if (!buildingId) return nullptr;
    const auto property = getPropertyInfo(propertyId);
    return property ? property->getBuildingInfo(*buildingId) : nullptr;
}

std::optional<CMSFloorInfo> CMSManager::getFloorInfo(int64_t propertyId, int64_t buildingId,
                                                     int64_t floorId) const {
    const auto building = getBuildingInfo(propertyId, buildingId, std::nullopt);
    return building ? building->getFloorInfo(floorId) : std::nullopt;
}

std::shared_ptr<CMSCategoryTree> CMSManager::categoryTreeGlobal() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return categoryTreeGlobal_;
}

void CMSManager::setCategoryTreeGlobal(std::shared_ptr<CMSCategoryTree> tree) {
    VelnoraCpp::MutexLock hold(mutex_);
    categoryTreeGlobal_ = std::move(tree);
}

std::shared_ptr<CMSCategoryTree> CMSManager::getPropertyCategoryTree(int64_t propertyId) const {
    VelnoraCpp::MutexLock hold(mutex_);
    const auto it = propertyCategoryMap_.find(propertyId);
    return it == propertyCategoryMap_.end() ? nullptr : it->second;
}

void CMSManager::setPropertyCategoryTree(int64_t propertyId, std::shared_ptr<CMSCategoryTree> tree) {
    if (const auto property = getPropertyInfo(propertyId)) property->setCategoryTree(tree);
    VelnoraCpp::MutexLock hold(mutex_);
    if (tree) {
        propertyCategoryMap_[propertyId] = std::move(tree);
    } else {
        propertyCategoryMap_.erase(propertyId);
    }
}

void CMSManager::addStores(int64_t propertyId, int64_t buildingId,
                           const std::vector<std::shared_ptr<CMSStoreInfo>>& stores) {
    const auto building = getBuildingInfo(propertyId, buildingId, std::nullopt);
    if (!building || stores.empty()) return;
    const bool freeRotation = building->freeRotation();
    for (const auto& store : stores) {
        if (!store) continue;
        store->setFreeRotation(freeRotation);
        building->addStoreInfo(store);
    }
}

std::optional<DestinationInstructionsEntity> CMSManager::fetchDestinationInstructionEntity(
    int64_t propertyId) {
    return CMSDestinationInstructionsManager::shared()->getDestinationInstructionEntityFromDB(propertyId);
}

std::optional<RoutingMessageEntity> CMSManager::fetchEntityFromDestinationInstructions(int64_t entityId,
                                                                                       int64_t buildingId,
                                                                                       int64_t propertyId) {
    return CMSDestinationInstructionsManager::shared()->fetchEntityFromDestinationInstructions(
        entityId, buildingId, propertyId);
}

std::string CMSManager::getLanguageCode() {
    return PlatformLocale::languageCode(PlatformLocale::currentIdentifier())
        .value_or(getDefaultLanguageCode());
}

std::string CMSManager::getDefaultLanguageCode() { return "en"; }

std::string CMSManager::getFloorName(int64_t propertyId, int64_t buildingId, int64_t floorId) {
    const auto floor = shared()->getFloorInfo(propertyId, buildingId, floorId);
    return floor ? floor->longName : "";
}

std::shared_ptr<CMSBuildingInfo> CMSManager::getEntityForProperty(int64_t propertyId, int64_t entityId) {
    const auto property = shared()->getPropertyInfo(propertyId);
    if (!property) return nullptr;
    const auto entities = property->buildingEntityMap();
    const auto it = entities.find(entityId);
    return it == entities.end() ? nullptr : it->second;
}

std::shared_ptr<CMSStoreInfo> CMSManager::getEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                               int64_t entityId) {
    const auto building = shared()->getBuildingInfo(propertyId, buildingId, std::nullopt);
    return building ? building->getStoreInfo(entityId) : nullptr;
}

std::string CMSManager::getPropertyEntityName(const VLEntityZone& entityZone,
                                              std::optional<int64_t> entityId) {
    const auto entity =
        getEntityForProperty(entityZone.propertyId(), entityId.value_or(entityZone.entityId()));
    return entity ? entity->longName() : "";
}

std::string CMSManager::getBuildingEntityName(const VLEntityZone& entityZone,
                                              std::optional<int64_t> entityId) {
    const auto entity = getEntityForBuilding(entityZone.propertyId(), entityZone.buildingId(),
                                             entityId.value_or(entityZone.entityId()));
    return entity ? entity->longName() : "";
}

std::string CMSManager::getPropertyFullAddress(int64_t) {
    logPending("getPropertyFullAddress(_:)");
    return "";
}

void CMSManager::addToRecents(const CMSEntityInfo& entityInfo, bool isSearch) {
    const auto manager = shared();
    VelnoraCpp::MutexLock hold(manager->mutex_);
    (isSearch ? manager->searchRecents_ : manager->recents_).insert(entityInfo.entityId());
}

bool CMSManager::inRecents(const CMSEntityInfo& entityInfo, bool forSearch) {
    const auto manager = shared();
    VelnoraCpp::MutexLock hold(manager->mutex_);
    return (forSearch ? manager->searchRecents_ : manager->recents_).contains(entityInfo.entityId());
}

void CMSManager::addToFavorites(const CMSEntityInfo& entityInfo, bool byName) {
    const std::string name = byName ? entityInfo.longName() : "";
    const auto manager = shared();
    VelnoraCpp::MutexLock hold(manager->mutex_);
    if (byName) {
        manager->favoriteNames_.insert(name);
    } else {
        manager->favoriteIds_.insert(entityInfo.entityId());
    }
}

void CMSManager::removeFromFavorites(const CMSEntityInfo& entityInfo, bool byName) {
    const std::string name = byName ? entityInfo.longName() : "";
    const auto manager = shared();
    VelnoraCpp::MutexLock hold(manager->mutex_);
    if (byName) {
        manager->favoriteNames_.erase(name);
    } else {
        manager->favoriteIds_.erase(entityInfo.entityId());
    }
}

bool CMSManager::isFavorite(const CMSEntityInfo& entityInfo, bool byName) {
    const std::string name = byName ? entityInfo.longName() : "";
    const auto manager = shared();
    VelnoraCpp::MutexLock hold(manager->mutex_);
    return byName ? manager->favoriteNames_.contains(name)
                  : manager->favoriteIds_.contains(entityInfo.entityId());
}

std::string CMSManager::getPropertyImageUid(int64_t propertyId) {
    const auto property = shared()->getPropertyInfo(propertyId);
    return property ? property->iconImage().value_or("") : "";
}

void CMSManager::fetchPropertyInfo(int64_t propertyId, bool) {
    if (shared()->getPropertyInfo(propertyId)) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, "fetchPropertyInfo(_:syncCheck:)", __LINE__,
                   "Property Fetch: property %" PRId64 " is held; kept.", propertyId);
    } else {
        VLPrint::p(VLPrint::Level::debug, __FILE__, "fetchPropertyInfo(_:syncCheck:)", __LINE__,
                   "Property Fetch: no content held for property %" PRId64 ".", propertyId);
    }
}

void CMSManager::deserializeBuildingData(int64_t propertyId, int64_t buildingId) {
    static constexpr char kFunction[] = "deserializeBuildingData(propertyId:buildingId:)";
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "Building Fetch: property %" PRId64 " - building %" PRId64 ".", propertyId, buildingId);
    const bool held = shared()->getPropertyInfo(propertyId) != nullptr;
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__, "%s",
               held ? "Building Fetch: Will fetch data." : "Building Fetch: No matching property.");
}

void CMSManager::getBuildingDataAsync(int64_t propertyId, int64_t buildingId,
                                      std::function<void(bool)> complete) {
    const bool fetched = VLNetworkManager::shared()->cmsFetchBuildingData(propertyId, buildingId, true);
    if (complete) complete(fetched);
}

std::string CMSManager::getPropertyWebsite(int64_t) {
    logPending("getPropertyWebsite(_:)");
    return "";
}

std::string CMSManager::getPropertyPhoneNumber(int64_t) {
    logPending("getPropertyPhoneNumber(_:)");
    return "";
}

std::string CMSManager::getBuildingEntityCategoryUid(int64_t, int64_t) {
    logPending("getBuildingEntityCategoryUid(_:entityId:)");
    return "";
}

std::string CMSManager::getBuildingEntityCategoryName(int64_t, int64_t) {
    logPending("getBuildingEntityCategoryName(_:entityId:)");
    return "";
}

void CMSManager::getLayerStyle() { logPending("getLayerStyle()"); }

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntityForProperty(int64_t propertyId,
                                                                            int64_t entityId) {
    return propertySearchEntity(propertyId, entityId,
                                shared()->getBuildingInfo(propertyId, std::nullopt, entityId));
}

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntityForBuilding(int64_t propertyId,
                                                                            int64_t buildingId,
                                                                            int64_t entityId) {
    return buildingSearchEntity(propertyId, buildingId, entityId,
                                getEntityForBuilding(propertyId, buildingId, entityId));
}

std::shared_ptr<PropertySearchEntities> CMSManager::getPropertySearchEntities(int64_t propertyId) {
    std::vector<std::shared_ptr<VelnoraSearchEntity>> entities;
    for (const auto& [id, building] : shared()->getBuildingInfoMap(propertyId)) {
        entities.push_back(propertySearchEntity(propertyId, building->entityId(), building));
    }
    return std::make_shared<ContentPropertySearchEntities>(propertyId, -1, std::move(entities));
}

std::shared_ptr<BuildingSearchEntities> CMSManager::getBuildingSearchEntities(int64_t propertyId,
                                                                              int64_t buildingId) {
    std::vector<std::shared_ptr<VelnoraSearchEntity>> entities;
    if (const auto building = shared()->getBuildingInfo(propertyId, buildingId, std::nullopt)) {
        const auto stores = building->entityMapSnapshot();
        entities.reserve(stores->size());
        for (const auto& [id, store] : *stores) {
            entities.push_back(buildingSearchEntity(propertyId, buildingId, id, store));
        }
    }
    return std::make_shared<ContentBuildingSearchEntities>(propertyId, buildingId, std::move(entities));
}

}  // namespace Velnora
