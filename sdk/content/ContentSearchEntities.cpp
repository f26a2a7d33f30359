#include "sdk/content/ContentSearchEntities.h"

#include <cinttypes>
#include <optional>

#include "bridge/data/VLSearchEntity.h"
#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/utils/VLCachedMapData.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/content/StoreSearchEntity.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

#define VL_LIST_DEBUG(function, ...) \
    VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__, __VA_ARGS__)

}  // namespace

bool mapDataHeld(const char* function, int64_t propertyId, int64_t buildingId) {
    // The bridge would write an error line for every entity it cannot make without the map data; its
    // absence is expected (content loads before map data), so it is said once, at debug level.
    const bool held = buildingId >= 0 ? VLCachedMapData::buildingUi(buildingId) != nullptr
                                      : VLCachedMapData::property(propertyId) != nullptr;
    if (!held) {
        VL_LIST_DEBUG(function, "No map data in memory for property %" PRId64 ", building %" PRId64,
                      propertyId, buildingId);
    }
    return held;
}

std::vector<std::shared_ptr<VLSearchEntity>> ContentPropertySearchEntities::getSearchEntities() const {
    static constexpr char kFunction[] = "getSearchEntities()";
    VL_LIST_DEBUG(kFunction, "Fetching property search entities for %" PRId64, propertyId_);
    const auto property = CMSManager::shared()->getPropertyInfo(propertyId_);
    if (!property || !mapDataHeld(kFunction, propertyId_, -1)) return {};
    std::vector<std::shared_ptr<VLSearchEntity>> entities;
    for (const auto& building : property->allEntities()) {
        if (!building) continue;
        if (auto entity =
                VLSearchEntity::initWithPropertyId_searchEntityId(propertyId_, building->entityId()))
            entities.push_back(std::move(entity));
    }
    VL_LIST_DEBUG(kFunction, "Fetching property search entities for %" PRId64 ". Found %zu", propertyId_,
                  entities.size());
    return entities;
}

std::shared_ptr<VLSearchEntity> ContentPropertySearchEntities::getEntity(int64_t searchEntityId) const {
    // Only an entity of the property's content: the content manager makes a bare record for any id, so
    // without this look-up an unknown id would give a search entity of nothing instead of none.
    const auto property = CMSManager::shared()->getPropertyInfo(propertyId_);
    if (!property || !property->buildingEntityMap().contains(searchEntityId) ||
        !mapDataHeld("getEntity(_:)", propertyId_, -1))
        return nullptr;
    return VLSearchEntity::initWithPropertyId_searchEntityId(propertyId_, searchEntityId);
}

std::vector<std::shared_ptr<VelnoraSearchEntity>> ContentPropertySearchEntities::searchEntities() const {
    std::vector<std::shared_ptr<VelnoraSearchEntity>> records;
    const auto property = CMSManager::shared()->getPropertyInfo(propertyId_);
    if (!property) return records;
    for (const auto& building : property->allEntities()) {
        if (building)
            records.push_back(
                CMSManager::getSearchEntityForPropertyInternal(propertyId_, building->entityId()));
    }
    return records;
}

std::vector<std::shared_ptr<VLSearchEntity>> ContentBuildingSearchEntities::getSearchEntities() const {
    static constexpr char kFunction[] = "getSearchEntities()";
    VL_LIST_DEBUG(kFunction, "Fetching building search entities for %" PRId64 " - %" PRId64, propertyId_,
                  buildingId_);
    const auto building = CMSManager::shared()->getBuildingInfo(propertyId_, buildingId_, std::nullopt);
    if (!building || !mapDataHeld(kFunction, -1, building->buildingId())) return {};
    const int64_t buildingId = building->buildingId();
    const auto stores = building->entityMapSnapshot();
    std::vector<std::shared_ptr<VLSearchEntity>> entities;
    entities.reserve(stores->size());
    // The bridge would look up, for each store, the building's map data, the content's search entity of
    // the store (by the map data's property id) and then its record. When that property id is the list's,
    // those look-ups find this building's stores, so the entities are made from the snapshot's records at
    // once; otherwise, or without the content's look-ups installed, each goes through the bridge.
    const auto mapData = VLCachedMapData::buildingUi(buildingId);
    if (mapData && mapData->getPropertyId() == propertyId_ && buildingId == buildingId_ &&
        BridgeCMSManagerSearch::installed()) {
        const auto engineEntities = mapData->getBuildingEntities();
        for (const auto& [id, store] : *stores) {
            entities.push_back(
                StoreSearchEntity::make(engineEntities.get(), propertyId_, buildingId, id, store));
        }
    } else {
        for (const auto& [id, store] : *stores) {
            if (auto entity = VLSearchEntity::initWithBuildingId_searchEntityId(buildingId, id))
                entities.push_back(std::move(entity));
        }
    }
    VL_LIST_DEBUG(kFunction, "Fetching building search entities for %" PRId64 " - %" PRId64 ". Found %zu",
                  propertyId_, buildingId_, entities.size());
    return entities;
}

std::shared_ptr<VLSearchEntity> ContentBuildingSearchEntities::getEntity(int64_t searchEntityId) const {
    // Every store of the building would give a search entity of its own id, so the first of id
    // `searchEntityId` is the one of that store: look it up instead of making them all.
    const auto building = CMSManager::shared()->getBuildingInfo(propertyId_, buildingId_, std::nullopt);
    if (!building) return nullptr;
    const auto stores = building->entityMapSnapshot();
    if (stores->find(searchEntityId) == stores->end() ||
        !mapDataHeld("getEntity(_:)", -1, building->buildingId()))
        return nullptr;
    return VLSearchEntity::initWithBuildingId_searchEntityId(building->buildingId(), searchEntityId);
}

std::vector<std::shared_ptr<VelnoraSearchEntity>> ContentBuildingSearchEntities::searchEntities() const {
    std::vector<std::shared_ptr<VelnoraSearchEntity>> records;
    const auto building = CMSManager::shared()->getBuildingInfo(propertyId_, buildingId_, std::nullopt);
    if (!building) return records;
    for (const auto& [id, store] : *building->entityMapSnapshot())
        records.push_back(CMSManager::getSearchEntityForBuildingInternal(propertyId_, buildingId_, id));
    return records;
}

}  // namespace Velnora
