/*
 * Passes what the network client hands up to the content singletons: replies to be turned into
 * objects go to CMSContentExtraction, in-memory records and trees to CMSManager, rows to the
 * persistence managers. Saving and publishing a property are separate steps: `saveProperty` only
 * writes to the store, and `addStoredProperties` later rebuilds the manager's record from the row,
 * so the save has to come first. The sync identifier look-ups report a missing identifier as
 * absent instead of failing.
 */
#include "sdk/content/CMSNetworkContent.h"

#include <utility>

#include "sdk/content/CMSContentExtraction.h"
#include "sdk/content/CMSManager.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSDestinationInstructionsManager.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"

namespace Velnora {

void CMSNetworkContent::extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                                  const TreeCompletion& completion) {
    CMSContentExtraction::extractPropertyCategories(propertyId, data,
                                                    [&](const std::shared_ptr<CMSCategoryTree>& tree) {
                                                        // `completion` is captured by reference, so this
                                                        // lambda may run only while the call is in progress;
                                                        // the guard lets a caller pass an empty one.
                                                        if (completion) completion(tree);
                                                    });
}

std::shared_ptr<CMSCategoryTree> CMSNetworkContent::installGlobalCategories(
    const GlobalCategoriesResponse2& data) {
    std::shared_ptr<CMSCategoryTree> tree = CMSContentExtraction::buildGlobalCategoryTree(data);
    // The manager and the caller share this one tree object, so a later change to it shows in
    // both.
    CMSManager::shared()->setCategoryTreeGlobal(tree);
    return tree;
}

void CMSNetworkContent::extractBuildingData(int64_t propertyId, int64_t buildingId,
                                            const EntitiesResponse& data, const FlagCompletion& completion) {
    CMSContentExtraction::extractBuildingData(propertyId, buildingId, data, completion);
}

void CMSNetworkContent::addStoredProperties(const std::vector<int64_t>& propertyIds) {
    // An id for which the store returns no row is passed over, and the manager's record for it
    // stays as it was.
    for (const PropertyDO& row : CMSPropertyDataManager::shared()->fetchProperties(propertyIds)) {
        CMSManager::shared()->addProperty(row);
    }
}

void CMSNetworkContent::fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished) {
    CMSManager::fetchPropertyCategoryTree(propertyId, std::move(finished));
}

std::optional<std::string> CMSNetworkContent::propertyContentSyncId(int64_t propertyId) {
    // Reads the record in memory, not the row, so after a save it can lag behind `fetchSyncIds`
    // until `addStoredProperties` has run.
    const auto property = CMSManager::shared()->getPropertyInfo(propertyId);
    if (!property) return std::nullopt;
    return property->syncId();
}

std::vector<VLNetworkContentDelegate::StoredSyncId> CMSNetworkContent::fetchSyncIds(
    const std::vector<int64_t>& propertyIds) {
    std::vector<StoredSyncId> stored;
    for (const PropertyDO& row : CMSPropertyDataManager::shared()->fetchSyncIds(propertyIds)) {
        // Rows without an identifier are dropped, so match results by property id, not position:
        // ids 7, 8, 9 with none for 8 give two entries.
        if (row.syncId) stored.push_back(StoredSyncId{row.propertyId, row.syncId});
    }
    return stored;
}

std::optional<std::string> CMSNetworkContent::fetchCategorySyncId(int64_t propertyId) {
    return CMSPropertyCategoryDataManager::shared()->fetchSyncId(propertyId);
}

void CMSNetworkContent::saveProperty(int64_t propertyId, const EntitiesResponse& data) {
    CMSPropertyDataManager::shared()->saveProperty(propertyId, data);
}

void CMSNetworkContent::savePropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                               const FlagCompletion& completion) {
    CMSPropertyCategoryDataManager::shared()->savePropertyCategories(propertyId, data, completion);
}

void CMSNetworkContent::saveStore(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                                  const FlagCompletion& completion) {
    CMSBuildingDataManager::shared()->saveStore(propertyId, buildingId, data, completion);
}

std::optional<std::string> CMSNetworkContent::fetchBuildingSyncId(int64_t propertyId, int64_t buildingId) {
    const auto record = CMSBuildingDataManager::shared()->fetchSyncId(propertyId, buildingId);
    // A building without a row and a row without an identifier look the same to the caller.
    return record ? record->syncId : std::nullopt;
}

bool CMSNetworkContent::saveDestinationInstructions(int64_t propertyId, const std::string& jsonText) {
    return CMSDestinationInstructionsManager::shared()->saveDestinationInstructionsToDB(propertyId, jsonText);
}

}  // namespace Velnora
