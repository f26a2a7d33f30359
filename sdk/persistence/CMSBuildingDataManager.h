#pragma once

// The store manager of a building's entities: one record that the building's content was saved (with its
// sync identifier) and one store row per entity with its texts and map style per language, its
// sub-categories and its opening periods. A save runs inside one transaction. Operations run
// synchronously on the caller's thread, except `fetchStores`, which answers on the main queue; lines
// start "BuildingData:". Any thread; the manager keeps no state of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/persistence/StoreDO.h"

namespace Velnora {

// The record that a building's entities were saved.
struct BuildingEntitiesDO {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    std::optional<std::string> syncId;
    std::optional<std::string> dateAdded;
};

class CMSBuildingDataManager {
  public:
    // What an asynchronous read of stores ends with: the rows, in the store's order, or nothing when the
    // read gave no result.
    struct AsyncFetchResult {
        std::optional<std::vector<StoreDO>> finalResult;
    };
    using StoresCompletion = std::function<void(const std::vector<StoreDO>&)>;

    // The one manager of the process.
    static std::shared_ptr<CMSBuildingDataManager> shared();
    virtual ~CMSBuildingDataManager() = default;

    // Logs "BuildingData: " and `message` at debug level. Every line of the manager goes through it.
    virtual void cppLog(const std::string& message);
    // Writes the building's record and one store per entity of `jsonResponse` in one transaction. A store
    // saved before under the same property, building and entity is replaced whole, on whatever floor it
    // was; an entity that carries opening hours (even none) replaces its stored periods on its floor.
    // `completion` is called once before the call returns: true when everything was written ("Saved
    // entities for Property : " logged after it), false when nothing was (without `info` or `entities`,
    // with no entity, or when the write failed, "Unable to save entities for Property : " logged first).
    virtual void saveStore(int64_t propertyId, int64_t buildingId, const EntitiesResponse& jsonResponse,
                           const std::function<void(bool)>& completion);
    // Removes the stored opening periods of that entity on that floor. A failure is logged ("Error
    // Deleting .. " and the error) and not reported to the caller.
    virtual void deleteStoreHours(int64_t propertyId, int64_t buildingId, int64_t entityId, int64_t floorId);
    // The building's saved record; nothing without one or on a failed read (logged).
    virtual std::optional<BuildingEntitiesDO> fetchSyncId(int64_t propertyId, int64_t buildingId);
    // The stored store of that property, building and entity (its first match): its image base address
    // and the icon image id of its first language row in the user's language that has one, else of its
    // first "en" row that has one. Both absent when the store is not stored or the read fails (logged
    // "Fetch result failed with <error>").
    virtual std::pair<std::optional<std::string>, std::optional<std::string>> fetchStoreLogo(
        int64_t propertyId, int64_t buildingId, int64_t entityId);
    // Reads the result list of an asynchronous store read and keeps nothing of it: a hook for a subclass,
    // without effect here.
    virtual void processAsyncFetchResult(const AsyncFetchResult& asyncFetchResult);
    // Returns at once and reads the building's stores, whole, on a background queue; `completion` (when
    // present) then gets them on the main queue, in the store's order. It is told an empty list when the
    // read fails ("Fetch result for properties failed with <error>" logged): on the calling thread before
    // the call returns when an identifier does not fit the store, on the main queue otherwise. The manager
    // must outlive its pending reads (the shared one lives as long as the process).
    virtual void fetchStores(int64_t propertyId, int64_t buildingId, const StoresCompletion& completion);
    // When `updated`, posts core notification "property.updated" with {"propertyId": id} and logs "New Data
    // Posted: Able to save property info for " and the id; otherwise does nothing.
    virtual void postNotification(int64_t propertyId, bool updated = false);
};

}  // namespace Velnora
