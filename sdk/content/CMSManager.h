#pragma once

// The SDK's content manager: the venue content held in memory (one content record per property, with its
// buildings, floors and stores), the category trees, and the user's recents and favourites, with the
// look-ups the SDK's objects and the bridge make on them. Content is handed in whole by `addProperty`;
// the look-ups never load anything.
//
// Threads: every operation may be called from any thread. The manager's lock guards its maps, the
// recents and the favourites; it is never held while a record is read, and records guard themselves
// (CMSEntityInfo). What a look-up returns is the record the manager holds, shared, not a copy.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/support/VelnoraSearchEntity.h"
#include "engine/utils/tools/Mutex.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSEntityInfo.h"
#include "sdk/content/CMSFloorInfo.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/RoutingMessageEntity.h"
#include "sdk/persistence/PropertyDO.h"

namespace Velnora {

class CMSManager {
  public:
    CMSManager() = default;
    CMSManager(const CMSManager&) = delete;
    CMSManager& operator=(const CMSManager&) = delete;

    // The shared instance, made on first use.
    static std::shared_ptr<CMSManager> shared();
    // Drops the shared instance and all it holds; the next `shared` makes an empty one. Tests only.
    static void resetSharedForTesting();

    // Stores `propertyInfo` under its property id, replacing an earlier record (holders of that one keep
    // it); null is ignored.
    void addProperty(std::shared_ptr<CMSPropertyInfo> propertyInfo);
    // Builds the property's record from its content-store row (its ids and sync identifier) and stores it
    // as `addProperty` does.
    void addProperty(const PropertyDO& propertyDO);
    // The property's content record, or null when none was handed in.
    std::shared_ptr<CMSPropertyInfo> getPropertyInfo(int64_t propertyId) const;
    // The property's buildings by building id; empty without a record.
    std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> getBuildingInfoMap(int64_t propertyId) const;
    // With `entityId`: the first building (by building id) whose entity id it is; otherwise, with
    // `buildingId`: the property's building of that id; with neither: null.
    std::shared_ptr<CMSBuildingInfo> getBuildingInfo(int64_t propertyId, std::optional<int64_t> buildingId,
                                                     std::optional<int64_t> entityId) const;
    // A copy of the floor's record in the building found by building id; absent when either is missing.
    std::optional<CMSFloorInfo> getFloorInfo(int64_t propertyId, int64_t buildingId, int64_t floorId) const;

    // The global category tree, or null while none was set.
    std::shared_ptr<CMSCategoryTree> categoryTreeGlobal() const;
    void setCategoryTreeGlobal(std::shared_ptr<CMSCategoryTree> tree);
    // The property's category tree, or null.
    std::shared_ptr<CMSCategoryTree> getPropertyCategoryTree(int64_t propertyId) const;
    // Gives the tree to the property's record when there is one, then sets (or, with null, drops) the
    // property's category tree, also for a property without a record.
    void setPropertyCategoryTree(int64_t propertyId, std::shared_ptr<CMSCategoryTree> tree);
    // Adds `stores` to the property's building `buildingId` (its record found by building id), in order,
    // each taking the building's free-rotation setting and replacing a store of the same entity id.
    // Nothing happens without that building or with no stores.
    void addStores(int64_t propertyId, int64_t buildingId,
                   const std::vector<std::shared_ptr<CMSStoreInfo>>& stores);

    // Starts the download of the property's category tree through the network client (which installs the
    // tree it builds here) and calls `finished` once when it has ended, whatever it got.
    static void fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished);

    // The property's destination instructions from the content store; nothing without them.
    static std::optional<DestinationInstructionsEntity> fetchDestinationInstructionEntity(int64_t propertyId);
    // The start and end messages of the entity in the building, from the property's stored instructions.
    static std::optional<RoutingMessageEntity> fetchEntityFromDestinationInstructions(int64_t entityId,
                                                                                      int64_t buildingId,
                                                                                      int64_t propertyId);

    // The language content is chosen in: the current locale's language code, else the default one.
    static std::string getLanguageCode();
    // The default content language, "en".
    static std::string getDefaultLanguageCode();

