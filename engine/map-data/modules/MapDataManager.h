#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// The engine-wide holder of map data: the property descriptions, the property data and the building
// display data loaded so far. Every other module reaches map data through its single instance.
//
// Locking: `mutex_` is a reader-writer lock that guards the three containers below it. Readers take it
// shared and copy out a shared pointer; installing or dropping data takes it exclusively. Nothing is
// called out of the manager while the lock is held, so callers may use the manager from any thread,
// including from code that runs on behalf of another look-up.
//
// Loading from the host's store and downloading through the host come with the map-data loading; until
// then the loading look-ups (getPropertyInfo, getOrDownloadPropertyData, getOrDownloadBuildingDataUi)
// answer from memory, and null for what is not held.
class MapDataManager {
  public:
    // The process-wide manager, created on first use (thread-safe) and destroyed at process exit; never
    // null.
    static MapDataManager* getInstance();

    MapDataManager(const MapDataManager&) = delete;
    MapDataManager& operator=(const MapDataManager&) = delete;
    virtual ~MapDataManager() = default;

    // The property's description, or null when it is unknown. Looks in the held descriptions, then in the
    // held property data (whose description is then added to the held ones). A negative id gives null.
    std::shared_ptr<PropertyInfo> getPropertyInfo(int32_t propertyId);
    // The held description of the property, from memory only (see getPropertyInfo), or null.
    std::shared_ptr<PropertyInfo> getCachedPropertyInfo(int32_t propertyId);

    // The property's data when it is in memory, else null; never loads.
    std::shared_ptr<PropertyData> getCachedPropertyData(int32_t propertyId) const;
    // The property's data: the held one; what is not held is loaded from the store or downloaded once that
    // road exists, and is null until then. A negative id gives null.
    std::shared_ptr<PropertyData> getOrDownloadPropertyData(int32_t propertyId);

    // The building's display data when it is in memory, else null; never loads.
    std::shared_ptr<BuildingDataUI> getCachedBuildingDataUi(int32_t buildingId) const;
    // The building's display data: the held one; what is not held is loaded from the store or downloaded
    // once that road exists, and is null until then. A negative id gives null.
    std::shared_ptr<BuildingDataUI> getOrDownloadBuildingDataUi(int32_t buildingId);

    // The building that holds `floorId`, -1 when no held building description lists that floor.
    int32_t getBuildingIdByFloorId(int32_t floorId) const;
    // The property that holds `buildingId`, -1 when no held building description names it.
    int32_t getPropertyIdByBuildingId(int32_t buildingId) const;

    // The last step of a load: installs a loaded description, property data or building display data in
    // memory under its id, replacing what was held there. A null value installs nothing.
    void putPropertyInfo(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo);
    void putPropertyData(int32_t propertyId, std::shared_ptr<PropertyData> propertyData);
    void putBuildingDataUi(int32_t buildingId, std::shared_ptr<BuildingDataUI> buildingDataUi);

    // (The building display data also enters its building and floors in the identifier maps.)

    // Drops everything held, as at start-up. For tests, so that test order never matters.
    void reset();

  private:
    static const std::string kLogTag;

    MapDataManager();

    // Enters the building and its floors in the identifier maps. Entries are set or overwritten, never
    // removed, so ids that newer data no longer lists keep their entries.
    void indexBuilding(const BuildingInfo& building) VL_REQUIRES(mutex_);

    mutable std::shared_mutex mutex_;
    // Guarded by mutex_. The descriptions by property id.
    std::shared_ptr<HashMap<int32_t, PropertyInfo>> infoList_ VL_GUARDED_BY(mutex_);
    // Guarded by mutex_. The property data by property id.
    std::unordered_map<int32_t, std::shared_ptr<PropertyData>> propertyData_ VL_GUARDED_BY(mutex_);
    // Guarded by mutex_. The building display data by building id.
    std::unordered_map<int32_t, std::shared_ptr<BuildingDataUI>> buildingDataUi_ VL_GUARDED_BY(mutex_);
    // Guarded by mutex_. Floor id to building id, and building id to property id.
    std::unordered_map<int32_t, int32_t> floorToBuilding_ VL_GUARDED_BY(mutex_);
    std::unordered_map<int32_t, int32_t> buildingToProperty_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
