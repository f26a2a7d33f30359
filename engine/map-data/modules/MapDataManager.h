#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "engine/core/models/Zone.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// The engine-wide holder of map data: the property descriptions, the property data and the building
// display data loaded so far. Every other module reaches map data through its single instance.
//
// Locking: `mutex_` is a reader-writer lock that guards the containers below it (the descriptions, the
// property data, the building display data and the two identifier maps derived from the descriptions).
// Readers take it shared and copy out a shared pointer or an id; a composite look-up (getZoneByFloorId,
// getPropertyIdByFloorId) reads both identifier maps within one acquisition. Installing or dropping data
// takes it exclusively, so a reader never sees an identifier map without the description it came from.
// Nothing is called out of the manager while the lock is held, so callers may use the manager from any
// thread, including from code that runs on behalf of another look-up.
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

    // The building's data (all its loaded parts) when it is in memory, else null; never loads.
    std::shared_ptr<BuildingData> getCachedBuildingData(int32_t buildingId) const;
    // The building's display data when it is in memory, else null; never loads. The display part of the
    // held building data, else a display part installed on its own.
    std::shared_ptr<BuildingDataUI> getCachedBuildingDataUi(int32_t buildingId) const;
    // The building's display data: the held one; what is not held is loaded from the store or downloaded
    // once that road exists, and is null until then. A negative id gives null.
    std::shared_ptr<BuildingDataUI> getOrDownloadBuildingDataUi(int32_t buildingId);

    // A copy of the property's building map (building id to description) from getPropertyInfo; an empty
    // map when the property is unknown.
    HashMap<int32_t, BuildingInfo> getBuildingInfoMap(int32_t propertyId);
    // The description of the building, found through its property's held description; null when the
    // building or its property is unknown. Memory only: never loads, so map models may call it while
    // map data is being built.
    std::shared_ptr<BuildingInfo> getBuildingInfo(int32_t buildingId);
    // The description of the floor, found through its building's description; null when the floor, its
    // building or its property is unknown. Memory only, like getBuildingInfo.
    std::shared_ptr<FloorInfo> getFloorInfo(int32_t floorId);

    // The building that holds `floorId`, -1 when no held description lists that floor.
    int32_t getBuildingIdByFloorId(int32_t floorId) const;
    // The property that holds `buildingId`, -1 when no held description names it.
    int32_t getPropertyIdByBuildingId(int32_t buildingId) const;
    // The property of the floor's building; -1 when the floor is unknown or its building id is below 1.
    int32_t getPropertyIdByFloorId(int32_t floorId) const;
    // A new zone (property id, building id, floor id) of the floor from the identifier maps; ids that are
    // not known stay -1. Never null.
    std::shared_ptr<Zone> getZoneByFloorId(int32_t floorId) const;

    // The last step of a load: installs a loaded description, property data or building display data in
    // memory under its id, replacing what was held there. A null value installs nothing. A description
    // also enters its buildings and floors in the identifier maps.
    void putPropertyInfo(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo);
    void putPropertyData(int32_t propertyId, std::shared_ptr<PropertyData> propertyData);
    void putBuildingData(int32_t buildingId, std::shared_ptr<BuildingData> buildingData);
    void putBuildingDataUi(int32_t buildingId, std::shared_ptr<BuildingDataUI> buildingDataUi);
    // (Building data and building display data also enter their building and floors in the identifier
    // maps, through the display part's description.)

    // Drops everything held, as at start-up. For tests, so that test order never matters.
    void reset();

  private:
    static const std::string kLogTag;

    MapDataManager();

    // Enters the building and its floors in the identifier maps. Entries are set or overwritten, never
    // removed, so ids that newer data no longer lists keep their entries.
    void indexBuilding(const BuildingInfo& building) VL_REQUIRES(mutex_);
    // Enters the buildings of the property's description (each under `propertyId`) and their floors.
    void indexProperty(int32_t propertyId, const PropertyInfo& property) VL_REQUIRES(mutex_);

    mutable std::shared_mutex mutex_;
    // Guarded by mutex_. The descriptions by property id.
    std::shared_ptr<HashMap<int32_t, PropertyInfo>> infoList_ VL_GUARDED_BY(mutex_);
    // Guarded by mutex_. The property data by property id.
    std::unordered_map<int32_t, std::shared_ptr<PropertyData>> propertyData_ VL_GUARDED_BY(mutex_);
    // Guarded by mutex_. The building data by building id, and display parts installed on their own (the
    // map-data loading folds both into the building data).
    std::unordered_map<int32_t, std::shared_ptr<BuildingData>> buildingData_ VL_GUARDED_BY(mutex_);
    std::unordered_map<int32_t, std::shared_ptr<BuildingDataUI>> buildingDataUi_ VL_GUARDED_BY(mutex_);
    // Guarded by mutex_. Floor id to building id, and building id to property id.
    std::unordered_map<int32_t, int32_t> floorToBuilding_ VL_GUARDED_BY(mutex_);
    std::unordered_map<int32_t, int32_t> buildingToProperty_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
