#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingData;

// Reads the host's map-data store through its DatabaseCallback and builds the engine's models from what
// it hands over: the property descriptions from JSON texts, a property's or a building's map data from
// serialised messages keyed by data-type code.
//
// Holds nothing but the callback pointer (atomic, so the facade may set it while readers run). Every
// operation runs on the caller's thread, calls the host synchronously and may run concurrently with the
// others. Bad stored data never throws: it is logged and gives null (or, for the description list, a list
// without the descriptions that do not read).
class DatabaseManager {
  public:
    DatabaseManager() = default;
    virtual ~DatabaseManager() = default;

    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    // Stores the host's callback (not owned; null unregisters it).
    void setDatabaseCallback(DatabaseCallback* callback);

    // Every stored property description by property id (a later text with an id replaces an earlier
    // one; texts that do not read are skipped). Null without a callback or when the store holds no text;
    // non-null, possibly empty, otherwise.
    std::shared_ptr<HashMap<int32_t, PropertyInfo>> getPropertyInfos() const;

    // The stored description of the property, or null (no callback, or a text that does not read).
    std::shared_ptr<PropertyInfo> getPropertyInfo(int32_t propertyId) const;

    // The property's map data built from its stored items and version, or null without a callback or
    // when the built data does not validate. The data looks up the property's description in the
    // map-data manager while it is built.
    std::shared_ptr<PropertyData> getPropertyData(int32_t propertyId) const;

    // The building's map data built from its stored items by `type` (the held building data of the same
    // version shares its common collections with it), or null without a callback, for an unknown type,
    // or when a requested part does not validate (DatabaseManagerBuildingData.cpp).
    std::shared_ptr<BuildingData> getBuildingData(BuildingDataType type, int32_t buildingId) const;

  private:
    static constexpr char kLogTag[] = "DatabaseManager:";

    std::atomic<DatabaseCallback*> callback_{nullptr};
};

}  // namespace VelnoraCpp
