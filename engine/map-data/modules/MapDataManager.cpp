#include "engine/map-data/modules/MapDataManager.h"

#include <exception>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/database/PropertyDownloadResult.h"
#include "engine/map-data/modules/RoutingUnloadHook.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/FreedMemory.h"
#include "engine/utils/tools/TimeHelper.h"

// Locking design. Two locks; lock order: `loadMutex_` before `mutex_` (never the other way round).
// - `loadMutex_` (recursive) serialises the loads: the list load, the property and building loaders, the
//   cache updates and the unloads each hold it from start to end, host calls included, so at most one
//   load talks to the host at a time. It is recursive because work done for a load re-enters a loader
//   on the same thread: the property-data constructor asks for the property's description, which may run
//   the list load inside the load that is building the property data.
// - `mutex_` (reader-writer) guards the containers (the managers, the description list, the two
//   identifier maps, the property-data and building-data maps). Readers take it shared for a hash
//   look-up and copy out a shared pointer or an id; changes take it exclusively. It is held only for the
//   look-up or the change itself, never across a host call, a model construction or a call out of the
//   manager. So the re-entrant readers that run while a load is in progress (the store's building read
//   asking for the held building data, the host's building download asking for the building's property,
//   the polygon constructor asking for a floor's description) never wait for the load, and never see a
//   container in the middle of a change. The one lock taken under it is a held BuildingData's own part
//   lock, when a part is merged into it.
// - The property-list task runs on the network manager's queue while the load that asked for it waits,
//   and installs the list through loadPropertyListFromDbIfNecessary. That operation therefore does not
//   take `loadMutex_` (the waiting load holds it): it reads the store and then installs under `mutex_`.
// - Copy on write: the description list is never changed once handed out. Adding a description builds a
//   new list and installs it. A held BuildingData's part pointers change only under the exclusive lock,
//   and the object guards them itself for callers that read them after the look-up.
// - The asynchronous loads run on `queue_` and follow the same rules. Nothing calls out of the manager
//   with `mutex_` held (routing is told of unloads after the erase, with only the load lock held).

