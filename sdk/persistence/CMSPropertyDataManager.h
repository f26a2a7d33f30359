#pragma once

// The store manager of property content: saves a property's content reply as one tree (the property
// row with its address and time zone, its texts per language, its default map icons, and its buildings
// with their texts per language and their levels), reads the rows of a list of properties, counts the
// stored versions of a property, deletes the levels, periods and hours a save replaces, finds stored
// entities of a building as search results, keeps the user's recents and favourites, and announces saved
// property content. Operations run synchronously on the caller's thread; failures are logged
// ("PropertyInfo:" lines, debug level) and end as empty or false results. Any thread.
//
// Recents and favourites: every save adds a row (nothing is unique, nothing is trimmed); a favourite goes
// only by `deleteFavoriteEntity`. Six caches answer the membership tests without a store read per
// question: a key is read from the store at its first test and kept, whatever the read found, until a
// save or delete of this manager for that key removes it (before it writes, so the next test reads the
// store again). Identifiers are kept as the store keeps them, 32-bit: an entity whose identifiers do not
// fit is never saved (logged) and never found.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/ObjectStore.h"
#include "sdk/models/CMSSearchResultInfo.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/persistence/PropertyDO.h"
#include "sdk/persistence/RecentEntityDO.h"

namespace Velnora {

class CMSPropertyDataManager {
  public:
    // Entity identifiers by property identifier.
    using IdCache = std::map<int64_t, std::set<int64_t>>;
    // English names by property-building key ("12:34" for property 12 and building 34).
    using NameCache = std::map<std::string, std::set<std::string>>;

    // The one manager of the process.
    static std::shared_ptr<CMSPropertyDataManager> shared();
    // Drops the shared manager and its caches; the next `shared` makes a new one. Tests only.
    static void resetSharedForTesting();
    CMSPropertyDataManager() = default;
    virtual ~CMSPropertyDataManager() = default;
    CMSPropertyDataManager(const CMSPropertyDataManager&) = delete;
    CMSPropertyDataManager& operator=(const CMSPropertyDataManager&) = delete;

    // The property-building key of the cache by name: the two identifiers in decimal joined by ":".
    static std::string propertyBuildingKey(int64_t propertyId, int64_t buildingId);

    // The manager's log line: "PropertyInfo: " and `message`, at debug level.
    virtual void cppLog(const std::string& message);
    // The number of stored property rows with both `propertyId` and `syncId` (0 for an identifier the
    // store cannot hold); 0, after the line "Failed to fetch entities: " and the error, when the read
    // fails.
    virtual int64_t checkExistingProperty(int64_t propertyId, const std::string& syncId);
    // Delete, in the store and without reading them, the levels of a building, the opening periods of a
    // property, and the opening hours of one entity of a building. Each logs "Deleted levels for <id>",
    // "Deleted working periods for <id>" or "Deleted working periods for <p> | <b> | <e>)", or "Error
    // Deleting .. " and the error (also for an identifier the store cannot hold, when nothing is deleted).
    // Rows already read are values and keep what they held.
    virtual void deleteLevels(int32_t buildingId);
    virtual void deleteWorkingPeriods(int64_t propertyId);
    virtual void deleteWorkingPeriods(int64_t propertyId, int64_t buildingId, int64_t entityId);

    // Recents.

    // Every recent entry of the property, search or not, in no set order; empty on failure ("Fetch result
    // of recents for <id> failed with <error>").
    virtual std::vector<RecentEntityDO> fetchRecents(int64_t propertyId);
    // The newest 20 distinct (property, building, English name) triples of the recents of `propertyIds`
    // (only search entries with `inSearch`); only those three attributes are filled. Empty for an empty
    // list or on failure.
    virtual std::vector<RecentEntityDO> fetchRecents(const std::vector<int64_t>& propertyIds,
                                                     bool inSearch = false);
    // The newest 10 recents of the property (of `buildingId` when given; search entries only with
    // `forSearch`; with a non-empty `byName`, only entries that have an English name: the name itself is
    // not compared). Logs the count found.
    std::vector<RecentEntityDO> fetchRecents(int64_t propertyId, std::optional<int64_t> buildingId,
                                             const std::optional<std::string>& byName,
                                             bool forSearch = false);
    // Whether the entity's identifier is among the property's recents: every recent of the property, or
    // with `forSearch` the newest 10 search recents (cached per property).
    virtual bool inRecents(const ListedEntity& entityInfo, bool forSearch = false);
    // Whether `byName` is among the English names of the newest 10 recents of the entity's building that
    // have one (search recents only with `forSearch`; cached per building). False for an empty name, with
    // no read. The entity's own English name is not consulted.
    virtual bool inRecents(const ListedEntity& entityInfo, const std::string& byName, bool forSearch = false);
    // The same for a name written as a literal (which would otherwise be taken for the flag).
    bool inRecents(const ListedEntity& entityInfo, const char* byName, bool forSearch = false) {
        return inRecents(entityInfo, std::string(byName), forSearch);
    }
    // Whether the newest 10 recents restricted to the given property, building, exact English name (when
    // not empty) and search entries (with `forSearch`) hold any entry. Not cached.
    virtual bool inRecents(std::optional<int64_t> propertyId, std::optional<int64_t> buildingId,
                           const std::string& byName, bool forSearch = false);
    // Whether a recent of that property, building and entity (a search one with `forSearch`) is stored.
    // Not cached.
    virtual bool inRecents(int64_t propertyId, int64_t buildingId, int64_t entityId, bool forSearch = false);
    // Adds a recent entry for the entity: by English name (property, building, name) when `byName`, else
    // by identifier (ids and floor); marked as from a search with `isSearch`. Removes the cache entry the
    // entry belongs to first. Logs "Finished Saving Recent : <entry>" or "Unable to save recent <entry>.
    // Failed with error <error>".
    virtual void saveToRecents(const ListedEntity& entityInfo, bool byName = false, bool isSearch = false);
    // Adds a recent entry for a campaign (its identifier alone, property and building 0); no cache changes.
    virtual void saveToRecents(const std::string& campaignId, bool isSearch = false);

