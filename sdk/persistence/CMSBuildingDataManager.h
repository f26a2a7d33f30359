#pragma once

// The store manager of a building's entities: one record that the building's content was saved (with its
// sync identifier) and one store row per entity with its texts and map style per language, its
// sub-categories and its opening periods. A save runs inside one transaction. Operations run
// synchronously on the caller's thread; lines start "BuildingData:". Any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/models/EntitiesResponse.h"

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
    // The one manager of the process.
    static std::shared_ptr<CMSBuildingDataManager> shared();
    virtual ~CMSBuildingDataManager() = default;

    // Writes the building's record and one store per entity of `jsonResponse` (a store saved before under
    // the same ids is replaced; an entity with opening hours replaces its stored periods). Without `info`
    // or `entities`, or with no entity, nothing is written and `completion` is not called. Otherwise
    // `completion` gets true ("Saved entities for Property : " logged) or false ("Unable to save entities
    // for Property : " logged, nothing written).
    virtual void saveStore(int64_t propertyId, int64_t buildingId, const EntitiesResponse& jsonResponse,
                           const std::function<void(bool)>& completion);
    // The building's saved record; nothing without one or on a failed read (logged).
    virtual std::optional<BuildingEntitiesDO> fetchSyncId(int64_t propertyId, int64_t buildingId);
    // The stored store of that property, building and entity (its first match): its image base address
    // and the icon image id of its first language row in the user's language that has one, else of its
    // first "en" row that has one. Both absent when the store is not stored or the read fails (logged
    // "Fetch result failed with <error>").
    virtual std::pair<std::optional<std::string>, std::optional<std::string>> fetchStoreLogo(
        int64_t propertyId, int64_t buildingId, int64_t entityId);
    // When `updated`, posts core notification "property.updated" with {"propertyId": id} and logs "New Data
    // Posted: Able to save property info for " and the id; otherwise does nothing.
    virtual void postNotification(int64_t propertyId, bool updated = false);
};

}  // namespace Velnora