namespace VelnoraCpp {

// How one building part is loaded: ids below `lowestId` are refused; a building held without the part
// is completed from the store with `mergeType`; otherwise `loadType` is downloaded and read.
template <typename Part>
struct MapDataManager::PartLoader {
    int32_t lowestId;
    BuildingDataType mergeType;
    BuildingDataType loadType;
    PartGetter<Part> get;
    void (BuildingData::*set)(std::shared_ptr<Part>);
    // The log line of the merge from the store: building id, outcome, milliseconds.
    const char* mergeLog;
    // Whether the duration of the download and read from the server is logged.
    bool logServerLoadTime;
};

namespace {

// Tags of the tasks queued here.
constexpr char kPropertyDataTaskTag[] = "542";
constexpr char kBuildingDataUiTaskTag[] = "4311";

const char* outcome(bool success) { return success ? "SUCCESS" : "FAILED"; }

int elapsed_ms(double since_ms) { return static_cast<int>(TimeHelper::unixTime_ms() - since_ms); }

}  // namespace

MapDataManager::MapDataManager() : queue_(kLogTag), infoList_(std::make_shared<InfoList>()) {}

MapDataManager::~MapDataManager() {
    debugLog.v("%s destructor", kLogTag);
    queue_.stopAndFlush();
    MutexLock lock(mutex_);
    propertyData_.clear();
    buildingData_.clear();
    infoList_ = nullptr;
    buildingToProperty_.clear();
    floorToBuilding_.clear();
}

MapDataManager* MapDataManager::getInstance() {
    static MapDataManager instance;
    return &instance;
}

std::shared_ptr<PropertyData> MapDataManager::providePropertyData(int32_t propertyId) {
    return getOrDownloadPropertyData(propertyId);
}

std::shared_ptr<BuildingDataUI> MapDataManager::provideBuildingData(int32_t buildingId) {
    return getOrDownloadBuildingDataUi(buildingId);
}

void MapDataManager::setVelnoraManagers(IVelnoraManagers* managers) {
    if (managers == nullptr) return;
    NetworkManager* const network = managers->getNetworkManager();
    DatabaseManager* const database = managers->getDatabaseManager();
    RoutingManager* const routing = managers->getRoutingManager();
    MutexLock lock(mutex_);
    useManagers(registrations_.set(managers, Managers{database, network, routing}));
}

void MapDataManager::clearVelnoraManagers(const IVelnoraManagers* managers) {
    if (managers == nullptr) return;
    MutexLock lock(mutex_);
    useManagers(registrations_.release(managers));
}

void MapDataManager::useManagers(const Managers& managers) {
    databaseManager_ = managers.database;
    networkManager_ = managers.network;
    routingManager_ = managers.routing;
}

NetworkManager* MapDataManager::heldNetworkManager() const {
    ReaderMutexLock lock(mutex_);
    return networkManager_;
}

DatabaseManager* MapDataManager::heldDatabaseManager() const {
    ReaderMutexLock lock(mutex_);
    return databaseManager_;
}

// ---- Property descriptions.

std::shared_ptr<PropertyInfo> MapDataManager::getPropertyInfo(int32_t propertyId) {
    std::shared_ptr<PropertyInfo> info = getCachedPropertyInfo(propertyId);
    return info != nullptr ? info : loadPropertyInfoWithLocking(propertyId);
}

std::shared_ptr<PropertyInfo> MapDataManager::getCachedPropertyInfo(int32_t propertyId) {
    return loadPropertyInfoFromMemory(propertyId);
}

std::shared_ptr<PropertyInfo> MapDataManager::loadPropertyInfoFromMemory(int32_t propertyId) {
    std::shared_ptr<PropertyInfo> info;
    {
        ReaderMutexLock lock(mutex_);
        if (infoList_ != nullptr) info = infoList_->get(propertyId);
        if (info != nullptr) return info;
        const auto held = propertyData_.find(propertyId);
        if (held != propertyData_.end() && held->second != nullptr) info = held->second->getPropertyInfo();
    }
    if (info != nullptr) addPropertyInfoIfAbsent(propertyId, info);
    return info;
}

std::shared_ptr<PropertyInfo> MapDataManager::loadPropertyInfoWithLocking(int32_t propertyId) {
    if (propertyId < 0) return nullptr;
    MutexLock load(loadMutex_);
    if (std::shared_ptr<PropertyInfo> info = loadPropertyInfoFromMemory(propertyId)) return info;
    // The list load runs inside this load: getPropertyInfos would begin a second one.
    runListLoad();
    return loadPropertyInfoFromMemory(propertyId);
}

std::shared_ptr<const HashMap<int32_t, PropertyInfo>> MapDataManager::getPropertyInfos() {
    if (auto held = getCachedPropertyInfos(); held != nullptr && !held->empty()) return held;
    debugLog.v("%s getPropertyInfos - not yet loaded in memory", kLogTag);
    MutexLock load(loadMutex_);
    if (!runListLoad()) return nullptr;
    return getCachedPropertyInfos();
}

std::shared_ptr<const HashMap<int32_t, PropertyInfo>> MapDataManager::getCachedPropertyInfos() const {
    ReaderMutexLock lock(mutex_);
    return infoList_;
}

void MapDataManager::loadPropertyListFromDbIfNecessary() {
    // No load lock: this runs on the network manager's queue while the load that asked for the download
    // holds it and waits (see the locking design).
    if (auto held = getCachedPropertyInfos(); held != nullptr && !held->empty()) return;
    debugLog.v("%s loadPropertyListFromDbIfNecessary - not yet loaded in memory", kLogTag);
    std::shared_ptr<InfoList> list = loadPropertyListFromDb();
    if (list != nullptr && !list->empty()) installPropertyList(std::move(list));
}

bool MapDataManager::runListLoad() {
    std::shared_ptr<InfoList> list = loadPropertyListFromServer();
    if (list == nullptr) list = loadPropertyListFromDb();
    if (list == nullptr) return false;
    installPropertyList(std::move(list));
    return true;
}

std::shared_ptr<MapDataManager::InfoList> MapDataManager::loadPropertyListFromServer() {
    NetworkManager* const network = heldNetworkManager();
    if (network == nullptr) return nullptr;
    if (!network->downloadPropertyListSync().success()) return nullptr;
    return loadPropertyListFromDb();
}

std::shared_ptr<MapDataManager::InfoList> MapDataManager::loadPropertyListFromDb() {
    debugLog.v("%s loadPropertyListFromDb", kLogTag);
    DatabaseManager* const database = heldDatabaseManager();
    if (database == nullptr) return nullptr;
    try {
        return database->getPropertyInfos();
    } catch (const std::exception& error) {
        debugLog.e("Error in loadPropertyInfoMapFromDb %s", error.what());
        return nullptr;
    }
}

void MapDataManager::installPropertyList(std::shared_ptr<InfoList> list) {
    MutexLock lock(mutex_);
    for (const auto& [propertyId, property] : *list) {
        if (property != nullptr) indexProperty(propertyId, *property);
    }
    infoList_ = std::move(list);
}

void MapDataManager::addPropertyInfoIfAbsent(int32_t propertyId, std::shared_ptr<PropertyInfo> info) {
    MutexLock lock(mutex_);
    if (infoList_ == nullptr || infoList_->containsKey(propertyId)) return;
    // A new list: callers may be iterating the one they were handed.
    auto list = std::make_shared<InfoList>(*infoList_);
    list->set(propertyId, std::move(info));
    infoList_ = std::move(list);
}

HashSet<int32_t> MapDataManager::getAllPropertyIds() {
    getPropertyInfos();
    HashSet<int32_t> ids;
    if (const auto list = getCachedPropertyInfos(); list != nullptr) {
        for (const auto& entry : *list) ids.insert(entry.first);
    }
    return ids;
}

HashSet<int32_t> MapDataManager::getCachedPropertyIds() const {
    ReaderMutexLock lock(mutex_);
    HashSet<int32_t> ids;
    for (const auto& entry : propertyData_) ids.insert(entry.first);
    return ids;
}

// ---- Building and floor descriptions and identifiers.

HashMap<int32_t, BuildingInfo> MapDataManager::getBuildingInfoMap(int32_t propertyId) {
    const std::shared_ptr<PropertyInfo> property = getPropertyInfo(propertyId);
    return property == nullptr ? HashMap<int32_t, BuildingInfo>() : property->getBuildingInfoMap();
}

std::shared_ptr<BuildingInfo> MapDataManager::getBuildingInfo(int32_t buildingId) {
    const int32_t propertyId = getPropertyIdByBuildingId(buildingId);
    if (propertyId < 0) return nullptr;
    // The description is read in place: copying its building map on every floor look-up would cost the
    // per-sample callers a map copy each.
    const std::shared_ptr<PropertyInfo> property = getPropertyInfo(propertyId);
    return property == nullptr ? nullptr : property->getBuildingInfoMap().get(buildingId);
}

std::shared_ptr<FloorInfo> MapDataManager::getFloorInfo(int32_t floorId) {
    const int32_t buildingId = getBuildingIdByFloorId(floorId);
    if (buildingId < 0) return nullptr;
    const std::shared_ptr<BuildingInfo> building = getBuildingInfo(buildingId);
    return building == nullptr ? nullptr : building->getFloorInfoMap().get(floorId);
}

int32_t MapDataManager::getBuildingIdByFloorId(int32_t floorId) const {
    ReaderMutexLock lock(mutex_);
    const auto it = floorToBuilding_.find(floorId);
    return it == floorToBuilding_.end() ? -1 : it->second;
}

int32_t MapDataManager::getPropertyIdByBuildingId(int32_t buildingId) const {
    ReaderMutexLock lock(mutex_);
    const auto it = buildingToProperty_.find(buildingId);
    return it == buildingToProperty_.end() ? -1 : it->second;
}

int32_t MapDataManager::getPropertyIdByFloorId(int32_t floorId) const {
    ReaderMutexLock lock(mutex_);
    const auto building = floorToBuilding_.find(floorId);
    if (building == floorToBuilding_.end() || building->second < 1) return -1;
    const auto property = buildingToProperty_.find(building->second);
    return property == buildingToProperty_.end() ? -1 : property->second;
}

std::shared_ptr<Zone> MapDataManager::getZoneByFloorId(int32_t floorId) const {
    int32_t buildingId = -1;
    int32_t propertyId = -1;
    {
        ReaderMutexLock lock(mutex_);
        const auto building = floorToBuilding_.find(floorId);
        if (building != floorToBuilding_.end()) {
            buildingId = building->second;
            const auto property = buildingToProperty_.find(buildingId);
            if (property != buildingToProperty_.end()) propertyId = property->second;
        }
    }
    return std::make_shared<Zone>(propertyId, buildingId, floorId);
}

// ---- Property data.

std::shared_ptr<PropertyData> MapDataManager::getCachedPropertyData(int32_t propertyId) const {
    ReaderMutexLock lock(mutex_);
    const auto it = propertyData_.find(propertyId);
    return it == propertyData_.end() ? nullptr : it->second;
}

std::shared_ptr<PropertyData> MapDataManager::getOrDownloadPropertyData(int32_t propertyId) {
    std::shared_ptr<PropertyData> held = getCachedPropertyData(propertyId);
    return held != nullptr ? held : loadPropertyDataWithLocking(propertyId);
}

void MapDataManager::getOrDownloadPropertyDataAsync(int32_t propertyId,
                                                    std::shared_ptr<PropertyDataCallback> callback) {
    queue_.enqueueWork(
        kPropertyDataTaskTag,
        [this, propertyId, callback = std::move(callback)] {
            std::shared_ptr<PropertyData> data = getOrDownloadPropertyData(propertyId);
            if (callback == nullptr) return;
            if (data != nullptr) {
                callback->onPropertyDataReady(std::move(data));
            } else {
                callback->onPropertyDataFailure(propertyId, "Failed to load property data");
            }
        },
        SerialExecutionQueue::CRITICAL);
}

std::shared_ptr<PropertyData> MapDataManager::loadPropertyDataWithLocking(int32_t propertyId) {
    if (propertyId < 0) return nullptr;
    MutexLock load(loadMutex_);
    if (std::shared_ptr<PropertyData> held = getCachedPropertyData(propertyId)) return held;
    std::shared_ptr<PropertyData> data = loadPropertyDataFromServer(propertyId);
    if (data == nullptr) data = loadPropertyDataFromDb(propertyId);
    putPropertyData(propertyId, data);
    return data;
}

std::shared_ptr<PropertyData> MapDataManager::loadPropertyDataFromServer(int32_t propertyId) {
    NetworkManager* const network = heldNetworkManager();
    if (network == nullptr || !network->downloadPropertyData(propertyId)) return nullptr;
    return loadPropertyDataFromDb(propertyId);
}

std::shared_ptr<PropertyData> MapDataManager::loadPropertyDataFromDb(int32_t propertyId) {
    DatabaseManager* const database = heldDatabaseManager();
    if (database == nullptr) return nullptr;
    std::shared_ptr<PropertyData> data;
    try {
        data = database->getPropertyData(propertyId);
    } catch (const std::exception& error) {
        debugLog.e("Error in loadPropertyDataFromDb %s", error.what());
        return nullptr;
    }
    if (data != nullptr && data->getPropertyInfo() != nullptr) {
        addPropertyInfoIfAbsent(propertyId, data->getPropertyInfo());
    }
    return data;
}

void MapDataManager::unloadPropertyData(int32_t propertyId) {
    if (propertyId == Current::property_id.load()) return;
    MutexLock load(loadMutex_);
    RoutingManager* routing = nullptr;
    std::shared_ptr<const InfoList> list;
    {
        MutexLock lock(mutex_);
        propertyData_.erase(propertyId);
        routing = routingManager_;
        list = infoList_;
    }
    if (routing != nullptr) RoutingUnloadHook::unloadProperty(*routing, propertyId);
    const std::shared_ptr<PropertyInfo> property = list == nullptr ? nullptr : list->get(propertyId);
    if (property == nullptr) return;
    for (const auto& entry : property->getBuildingInfoMap()) unloadBuildingData(entry.first);
}

void MapDataManager::updateCachePropertyData(int32_t propertyId) {
    MutexLock load(loadMutex_);
    std::shared_ptr<PropertyData> data = loadPropertyDataFromDb(propertyId);
    if (data == nullptr) data = loadPropertyDataFromServer(propertyId);
    putPropertyData(propertyId, std::move(data));
}

// ---- Building data.

std::shared_ptr<BuildingData> MapDataManager::getCachedBuildingData(int32_t buildingId) const {
    ReaderMutexLock lock(mutex_);
    const auto it = buildingData_.find(buildingId);
    return it == buildingData_.end() ? nullptr : it->second;
}

template <typename Part>
std::shared_ptr<Part> MapDataManager::getCachedPart(int32_t buildingId, PartGetter<Part> get) const {
    const std::shared_ptr<BuildingData> held = getCachedBuildingData(buildingId);
    return held == nullptr ? nullptr : ((*held).*get)();
}

template <typename Part>
std::shared_ptr<Part> MapDataManager::getOrDownloadPart(const PartLoader<Part>& loader, int32_t buildingId) {
    std::shared_ptr<Part> held = getCachedPart(buildingId, loader.get);
    return held != nullptr ? held : loadBuildingPartWithLocking(loader, buildingId);
}

namespace {

// The log line of each loader's merge from the store.
const char* const kUiMergeLog =
    "MapDataManager -> LocationStatus -> loadBuildingData - UiOnly (bId: %d) - from DB (%s), dT (ms): %d";
const char* const kPosMergeLog =
    "MapDataManager -> LocationStatus -> loadBuildingData - PosOnly (bId: %d) - from DB (%s), dT (ms): %d";
const char* const kCalMergeLog =
    "MapDataManager -> LocationStatus -> loadBuildingData - CalOnly (bId: %d) - from DB (%s), dT (ms): %d";
const char* const kDetectMergeLog =
    "MapDataManager -> LocationStatus -> loadBuildingData - DetectOnly (bId: %d) - from DB (%s), dT (ms): "
    "%d";

}  // namespace

std::shared_ptr<BuildingDataUI> MapDataManager::getCachedBuildingDataUi(int32_t buildingId) const {
    return getCachedPart(buildingId, &BuildingData::getUi);
}

std::shared_ptr<BuildingDataPos> MapDataManager::getCachedBuildingDataPos(int32_t buildingId) const {
    return getCachedPart(buildingId, &BuildingData::getPositioning);
}

std::shared_ptr<BuildingDataCal> MapDataManager::getCachedBuildingDataCal(int32_t buildingId) const {
    return getCachedPart(buildingId, &BuildingData::getCalibration);
}

std::shared_ptr<BuildingDataDetect> MapDataManager::getCachedBuildingDataDetect(int32_t buildingId) const {
    return getCachedPart(buildingId, &BuildingData::getDetect);
}

std::shared_ptr<BuildingDataUI> MapDataManager::getOrDownloadBuildingDataUi(int32_t buildingId) {
    static const PartLoader<BuildingDataUI> loader{
        0, UI, UI, &BuildingData::getUi, &BuildingData::setUi, kUiMergeLog, false};
    return getOrDownloadPart(loader, buildingId);
}

std::shared_ptr<BuildingDataPos> MapDataManager::getOrDownloadBuildingDataPos(int32_t buildingId) {
    static const PartLoader<BuildingDataPos> loader{
        1,   POS, UI_DETECT_POS, &BuildingData::getPositioning, &BuildingData::setPositioning, kPosMergeLog,
        true};
    return getOrDownloadPart(loader, buildingId);
}

std::shared_ptr<BuildingDataCal> MapDataManager::getOrDownloadBuildingDataCal(int32_t buildingId) {
    static const PartLoader<BuildingDataCal> loader{
        1, CAL, CAL, &BuildingData::getCalibration, &BuildingData::setCalibration, kCalMergeLog, false};
    return getOrDownloadPart(loader, buildingId);
}

std::shared_ptr<BuildingDataDetect> MapDataManager::getOrDownloadBuildingDataDetect(int32_t buildingId) {
    static const PartLoader<BuildingDataDetect> loader{
        1, DETECT, DETECT, &BuildingData::getDetect, &BuildingData::setDetect, kDetectMergeLog, false};
    return getOrDownloadPart(loader, buildingId);
}

template <typename Part>
std::shared_ptr<Part> MapDataManager::loadBuildingPartWithLocking(const PartLoader<Part>& loader,
                                                                  int32_t buildingId) {
    if (buildingId < loader.lowestId) return nullptr;
    MutexLock load(loadMutex_);
    const std::shared_ptr<BuildingData> held = getCachedBuildingData(buildingId);
    if (held != nullptr) {
        if (std::shared_ptr<Part> part = ((*held).*loader.get)()) return part;
        // Merge: complete the held building from the store.
        const double t0 = TimeHelper::unixTime_ms();
        const std::shared_ptr<BuildingData> stored = loadBuildingDataFromDb(loader.mergeType, buildingId);
        debugLog.d(loader.mergeLog, buildingId, outcome(stored != nullptr), elapsed_ms(t0));
        if (stored != nullptr) {
            if (stored->getVersion() != held->getVersion()) {
                // The store holds another version of the building: grafting its part into the held data
                // would mix two maps in one building, so the stored data replaces the held one (its
                // other parts reload when next asked for).
                putBuildingData(buildingId, stored);
                return ((*stored).*loader.get)();
            }
            std::shared_ptr<Part> part = ((*stored).*loader.get)();
            {
                MutexLock lock(mutex_);
                ((*held).*loader.set)(part);
                buildingData_[buildingId] = held;
            }
            return part;
        }
    }
    // Replacement: download the whole building and read it, else read the store alone.
    const double t0 = TimeHelper::unixTime_ms();
    std::shared_ptr<BuildingData> loaded = loadBuildingDataFromServer(loader.loadType, buildingId);
    if (loader.logServerLoadTime) {
        debugLog.d(
            "MapDataManager -> LocationStatus -> loadBuildingData - Both (bId: %d) - from Server (%s), "
            "dT (ms): %d",
            buildingId, outcome(loaded != nullptr), elapsed_ms(t0));
    }
    if (loaded == nullptr) loaded = loadBuildingDataFromDb(loader.loadType, buildingId);
    if (loaded == nullptr) return nullptr;
    putBuildingData(buildingId, loaded);
    return ((*loaded).*loader.get)();
}

std::shared_ptr<BuildingData> MapDataManager::loadBuildingDataFromServer(BuildingDataType type,
                                                                         int32_t buildingId) {
    NetworkManager* const network = heldNetworkManager();
    // The download is always of the whole building, whatever the type.
    if (network == nullptr || !network->downloadBuildingData(buildingId)) return nullptr;
    return loadBuildingDataFromDb(type, buildingId);
}

std::shared_ptr<BuildingData> MapDataManager::loadBuildingDataFromDb(BuildingDataType type,
                                                                     int32_t buildingId) {
    DatabaseManager* const database = heldDatabaseManager();
    if (database == nullptr) return nullptr;
    try {
        std::shared_ptr<BuildingData> data = database->getBuildingData(type, buildingId);
        // The read has dropped the store's copy of the items and their parsed messages, several times
        // the size of what the building data keeps for a large building: their pages go back now.
        FreedMemory::release();
        return data;
    } catch (const std::exception& error) {
        debugLog.e("Error in loadBuildingDataFromDb (bId: %d) %s", buildingId, error.what());
        return nullptr;
    }
}

void MapDataManager::getBuildingDataUiAsync(int32_t buildingId,
                                            std::shared_ptr<BuildingDataCallback> callback) {
    queue_.enqueueWork(
        kBuildingDataUiTaskTag,
        [this, buildingId, callback = std::move(callback)] {
            std::shared_ptr<BuildingDataUI> ui = getOrDownloadBuildingDataUi(buildingId);
            if (callback == nullptr) return;
            if (ui != nullptr) {
                callback->onBuildingDataReady(std::move(ui));
            } else {
                callback->onBuildingDataFailure(buildingId, "Failed to load building data");
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void MapDataManager::unloadBuildingData(int32_t buildingId) {
    if (buildingId == Current::building_id.load()) return;
    MutexLock load(loadMutex_);
    eraseBuildingData(buildingId);
}

void MapDataManager::eraseBuildingData(int32_t buildingId) {
    RoutingManager* routing = nullptr;
    {
        MutexLock lock(mutex_);
        buildingData_.erase(buildingId);
        routing = routingManager_;
    }
    if (routing != nullptr) RoutingUnloadHook::unloadBuilding(*routing, buildingId);
}

void MapDataManager::unloadBuildingDataPos(int32_t buildingId) {
    MutexLock load(loadMutex_);
    MutexLock lock(mutex_);
    const auto it = buildingData_.find(buildingId);
    if (it != buildingData_.end()) it->second->unloadPositioning();
}

void MapDataManager::updateCacheBuildingData(int32_t buildingId) {
    MutexLock load(loadMutex_);
    const std::shared_ptr<BuildingData> held = getCachedBuildingData(buildingId);
    refreshBuildingData(held != nullptr && held->getPositioning() != nullptr ? UI_DETECT_POS : UI,
                        buildingId);
}

void MapDataManager::updateCacheBuildingDataCal(int32_t buildingId) { refreshBuildingData(CAL, buildingId); }

void MapDataManager::refreshBuildingData(BuildingDataType type, int32_t buildingId) {
    MutexLock load(loadMutex_);
    std::shared_ptr<BuildingData> data = loadBuildingDataFromDb(type, buildingId);
    if (data == nullptr) data = loadBuildingDataFromServer(type, buildingId);
    putBuildingData(buildingId, std::move(data));
}

// ---- Installing data.

void MapDataManager::putPropertyInfo(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo) {
    if (propertyInfo == nullptr) return;
    MutexLock lock(mutex_);
    auto list = infoList_ == nullptr ? std::make_shared<InfoList>() : std::make_shared<InfoList>(*infoList_);
    indexProperty(propertyId, *propertyInfo);
    list->set(propertyId, std::move(propertyInfo));
    infoList_ = std::move(list);
}

void MapDataManager::putPropertyData(int32_t propertyId, std::shared_ptr<PropertyData> propertyData) {
    if (propertyData == nullptr) return;
    MutexLock lock(mutex_);
    propertyData_[propertyId] = std::move(propertyData);
}

void MapDataManager::putBuildingData(int32_t buildingId, std::shared_ptr<BuildingData> buildingData) {
    if (buildingData == nullptr) return;
    const std::shared_ptr<BuildingDataUI> ui = buildingData->getUi();
    const std::shared_ptr<BuildingInfo> info = ui == nullptr ? nullptr : ui->getBuildingInfo();
    MutexLock lock(mutex_);
    if (info != nullptr) indexBuilding(*info);
    buildingData_[buildingId] = std::move(buildingData);
}

void MapDataManager::putBuildingDataUi(int32_t buildingId, std::shared_ptr<BuildingDataUI> buildingDataUi) {
    if (buildingDataUi == nullptr) return;
    const std::shared_ptr<BuildingInfo> info = buildingDataUi->getBuildingInfo();
    MutexLock lock(mutex_);
    if (info != nullptr) indexBuilding(*info);
    std::shared_ptr<BuildingData>& held = buildingData_[buildingId];
    if (held == nullptr) held = std::make_shared<BuildingData>(buildingId, 0);
    held->setUi(std::move(buildingDataUi));
}

void MapDataManager::indexProperty(int32_t propertyId, const PropertyInfo& property) {
    for (const auto& [buildingId, building] : property.getBuildingInfoMap()) {
        if (building == nullptr) continue;
        buildingToProperty_[buildingId] = propertyId;
        for (const auto& [floorId, floor] : building->getFloorInfoMap()) {
            if (floor != nullptr) floorToBuilding_[floorId] = buildingId;
        }
    }
}

void MapDataManager::indexBuilding(const BuildingInfo& building) {
    buildingToProperty_[building.getBuildingId()] = building.getPropertyId();
    for (const auto& [floorId, floor] : building.getFloorInfoMap()) {
        if (floor != nullptr) floorToBuilding_[floorId] = building.getBuildingId();
    }
}

void MapDataManager::reset() {
    queue_.flush();
    MutexLock load(loadMutex_);
    MutexLock lock(mutex_);
    registrations_.clear();
    useManagers(Managers{});
    infoList_ = std::make_shared<InfoList>();
    propertyData_.clear();
    buildingData_.clear();
    floorToBuilding_.clear();
    buildingToProperty_.clear();
}

}  // namespace VelnoraCpp
