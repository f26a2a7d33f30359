#pragma once

// The SDK's content manager: the venue content held in memory (one content record per property, with its
// buildings, floors and stores), the category trees, and the look-ups the SDK's objects, the search and
// the bridge make on them. It keeps a property's record in step with the content server: when the
// server's sync identifier for the property differs from the stored one, the network client downloads the
// property's content into the content store and the record is rebuilt from the stored row.
//
// Threads: every operation may be called from any thread. The manager's lock guards its maps (recents
// and favourites are the content store's); it is never held while a record is read or while the network
// or the content store is asked, and records guard themselves (CMSEntityInfo). What a look-up returns is
// the record the manager holds, shared, not a copy. `fetchPropertyInfo` and the building fetches block
// their caller until the network client's completions have run: never call them on an HTTP callback
// thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLHoursOfOperation.h"
#include "bridge/data/VelnoraBuildingCurrentStatus.h"
#include "bridge/support/VelnoraSearchEntity.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/DispatchGroup.h"
#include "sdk/content/BridgeCMSManagerInterface.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSCategories.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSDefaultIconStyle.h"
#include "sdk/content/CMSEntityInfo.h"
#include "sdk/content/CMSFloorInfo.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/content/category/VLCategoryTree.h"
#include "sdk/models/CMSSearchResultInfo.h"
#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/RoutingMessageEntity.h"
#include "sdk/network/PropertySyncInfo.h"
#include "sdk/persistence/PropertyDO.h"
#include "sdk/persistence/RecentEntityDO.h"

namespace Velnora {

class CMSManager {
  public:
    using SearchCompletion = std::function<void(std::optional<std::vector<CMSSearchResultInfo>>)>;

    CMSManager() = default;
    CMSManager(const CMSManager&) = delete;
    CMSManager& operator=(const CMSManager&) = delete;

    // The shared instance, made on first use.
    static std::shared_ptr<CMSManager> shared();
    // Drops the shared instance and all it holds; the next `shared` makes an empty one. Tests only.
    static void resetSharedForTesting();

    // The content manager seen through the bridge's list of content services; forwards to the class
    // operations below.
    static std::shared_ptr<BridgeCMSManagerInterface> bridgeInterface();

    // The language content is chosen in: the current locale's language code, else the default one.
    static std::string getLanguageCode();
    // The default content language, "en".
    static std::string getDefaultLanguageCode();

    // Synchronisation.

    // Brings the property's content up to date and blocks until every request has answered. With
    // `syncCheck`, the stored sync identifier is compared with the content server's; when they differ the
    // property is downloaded into the content store and its record rebuilt from the stored row. Then the
    // category tree is fetched (after the sync, so that it is judged against the new sync identifier),
    // then the destination instructions. Reports nothing; failures are the network client's to log.
    static void fetchPropertyInfo(int64_t propertyId, bool syncCheck = false);
    // Group-bound fetches: the caller enters `dispatchGroup` once before each call; the fetch leaves it
    // once when its request has answered, whatever it got.
    static void fetchPropertyCategoryTree(int64_t propertyId, const std::shared_ptr<DispatchGroup>& dispatchGroup);
    static void fetchDestinationInstruction(int64_t propertyId,
                                            const std::shared_ptr<DispatchGroup>& dispatchGroup);
    // Starts the download of the property's category tree through the network client (which installs the
    // tree it builds here) and calls `finished` once when it has ended, whatever it got.
    static void fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished);
    // Whether the content server holds newer content for the property or one of its buildings than the
    // content store: `completed` is called once, on the network client's thread, with true when the
    // server's identifier differs from the stored property's or from a stored building's; with false when
    // the server gives none, and at once with false when the property has no stored sync identifier.
    static void checkPropertyStatus(int64_t propertyId, std::function<void(bool)> completed);

    // Per-property sync states for the host; the manager neither fills nor reads them.
    std::vector<PropertySyncInfo> propertySyncStatus() const;
    void setPropertySyncStatus(std::vector<PropertySyncInfo> status);
    // Categories by uid for the host; nothing in the SDK fills or reads them.
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> cmsCategoryMap() const;
    void setCmsCategoryMap(std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categories);

    // Writers.