    // Favourites.

    // Every favourite of the property (of the building as well, with only `englishName` and `entityId`
    // filled, in the second form), in no set order; empty on failure. Both log the count found.
    virtual std::vector<FavoriteEntityDO> fetchFavorites(int64_t propertyId);
    virtual std::vector<FavoriteEntityDO> fetchFavorites(int64_t propertyId, int64_t buildingId);
    // Whether the entity is a favourite: by its English name among its building's favourites when
    // `byName`, else by its identifier among its property's (cached per key).
    virtual bool isFavorite(const ListedEntity& entityInfo, bool byName = false);
    // Deletes every favourite of the entity's building with the entity's identifier, or with exactly its
    // English name when `byName` (duplicates included), after removing the cache entry. Logs "Deleted
    // Favorite Entity <property> | <building> | <entity>)" or "Error Deleting .. <error>".
    virtual void deleteFavoriteEntity(const ListedEntity& entityInfo, bool byName = false);
    // Adds a favourite for the entity, by English name or by identifier, after removing the cache entry.
    // Logs "Finished Saving Favorite : <favourite>" or "Unable to save <favourite>. Failed with error
    // <error>".
    virtual void saveFavoriteEntity(const ListedEntity& entityInfo, bool byName = false);

    // The six caches: a copy, a change in place (under the caches' lock; `change` must not call back into
    // the manager) and a replacement.
    IdCache recentsByIdForSearch() const { return readCache(&CMSPropertyDataManager::recentsByIdForSearch_); }
    void recentsByIdForSearch(const std::function<void(IdCache&)>& change) {
        changeCache(&CMSPropertyDataManager::recentsByIdForSearch_, change);
    }
    void setRecentsByIdForSearch(IdCache cache) {
        replaceCache(&CMSPropertyDataManager::recentsByIdForSearch_, std::move(cache));
    }
    IdCache recentsById() const { return readCache(&CMSPropertyDataManager::recentsById_); }
    void recentsById(const std::function<void(IdCache&)>& change) {
        changeCache(&CMSPropertyDataManager::recentsById_, change);
    }
    void setRecentsById(IdCache cache) {
        replaceCache(&CMSPropertyDataManager::recentsById_, std::move(cache));
    }
    NameCache recentsByName() const { return readCache(&CMSPropertyDataManager::recentsByName_); }
    void recentsByName(const std::function<void(NameCache&)>& change) {
        changeCache(&CMSPropertyDataManager::recentsByName_, change);
    }
    void setRecentsByName(NameCache cache) {
        replaceCache(&CMSPropertyDataManager::recentsByName_, std::move(cache));
    }
    NameCache recentsByNameForSearch() const {
        return readCache(&CMSPropertyDataManager::recentsByNameForSearch_);
    }
    void recentsByNameForSearch(const std::function<void(NameCache&)>& change) {
        changeCache(&CMSPropertyDataManager::recentsByNameForSearch_, change);
    }
    void setRecentsByNameForSearch(NameCache cache) {
        replaceCache(&CMSPropertyDataManager::recentsByNameForSearch_, std::move(cache));
    }
    IdCache favoritesById() const { return readCache(&CMSPropertyDataManager::favoritesById_); }
    void favoritesById(const std::function<void(IdCache&)>& change) {
        changeCache(&CMSPropertyDataManager::favoritesById_, change);
    }
    void setFavoritesById(IdCache cache) {
        replaceCache(&CMSPropertyDataManager::favoritesById_, std::move(cache));
    }
    NameCache favoritesByName() const { return readCache(&CMSPropertyDataManager::favoritesByName_); }
    void favoritesByName(const std::function<void(NameCache&)>& change) {
        changeCache(&CMSPropertyDataManager::favoritesByName_, change);
    }
    void setFavoritesByName(NameCache cache) {
        replaceCache(&CMSPropertyDataManager::favoritesByName_, std::move(cache));
    }

