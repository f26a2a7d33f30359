#pragma once

// The store manager of property content: saves a property's content reply as one tree (the property
// row with its address and time zone, its texts per language, its default map icons, and its buildings
// with their texts per language and their levels), reads the rows of a list of properties, and
// announces saved property content. Operations run synchronously on the caller's thread; failures are
// logged ("PropertyInfo:" lines) and end as empty results. Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/persistence/PropertyDO.h"

namespace Velnora {

class CMSPropertyDataManager {
  public:
    // The one manager of the process.
    static std::shared_ptr<CMSPropertyDataManager> shared();
    virtual ~CMSPropertyDataManager() = default;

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
    // The stored rows of the properties in `propertyIds`, whole; empty, after the line "Fetch result for
    // properties failed with " and the error, when the read fails.
    virtual std::vector<PropertyDO> fetchProperties(const std::vector<int64_t>& propertyIds);
    // The stored row of the property, whole, or nothing.
    virtual std::optional<PropertyDO> fetchProperty(int64_t propertyId);
    // When `updated`, posts core notification "property.updated" with {"propertyId": id} and logs "New
    // Data Posted: Able to save property info for " and the id; otherwise does nothing.
    virtual void postNotification(int64_t propertyId, bool updated = false);

  private:
    std::vector<PropertyDO> fetchRows(const std::vector<int64_t>& propertyIds, bool whole,
                                      const char* failureLine);
};

}  // namespace Velnora
