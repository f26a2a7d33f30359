#pragma once

// The store manager of property rows: writes a property's sync identifier when its content is saved,
// reads the rows of a list of properties, and announces saved property content. Operations run
// synchronously on the caller's thread; failures are logged ("PropertyInfo:" lines) and end as empty
// results. Any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/persistence/PropertyDO.h"

namespace Velnora {

class CMSPropertyDataManager {
  public:
    // The one manager of the process.
    static std::shared_ptr<CMSPropertyDataManager> shared();
    virtual ~CMSPropertyDataManager() = default;

    // Stores the property row of `propertyId` with the reply's sync identifier, replacing an earlier one.
    // False, logged, when the write fails or the id does not fit the store.
    virtual bool saveProperty(int64_t propertyId, const EntitiesResponse& jsonResponse);
    // The stored rows of the properties in `propertyIds` (only `propertyId` and `syncId` read); empty,
    // after the line "Fetch result for syncIds failed with " and the error, when the read fails.
    virtual std::vector<PropertyDO> fetchSyncIds(const std::vector<int64_t>& propertyIds);
    // The stored rows of the properties in `propertyIds`; empty, after the line "Fetch result for
    // properties failed with " and the error, when the read fails.
    virtual std::vector<PropertyDO> fetchProperties(const std::vector<int64_t>& propertyIds);
    // When `updated`, posts core notification "property.updated" with {"propertyId": id} and logs "New
    // Data Posted: Able to save property info for " and the id; otherwise does nothing.
    virtual void postNotification(int64_t propertyId, bool updated = false);

  private:
    std::vector<PropertyDO> fetchRows(const std::vector<int64_t>& propertyIds, const char* failureLine);
};

}  // namespace Velnora
