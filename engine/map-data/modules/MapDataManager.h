#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/models/Zone.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/models/RoutingDataProvider.h"
#include "engine/swig-bridge/BuildingDataCallback.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/swig-bridge/PropertyDataCallback.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/OwnerRegistrations.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class DatabaseManager;
class IVelnoraManagers;
class NetworkManager;
class RoutingManager;

// The engine-wide holder of map data: the property descriptions, the property data and the building data
// (four independently loaded parts) loaded so far. Every other module reaches map data through its single
// instance; what is not in memory is downloaded through the host (NetworkManager) and read from the
// host's store (DatabaseManager).
//
// Threads: every operation may be called from any thread.
// - What blocks: the loads (the description list, property data, a building part), the cache updates
//   and the unloads run one at a time, host calls included, so a load may wait for another one to end.
//   The cached look-ups and the identifier queries never wait for a load: they see what was held before
//   or after a change, never a change half done.
// - Re-entrant: work done for a load may call back into the manager on the same thread (the host's
//   store asking for held building data, a constructor asking for a description, a load running the list
//   load), and may start another load there.
// - The property-list download ends by calling loadPropertyListFromDbIfNecessary on the network
//   manager's queue while the load that asked for it waits, so the host's store callbacks must accept
//   calls from two threads at once.
// - Ownership: what the manager hands out is shared; the description list is never changed once handed
//   out (a new description installs a new list), so callers iterate the list they got without a lock.
//   The asynchronous loads run on the manager's own queue and call their callbacks there.
class MapDataManager : public RoutingDataProvider {
  public:
    static constexpr char kLogTag[] = "MapDataManager:";

    // The process-wide manager, created on first use (thread-safe) and destroyed at process exit; never
    // null.
    static MapDataManager* getInstance();

    MapDataManager(const MapDataManager&) = delete;
    MapDataManager& operator=(const MapDataManager&) = delete;
    // Waits for the queued asynchronous loads, then drops everything held.
    ~MapDataManager() override;

    // The routing data: getOrDownloadPropertyData and getOrDownloadBuildingDataUi.
    std::shared_ptr<PropertyData> providePropertyData(int32_t propertyId) override;
    std::shared_ptr<BuildingDataUI> provideBuildingData(int32_t buildingId) override;

    // Takes the network, database and routing managers from the facade's registry (not owned) and uses
    // them from now on, in place of those of any registry set before. Null changes nothing. Each
    // registry's managers are kept until `clearVelnoraManagers` of that registry: the loads use those of
    // the registry set last among those not cleared.
    void setVelnoraManagers(IVelnoraManagers* managers);
    // Forgets the managers taken from `managers` by setVelnoraManagers: the facade that owns them calls
    // it before it releases them, since this manager outlives it. The loads then use the managers of the
    // newest registry still kept (an older engine that still runs gets its own back), or, with none
    // left, give null where they need the store or the server, as before any facade set the managers.
    void clearVelnoraManagers(const IVelnoraManagers* managers);

    // ---- Property descriptions.
    // The property's description: from memory, else loads the list. Null when unknown or the id is
    // negative.
    std::shared_ptr<PropertyInfo> getPropertyInfo(int32_t propertyId);
    // The held description of the property, or the held property data's (then added to the list); null
    // otherwise. Never loads.
    std::shared_ptr<PropertyInfo> getCachedPropertyInfo(int32_t propertyId);
    // The description list; loads it (download, else store) when none or an empty one is held. Null when
    // no list can be obtained. The list is never changed once handed out.
    std::shared_ptr<const HashMap<int32_t, PropertyInfo>> getPropertyInfos();
    // The description list as held (possibly empty); never loads.
    std::shared_ptr<const HashMap<int32_t, PropertyInfo>> getCachedPropertyInfos() const;
    // When no list or an empty one is held, reads the list from the store and installs it unless it is
    // null or empty. Called on the network manager's queue after a successful list download (while a load
    // may wait for it) and by the facade after a failed one.
    void loadPropertyListFromDbIfNecessary();
    // The ids of the listed properties (loads the list first when none is held).
    HashSet<int32_t> getAllPropertyIds();
    // The ids of the properties whose property data is held.
    HashSet<int32_t> getCachedPropertyIds() const;