    // The floor's content long name; "" when the content has no such floor.
    static std::string getFloorName(int64_t propertyId, int64_t buildingId, int64_t floorId);
    // The content of a property-level entity (a building), found by entity id; null when unknown.
    static std::shared_ptr<CMSBuildingInfo> getEntityForProperty(int64_t propertyId, int64_t entityId);
    // The content of a building-level entity (a store), found by entity id; null when unknown.
    static std::shared_ptr<CMSStoreInfo> getEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                              int64_t entityId);
    // The long name of the zone's property-level entity (`entityId`, else the zone's); "" when unknown.
    static std::string getPropertyEntityName(const VLEntityZone& entityZone,
                                             std::optional<int64_t> entityId = std::nullopt);
    // The long name of the zone's building-level entity (`entityId`, else the zone's); "" when unknown.
    static std::string getBuildingEntityName(const VLEntityZone& entityZone,
                                             std::optional<int64_t> entityId = std::nullopt);
    // Not available yet: writes the debug line "Still pending implementation" and returns "".
    static std::string getPropertyFullAddress(int64_t propertyId);

    // Records the entity as recently used (among the search recents when `isSearch`), by entity id.
    static void addToRecents(const CMSEntityInfo& entityInfo, bool isSearch);
    // Whether an entity of that entity id is among the (search) recents.
    static bool inRecents(const CMSEntityInfo& entityInfo, bool forSearch);
    // Adds, removes or looks for a favourite: by the entity's long name when `byName`, else by entity id.
    static void addToFavorites(const CMSEntityInfo& entityInfo, bool byName = false);
    static void removeFromFavorites(const CMSEntityInfo& entityInfo, bool byName = false);
    static bool isFavorite(const CMSEntityInfo& entityInfo, bool byName = false);

    // The id of the property's logo image; "" when there is no content or it has none.
    static std::string getPropertyImageUid(int64_t propertyId);
    // Refreshes the property's content from what the manager holds: nothing is fetched yet, so a held
    // record stays and a missing one is logged (debug). `syncCheck` is not used.
    static void fetchPropertyInfo(int64_t propertyId, bool syncCheck);
    // Refreshes the building's content from what the manager holds: logs whether the property is known.
    static void deserializeBuildingData(int64_t propertyId, int64_t buildingId);
    // Fetches one building's content through the network client, checking the server's sync identifier
    // first (the stored content is used while it is current), which keeps the file copy, the content store
    // and the manager's records up to date. Blocks its caller until the fetch has ended, then calls
    // `complete` (when given) once, on the caller's thread, with whether the content arrived.
    static void getBuildingDataAsync(int64_t propertyId, int64_t buildingId,
                                     std::function<void(bool)> complete = nullptr);

    // Not available yet: each writes the debug line "Still pending implementation"; the texts are "".
    static std::string getPropertyWebsite(int64_t propertyId);
    static std::string getPropertyPhoneNumber(int64_t propertyId);
    static std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId);
    static std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId);
    static void getLayerStyle();

    // The property-level search entity of the entity: named after the first building (by building id)
    // whose entity id it is, or a bare one with building id -1 and the given ids. Never null.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId,
                                                                           int64_t entityId);
    // The building-level search entity of the store with that entity id, or a bare one with the given
    // ids. Never null.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId,
                                                                           int64_t buildingId,
                                                                           int64_t entityId);
    // The property's list (building id -1) and the building's list of search entities. Never null.
    static std::shared_ptr<PropertySearchEntities> getPropertySearchEntities(int64_t propertyId);
    static std::shared_ptr<BuildingSearchEntities> getBuildingSearchEntities(int64_t propertyId,
                                                                             int64_t buildingId);

  private:
    // `mutex_` guards the members below it.
    mutable VelnoraCpp::Mutex mutex_;
    std::map<int64_t, std::shared_ptr<CMSPropertyInfo>> propertyInfoMap_ VL_GUARDED_BY(mutex_);
    std::map<int64_t, std::shared_ptr<CMSCategoryTree>> propertyCategoryMap_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<CMSCategoryTree> categoryTreeGlobal_ VL_GUARDED_BY(mutex_);
    std::set<int64_t> recents_ VL_GUARDED_BY(mutex_);
    std::set<int64_t> searchRecents_ VL_GUARDED_BY(mutex_);
    std::set<int64_t> favoriteIds_ VL_GUARDED_BY(mutex_);
    std::set<std::string> favoriteNames_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