    // Stores `jsonResponse` as the content of `propertyId`, replacing the property's earlier tree whole
    // (in one transaction: a failed save keeps the earlier tree). The stored levels of every building
    // the reply lists are replaced too. Entities and levels whose identifiers do not fit the store are
    // left out, with a log line. Logs "Finished Saving : <id>" and announces the property as updated,
    // or logs "Unable to save <id>. Failed with error <error>" (also for an id that does not fit); the
    // answer is whether it saved.
    virtual bool saveProperty(int64_t propertyId, const EntitiesResponse& jsonResponse);
    // The stored rows of the properties in `propertyIds` (only `propertyId` and `syncId` read); empty,
    // after the line "Fetch result for syncIds failed with " and the error, when the read fails.
    virtual std::vector<PropertyDO> fetchSyncIds(const std::vector<int64_t>& propertyIds);
    // The stored rows of the properties in `propertyIds`, whole; logs "Fetch result for properties found "
    // and the count, or, with an empty answer, "Fetch result for properties failed with " and the error.
    virtual std::vector<PropertyDO> fetchProperties(const std::vector<int64_t>& propertyIds);
    // The stored row of the property, whole, or nothing. Logs "Fetch result for <id>. Found <n> " and then
    // ". Success" or ". None" after the same prefix, or "Fetch result for <id> failed with <error>".
    virtual std::optional<PropertyDO> fetchProperty(int64_t propertyId);
    // The stored entity of the building (its first match) with exactly `englishName` when given and an
    // identifier of `entityIds` when the list is not empty, as one search result per language row that
    // has a long name in the user's language or "en" (and, with a non-empty `categoryName`, exactly that
    // category name). Absent when no entity matches or the read fails; empty when no row passes. Without
    // a name or category, at most one entity is read.
    virtual std::optional<std::vector<CMSSearchResultInfo>> fetchBuildingEntities(
        int64_t propertyId, int64_t buildingId, const std::vector<int64_t>& entityIds = {},
        const std::optional<std::string>& englishName = std::nullopt,
        const std::optional<std::string>& categoryName = std::nullopt);
    // When `updated`, posts core notification "property.updated" with {"propertyId": id} and logs "New
    // Data Posted: Able to save property info for " and the id; otherwise does nothing.
    virtual void postNotification(int64_t propertyId, bool updated = false);

  private:
    // Runs `remove` as one write and logs `done`, or "Error Deleting .. " and the error.
    void batchDelete(bool idsFit, const std::function<void(StoreConnection&)>& remove,
                     const std::string& done);
    // The stored rows of `propertyIds` (whole, or only their identifiers and sync identifiers); nothing,
    // with `error` set, when the read fails.
    std::optional<std::vector<PropertyDO>> fetchRows(const std::vector<int64_t>& propertyIds, bool whole,
                                                     std::string& error);
    // Whether the key's set in the cache `member` holds `value`; on a miss the set is first made by
    // `fill` (a store read) and kept.
    template <class Cache, class Key, class Value, class Fill>
    bool cachedContains(Cache CMSPropertyDataManager::*member, const Key& key, const Value& value, Fill fill);
    // Removes the key's entry of the cache `member` and then runs `write`, both under `cacheMutex_`, so
    // that no test fills the entry from the store between the two.
    template <class Cache, class Key, class Write>
    void removeThenWrite(Cache CMSPropertyDataManager::*member, const Key& key, Write write);

    template <class Cache>
    Cache readCache(Cache CMSPropertyDataManager::*member) const {
        VelnoraCpp::MutexLock hold(cacheMutex_);
        return this->*member;
    }
    template <class Cache>
    void changeCache(Cache CMSPropertyDataManager::*member, const std::function<void(Cache&)>& change) {
        VelnoraCpp::MutexLock hold(cacheMutex_);
        if (change) change(this->*member);
    }
    template <class Cache>
    void replaceCache(Cache CMSPropertyDataManager::*member, Cache value) {
        VelnoraCpp::MutexLock hold(cacheMutex_);
        this->*member = std::move(value);
    }

    // `cacheMutex_` guards the six caches. It is held across the store read that fills an entry and
    // across the write that follows a removal. Lock order: `cacheMutex_` before the content store's lock.
    mutable VelnoraCpp::Mutex cacheMutex_;
    IdCache recentsByIdForSearch_ VL_GUARDED_BY(cacheMutex_);
    IdCache recentsById_ VL_GUARDED_BY(cacheMutex_);
    NameCache recentsByName_ VL_GUARDED_BY(cacheMutex_);
    NameCache recentsByNameForSearch_ VL_GUARDED_BY(cacheMutex_);
    IdCache favoritesById_ VL_GUARDED_BY(cacheMutex_);
    NameCache favoritesByName_ VL_GUARDED_BY(cacheMutex_);
};

}  // namespace Velnora