    // ---- Building and floor descriptions and identifiers.
    // A copy of the property's building map (building id to description) from getPropertyInfo; empty
    // when the property is unknown.
    HashMap<int32_t, BuildingInfo> getBuildingInfoMap(int32_t propertyId);
    // The building's description through its property's description; null when either is unknown. Loads
    // only when the building's property is known but missing from the list.
    std::shared_ptr<BuildingInfo> getBuildingInfo(int32_t buildingId);
    // The floor's description through its building's description; null when unknown.
    std::shared_ptr<FloorInfo> getFloorInfo(int32_t floorId);
    // The building that holds `floorId`, -1 when unknown.
    int32_t getBuildingIdByFloorId(int32_t floorId) const;
    // The property that holds `buildingId`, -1 when unknown.
    int32_t getPropertyIdByBuildingId(int32_t buildingId) const;
    // The property of the floor's building; -1 when the floor is unknown or its building id is below 1.
    int32_t getPropertyIdByFloorId(int32_t floorId) const;
    // A new zone (property id, building id, floor id) of the floor; unknown ids stay -1. Never null.
    std::shared_ptr<Zone> getZoneByFloorId(int32_t floorId) const;

    // ---- Property data.
    // The held property data, else null; never loads.
    std::shared_ptr<PropertyData> getCachedPropertyData(int32_t propertyId) const;
    // The held property data, else loads it (download then store read, else the store alone). Null when
    // it cannot be loaded or the id is negative. Blocks for the length of the load.
    std::shared_ptr<PropertyData> getOrDownloadPropertyData(int32_t propertyId);
    // getOrDownloadPropertyData on the manager's queue; the callback (may be null) hears the result there.
    void getOrDownloadPropertyDataAsync(int32_t propertyId, std::shared_ptr<PropertyDataCallback> callback);
    // Drops the property's data and its buildings' data (routing is told), unless it is the current
    // property; the current building is kept.
    void unloadPropertyData(int32_t propertyId);
    // Re-reads the property's data (store, else download) and replaces the held data; a failed read keeps
    // it.
    void updateCachePropertyData(int32_t propertyId);

    // ---- Building data.
    // The held building data (all its loaded parts), else null; never loads.
    std::shared_ptr<BuildingData> getCachedBuildingData(int32_t buildingId) const;
    // The held building data's part, else null; never load.
    std::shared_ptr<BuildingDataUI> getCachedBuildingDataUi(int32_t buildingId) const;
    std::shared_ptr<BuildingDataPos> getCachedBuildingDataPos(int32_t buildingId) const;
    std::shared_ptr<BuildingDataCal> getCachedBuildingDataCal(int32_t buildingId) const;
    std::shared_ptr<BuildingDataDetect> getCachedBuildingDataDetect(int32_t buildingId) const;
    // The held part, else loads it: a building held without the part is completed from the store; a
    // building not held (or not completed) is downloaded and read, else read from the store alone. Null
    // when it cannot be loaded. The display loader refuses ids below 0, the others ids below 1.
    std::shared_ptr<BuildingDataUI> getOrDownloadBuildingDataUi(int32_t buildingId);
    std::shared_ptr<BuildingDataPos> getOrDownloadBuildingDataPos(int32_t buildingId);
    std::shared_ptr<BuildingDataCal> getOrDownloadBuildingDataCal(int32_t buildingId);
    std::shared_ptr<BuildingDataDetect> getOrDownloadBuildingDataDetect(int32_t buildingId);
    // getOrDownloadBuildingDataUi on the manager's queue; the callback (may be null) hears the result
    // there.
    void getBuildingDataUiAsync(int32_t buildingId, std::shared_ptr<BuildingDataCallback> callback);
    // Drops the building's data (routing is told), unless it is the current building.
    void unloadBuildingData(int32_t buildingId);
    // Drops the held building data's positioning part.
    void unloadBuildingDataPos(int32_t buildingId);
    // Re-read the building's data (store, else download): with the positioning part when it is held,
    // else the display part; or the calibration part. A failed read keeps the held data.
    void updateCacheBuildingData(int32_t buildingId);
    void updateCacheBuildingDataCal(int32_t buildingId);

    // ---- Installing data directly (what a load ends with; also how tests and tools seed memory).
    // Each replaces what was held under the id; a null value installs nothing. A description enters its
    // buildings and floors in the identifier maps; building data and a display part enter their building
    // and floors through the display part's description.
    void putPropertyInfo(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo);
    void putPropertyData(int32_t propertyId, std::shared_ptr<PropertyData> propertyData);
    void putBuildingData(int32_t buildingId, std::shared_ptr<BuildingData> buildingData);
    // Sets the display part into the held building data, or into a new building data without other parts.
    void putBuildingDataUi(int32_t buildingId, std::shared_ptr<BuildingDataUI> buildingDataUi);

    // Waits for the queued asynchronous loads, then drops everything held and the managers, as at
    // start-up. For tests, so that test order never matters.
    void reset();

  private:
    using InfoList = HashMap<int32_t, PropertyInfo>;
    // The managers one registry handed over.
    struct Managers {
        DatabaseManager* database = nullptr;
        NetworkManager* network = nullptr;
        RoutingManager* routing = nullptr;
    };
    // How one building part is loaded: its refused ids, store types, accessors and log line.
    template <typename Part>
    struct PartLoader;

    MapDataManager();