    // Stores `propertyInfo` under its property id, replacing an earlier record (holders of that one keep
    // it); null is ignored.
    void addProperty(std::shared_ptr<CMSPropertyInfo> propertyInfo);
    // Builds the property's record from its stored row and stores it as `addProperty` does. What was
    // attached to the record it replaces is carried over: the property's category tree, categories added
    // later, and the stores of each building the new record still has.
    void addProperty(const PropertyDO& propertyDO);
    // Adds `stores` to the property's building `buildingId` (its record found by building id), in order,
    // each taking the building's free-rotation setting and replacing a store of the same entity id.
    // Nothing happens without that building or with no stores.
    void addStores(int64_t propertyId, int64_t buildingId,
                   const std::vector<std::shared_ptr<CMSStoreInfo>>& stores);
    // Gives the tree to the property's record when there is one, then sets (or, with null, drops) the
    // property's category tree, also for a property without a record.
    void setPropertyCategoryTree(int64_t propertyId, std::shared_ptr<CMSCategoryTree> tree);
    // The property's category tree, or null.
    std::shared_ptr<CMSCategoryTree> getPropertyCategoryTree(int64_t propertyId) const;
    // Replaces the record's categories by `categories` (keyed by uid, a later one replacing an earlier);
    // nothing without a record.
    void addPropertyCategories(int64_t propertyId, const std::vector<std::shared_ptr<CMSCategory>>& categories);
    // Adds or replaces one category of the record; nothing without a record.
    void addPropertyCategory(int64_t propertyId, std::shared_ptr<CMSCategory> category);
    // Replaces the record's default map icons by `mapIcons` (keyed by icon id); nothing without a record.
    void addDefaultPropertyMapIcons(int64_t propertyId,
                                    const std::vector<std::shared_ptr<CMSDefaultIconStyle>>& mapIcons);
    // The global category tree, or null while none was set.
    std::shared_ptr<CMSCategoryTree> categoryTreeGlobal() const;
    void setCategoryTreeGlobal(std::shared_ptr<CMSCategoryTree> tree);

    // Property records.

    // The property's content record, or null when none was handed in.
    std::shared_ptr<CMSPropertyInfo> getPropertyInfo(int64_t propertyId) const;
    // A record built from the property's stored row (ids, image base, logo and names in the content
    // language), or null without a row; the held records are neither read nor changed.
    std::shared_ptr<CMSPropertyInfo> getPropertyInfoFromDB(int64_t propertyId) const;
    static std::string getPropertyLongName(int64_t propertyId, const std::string& defaultName);
    static std::string getPropertyShortName(int64_t propertyId);
    static std::string getPropertyImageBaseUrl(int64_t propertyId);
    // The id of the property's logo image; "" when there is no record or it has none.
    static std::string getPropertyImageUidInternal(int64_t propertyId);
    static std::vector<std::string> getPropertyCoverImages(int64_t propertyId);
    std::map<std::string, std::shared_ptr<CMSCategory>> getCategoriesForProperty(int64_t propertyId) const;
    std::map<std::string, std::shared_ptr<CMSDefaultIconStyle>> getDefaultStyleIconsForProperty(
        int64_t propertyId) const;
    std::vector<std::shared_ptr<VLDailyBusinessHour>> getHoursForProperty(int64_t propertyId) const;

    // Buildings and floors.

    // The property's buildings by building id; empty without a record.
    std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> getBuildingInfoMap(int64_t propertyId) const;
    // With `entityId`: the first building (by building id) whose entity id it is; otherwise, with
    // `buildingId`: the property's building of that id; with neither: null.
    std::shared_ptr<CMSBuildingInfo> getBuildingInfo(int64_t propertyId, std::optional<int64_t> buildingId,
                                                     std::optional<int64_t> entityId) const;
    // The building of the zone's property whose entity id is the zone's.
    std::shared_ptr<CMSBuildingInfo> getBuildingInfo(const VLEntityZone& entityZone) const;
    std::optional<int64_t> getEntityIdByBuildingId(int64_t propertyId, int64_t buildingId) const;
    // A copy of the floor's record in the building found by building id; absent when either is missing.
    std::optional<CMSFloorInfo> getFloorInfo(int64_t propertyId, int64_t buildingId, int64_t floorId) const;
    // The floor's content long (short) name; "" when the content has no such floor.
    static std::string getFloorName(int64_t propertyId, int64_t buildingId, int64_t floorId);
    static std::string getFloorNameShort(int64_t propertyId, int64_t buildingId, int64_t floorId);

    // Entities.