    // Makes the newest registration's managers those in use.
    void useManagers(const Managers& managers) VL_REQUIRES(mutex_);
    // The managers as set (null before setVelnoraManagers).
    NetworkManager* heldNetworkManager() const VL_EXCLUDES(mutex_);
    DatabaseManager* heldDatabaseManager() const VL_EXCLUDES(mutex_);
    // The description in the list, else the held property data's (added to the list).
    std::shared_ptr<PropertyInfo> loadPropertyInfoFromMemory(int32_t propertyId);
    std::shared_ptr<PropertyInfo> loadPropertyInfoWithLocking(int32_t propertyId);
    // Download then store read, else store read; installs a non-null list. Caller holds the load lock.
    bool runListLoad() VL_REQUIRES(loadMutex_) VL_EXCLUDES(mutex_);
    std::shared_ptr<InfoList> loadPropertyListFromServer();
    std::shared_ptr<InfoList> loadPropertyListFromDb();
    // Installs `list` as the held list and enters its buildings and floors in the identifier maps.
    void installPropertyList(std::shared_ptr<InfoList> list) VL_EXCLUDES(mutex_);
    // Adds the description to the list (a new list object) unless the list already has the property.
    void addPropertyInfoIfAbsent(int32_t propertyId, std::shared_ptr<PropertyInfo> info) VL_EXCLUDES(mutex_);

    std::shared_ptr<PropertyData> loadPropertyDataWithLocking(int32_t propertyId);
    std::shared_ptr<PropertyData> loadPropertyDataFromServer(int32_t propertyId);
    std::shared_ptr<PropertyData> loadPropertyDataFromDb(int32_t propertyId);

    template <typename Part>
    std::shared_ptr<Part> loadBuildingPartWithLocking(const PartLoader<Part>& loader, int32_t buildingId);
    template <typename Part>
    using PartGetter = std::shared_ptr<Part> (BuildingData::*)() const;
    // The held building data's part through `get`, else null.
    template <typename Part>
    std::shared_ptr<Part> getCachedPart(int32_t buildingId, PartGetter<Part> get) const;
    // The held part, else the part's loader.
    template <typename Part>
    std::shared_ptr<Part> getOrDownloadPart(const PartLoader<Part>& loader, int32_t buildingId);
    std::shared_ptr<BuildingData> loadBuildingDataFromServer(BuildingDataType type, int32_t buildingId);
    std::shared_ptr<BuildingData> loadBuildingDataFromDb(BuildingDataType type, int32_t buildingId);
    // Store read, else download; replaces the held building data when it gives any.
    void refreshBuildingData(BuildingDataType type, int32_t buildingId);
    // Erases the building's data and tells routing. Caller holds the load lock.
    void eraseBuildingData(int32_t buildingId) VL_REQUIRES(loadMutex_) VL_EXCLUDES(mutex_);

    // Enters the building and its floors in the identifier maps. Entries are set or overwritten, never
    // removed, so ids that newer data no longer lists keep their entries.
    void indexBuilding(const BuildingInfo& building) VL_REQUIRES(mutex_);
    // Enters the buildings of the property's description (each under `propertyId`) and their floors.
    void indexProperty(int32_t propertyId, const PropertyInfo& property) VL_REQUIRES(mutex_);

    // Runs only the asynchronous loads.
    SerialExecutionQueue queue_;
    // Serialises the loads across their host calls (see the design in the .cpp). Lock order:
    // `loadMutex_` before `mutex_`.
    RecursiveMutex loadMutex_ VL_ACQUIRED_BEFORE(mutex_);

    // Guards the containers below; never held across a host call or a call out of the manager.
    mutable SharedMutex mutex_;
    // Each registry's managers until its release; the three below are those of the newest one.
    OwnerRegistrations<Managers> registrations_ VL_GUARDED_BY(mutex_);
    DatabaseManager* databaseManager_ VL_GUARDED_BY(mutex_) = nullptr;
    NetworkManager* networkManager_ VL_GUARDED_BY(mutex_) = nullptr;
    RoutingManager* routingManager_ VL_GUARDED_BY(mutex_) = nullptr;
    // Floor id to building id, and building id to property id.
    std::unordered_map<int32_t, int32_t> floorToBuilding_ VL_GUARDED_BY(mutex_);
    std::unordered_map<int32_t, int32_t> buildingToProperty_ VL_GUARDED_BY(mutex_);
    // The descriptions by property id; replaced, never changed, once installed.
    std::shared_ptr<const InfoList> infoList_ VL_GUARDED_BY(mutex_);
    // The property data by property id, and the building data by building id.
    std::unordered_map<int32_t, std::shared_ptr<PropertyData>> propertyData_ VL_GUARDED_BY(mutex_);
    std::unordered_map<int32_t, std::shared_ptr<BuildingData>> buildingData_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