    // The content of a property-level entity (a building), found by entity id; null when unknown.
    static std::shared_ptr<CMSBuildingInfo> getEntityForProperty(int64_t propertyId, int64_t entityId);
    static std::shared_ptr<CMSBuildingInfo> getEntityForProperty(const VLEntityZone& entityZone,
                                                                 std::optional<int64_t> entityId = std::nullopt);
    // The long name of a property-level entity; "" when unknown. The building id is not used.
    static std::string getPropertyEntityName(int64_t propertyId, int64_t buildingId, int64_t entityId);
    static std::string getPropertyEntityName(const VLEntityZone& entityZone,
                                             std::optional<int64_t> entityId = std::nullopt);
    // The content of a building-level entity (a store), found by entity id; null when unknown.
    static std::shared_ptr<CMSStoreInfo> getEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                              int64_t entityId);
    static std::shared_ptr<CMSStoreInfo> getEntityForBuilding(const VLEntityZone& entityZone,
                                                              std::optional<int64_t> entityId = std::nullopt);
    // The long name of a building-level entity; "" when unknown.
    static std::string getBuildingEntityName(int64_t propertyId, int64_t buildingId, int64_t entityId);
    static std::string getBuildingEntityName(const VLEntityZone& entityZone,
                                             std::optional<int64_t> entityId = std::nullopt);

    // Categories.

    static std::shared_ptr<CMSCategoryTree> getCategoryTree(int64_t propertyId);
    static std::shared_ptr<CMSCategoryTree> getCategoryTreeGlobal();
    // The global category registry; the property id is not used. Never null.
    static std::shared_ptr<CMSCategories> getCategories(int64_t propertyId);

    // Search entities. The one empty search entity that the builders hand out when they find nothing;
    // its interface has no writers, and it is shared by every caller, so none may change it through its
    // record class.
    static std::shared_ptr<VelnoraSearchEntity> velnoraSearchEntity();
    // Always `velnoraSearchEntity()`.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntity(int64_t propertyId, int64_t searchEntityId);
    // The property-level search entity of the entity: named after the first building (by building id)
    // whose entity id it is, or a bare one with building id -1 and the given ids. Never null.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntityForPropertyInternal(int64_t propertyId,
                                                                                   int64_t entityId);
    // The search entity of the buildings whose long name is `entityGroupId` (exact match), or
    // `velnoraSearchEntity()` when there is none.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId,
                                                                           const std::string& entityGroupId);
    // The building-level search entity of the store with that entity id (the first by entity id), or a
    // bare one with the given ids. Never null.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuildingInternal(int64_t propertyId,
                                                                                   int64_t buildingId,
                                                                                   int64_t entityId);
    // The search entity of the building's stores whose long name is `entityGroupId`, or
    // `velnoraSearchEntity()`.
    static std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId,
                                                                           int64_t buildingId,
                                                                           const std::string& entityGroupId);
    // The property's list (building id -1) and the building's list of search entities. Never null.
    static std::shared_ptr<PropertySearchEntities> getPropertySearchEntitiesInternal(int64_t propertyId);
    static std::shared_ptr<BuildingSearchEntities> getBuildingSearchEntitiesInternal(int64_t propertyId,
                                                                                     int64_t buildingId);

    // Recents and favourites: kept in the content store by its property manager
    // (`CMSPropertyDataManager`), which these forward to on the caller's thread, answering what it answers.
    // An entity is recorded by identifier or by its English name (`byName`).

    // Records a campaign among the recents (among the search recents when `isSearch`).
    static void addToRecents(const std::string& campaignId, bool isSearch = false);
    // Records the entity among the recents by identifier.
    static void addToRecents(const CMSEntityInfo& entityInfo, bool isSearch = false);
    // Records the entity among the recents, by English name when `byName`.
    static void addToRecents(const CMSEntityInfo& entityInfo, bool byName, bool isSearch);
    // Whether a recent of that building holds exactly the English name `byName` (any entry of the
    // building for an empty name; search entries only with `forSearch`).
    static bool inRecents(int64_t propertyId, int64_t buildingId, const std::string& byName, bool forSearch);
    // Whether the entity's identifier is among its property's recents (the newest search ones with
    // `forSearch`).
    static bool inRecents(const CMSEntityInfo& entityInfo, bool forSearch = false);
    // Whether `byName` is among the English names of the newest recents of the entity's building.
    static bool inRecents(const CMSEntityInfo& entityInfo, const std::string& byName, bool forSearch = false);
    // The same for a name written as a literal (which would otherwise be taken for the flag).
    static bool inRecents(const CMSEntityInfo& entityInfo, const char* byName, bool forSearch = false) {
        return inRecents(entityInfo, std::string(byName), forSearch);
    }
    // Every stored recent of the property.
    static std::vector<RecentEntityDO> fetchRecents(int64_t propertyId);
    // The search results of the newest recents of `propertyIds` that have an English name (search ones
    // only with `inSearch`): the stored entities of that name in each entry's building. `completion` is
    // called once, on the caller's thread, before the call returns.
    static void fetchRecents(const std::vector<int64_t>& propertyIds, bool inSearch,
                             const SearchCompletion& completion);
    // The search results of those of `entityIds` stored in the building whose category name is exactly
    // `categoryName` (no filter when it is empty); `completion` is called once, on the caller's thread,
    // before the call returns, with nothing when no stored entity matched.
    static void fetchForCategory(int64_t propertyId, int64_t buildingId,
                                 const std::vector<int64_t>& entityIds, const std::string& categoryName,
                                 const SearchCompletion& completion);
    // Adds, removes or tests a favourite: by the entity's English name when `byName`, else by identifier.
    static void addToFavorites(const CMSEntityInfo& entityInfo, bool byName = false);
    static void removeFromFavorites(const CMSEntityInfo& entityInfo, bool byName = false);
    static bool isFavorite(const CMSEntityInfo& entityInfo, bool byName = false);
    // Every stored favourite of the property.
    static std::vector<FavoriteEntityDO> fetchFavorites(int64_t propertyId);
    // The stored store's image base address and its icon image id in the content language; both absent
    // when the store is not stored.
    std::pair<std::optional<std::string>, std::optional<std::string>> fetchStoreLogo(int64_t propertyId,
                                                                                     int64_t buildingId,
                                                                                     int64_t entityId) const;

    // Destination instructions.

    // The property's destination instructions from the content store; nothing without them.
    static std::optional<DestinationInstructionsEntity> fetchDestinationInstructionEntity(int64_t propertyId);
    // The start and end messages of the entity in the building, from the property's stored instructions.
    static std::optional<RoutingMessageEntity> fetchEntityFromDestinationInstructions(int64_t entityId,
                                                                                      int64_t buildingId,
                                                                                      int64_t propertyId);

    // Global search through the content server; `completion` (when given) runs on the network client's
    // thread with the hits, or nothing on failure.
    void performGlobalCategorySearch(const std::vector<int64_t>& propertyIds, const std::string& categoryName,
                                     SearchCompletion completion) const;
    void performGlobalSearch(const std::vector<int64_t>& propertyIds, const std::string& lookup,
                             SearchCompletion completion) const;

    // Building data.

    // Logs the request and, when the property has a record, runs `getBuildingData`.
    static void deserializeBuildingData(int64_t propertyId, int64_t buildingId);
    // Fetches one building's content through the network client without the sync check and logs the
    // outcome; blocks until the fetch has ended.
    static void getBuildingData(int64_t propertyId, int64_t buildingId);
    // Fetches one building's content through the network client, checking the server's sync identifier
    // first (the stored content is used while it is current), which keeps the file copy, the content store
    // and the manager's records up to date. Blocks its caller until the fetch has ended, then calls
    // `complete` (when given) once with whether the content arrived.
    static void getBuildingDataAsync(int64_t propertyId, int64_t buildingId,
                                     std::function<void(bool)> complete = nullptr);

    // Not available: each writes the debug line "Still pending implementation" and returns a fixed value
    // ("" for texts, 0 for numbers, -1 for ids and the building status, empty objects and lists).
    static std::string getPolygonName();
    static float getBuildingFloorDeltaZ(int64_t buildingId);
    static float getBuildingMinZ(int64_t buildingId);
    static VelnoraBuildingCurrentStatus getBuildingCurrentStatus(int64_t buildingId);
    static void getRouteDistanceTimeEstimate();
    static std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId);
    static std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId);
    static void categoryMap();
    static std::string getCategoryName();
    static std::shared_ptr<VLCategoryTree> getCategoryTree();
    static std::string getCategoryKey();
    static std::string getCategoryGuid();
    static std::string getCategoryImageGuid();
    static void getCategoryRoots();
    static void isCategoryInSubTree();
    static std::string getSelectedImageGuid();
    static std::vector<std::string> getChildrenGuids();
    static std::vector<std::string> getOrderedChildrenGuids();
    static std::string getPropertyFullAddress(int64_t propertyId);
    static std::string getPropertyStreetAddress(int64_t propertyId);
    static std::string getPropertyPostalCode(int64_t propertyId);
    static std::shared_ptr<VLHoursOfOperation> getPropertyHours(int64_t propertyId);
    static int64_t getPropertyCityId(int64_t propertyId);
    static std::string getPropertyCityName(int64_t propertyId);
    static int64_t getPropertyCountyId(int64_t propertyId);
    static std::string getPropertyCountryLongName(int64_t propertyId);
    static std::string getPropertyCountryShortName(int64_t propertyId);
    static int64_t getPropertyStateProvinceId(int64_t propertyId);
    static std::string getPropertyStateProvinceLongName(int64_t propertyId);
    static std::string getPropertyStateProvinceShortName(int64_t propertyId);
    static std::string getPropertyWebsiteInternal(int64_t propertyId);
    static std::string getPropertyPhoneNumberInternal(int64_t propertyId);
    static void getLayerStyle();

  private:
    // `mutex_` guards the members below it.
    mutable VelnoraCpp::Mutex mutex_;
    std::vector<PropertySyncInfo> propertySyncStatus_ VL_GUARDED_BY(mutex_);
    std::map<int64_t, std::shared_ptr<CMSPropertyInfo>> propertyInfoMap_ VL_GUARDED_BY(mutex_);
    std::map<int64_t, std::shared_ptr<CMSCategoryTree>> propertyCategoryMap_ VL_GUARDED_BY(mutex_);
    std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categoryMap_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<CMSCategoryTree> categoryTreeGlobal_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
