// The whole load path of map data: the map-data manager with the engine's database, network and routing
// managers over a host whose store and server reply from the fuzzer's input (FuzzMapHost). The input is a
// sequence of operations, each followed, as the engine asks, by the replies of the downloads and store
// reads it causes: description list loads, property data loads, the four building part loaders (the merge
// of a part into a held building, the replacement by a building of another version), refreshes, unloads,
// look-ups of descriptions and identifiers, and reads of everything held. Nothing may crash, and each
// operation keeps its promise: a loaded part is the part held, an unloaded one is gone.
//
// Input format: see MapDataLoadInput.h.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzMapHost.h"
#include "fuzz/MapDataLoadInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::consume;
using namespace fuzz::map_data_load;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "map_data_load: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// The buildings whose held data the read of everything held looks at.
constexpr int32_t kBuildingIds[] = {1, 2, 0, 3};

// The facade's registry over the managers of one input.
class Managers : public IVelnoraManagers {
  public:
    explicit Managers(fuzz::FuzzMapHost& host) : network_(1) {
        database_.setDatabaseCallback(&host);
        network_.setNetworkCallback(&host);
    }
    DatabaseManager* getDatabaseManager() override { return &database_; }
    NetworkManager* getNetworkManager() override { return &network_; }
    RoutingManager* getRoutingManager() override { return &routing_; }
    KioskManager* getKioskManager() override { return nullptr; }
    AlertManager* getAlertManager() override { return nullptr; }
    MobileAnalyticsManager* getMobileAnalyticsManager() override { return nullptr; }
    IRoutingAlertManager* getRoutingAlertManager() override { return nullptr; }
    IRoutingAnalyticsManager* getRoutingAnalyticsManager() override { return nullptr; }
    PosAnalyticsManager* getAnalyticsManager() override { return nullptr; }
    AnalyticsSessionManager* getAnalyticsSessionManager() override { return nullptr; }
    CalibrationManager* getCalibrationManager() override { return nullptr; }
    GeofenceManager* getGeofenceManager() override { return nullptr; }
    TriggerManager* getTriggerManager() override { return nullptr; }
    VelnoraServiceManager* getVelnoraServiceManager() override { return nullptr; }

  private:
    DatabaseManager database_;
    NetworkManager network_;
    RoutingManager routing_{MapDataManager::getInstance()};
};

void readBuildingInfo(const BuildingInfo& building) {
    consume(building.getPropertyId(), building.getBuildingId(), building.getDefaultFloorId(),
            building.getBuildingDataMaxVersion(), building.getName().size());
    for (const auto& [floorId, floor] : building.getFloorInfoMap()) {
        if (floor != nullptr)
            consume(floorId, floor->getPropertyId(), floor->getBuildingId(), floor->getFloorNumber());
    }
}

void readPropertyInfo(const PropertyInfo& property) {
    consume(property.getPropertyId(), property.getPropertyDataMaxVersion(), property.getName().size());
    for (const auto& [buildingId, building] : property.getBuildingInfoMap()) {
        if (building != nullptr) readBuildingInfo(*building);
    }
}

// Everything the manager holds, through the getters that never load.
void readHeld(MapDataManager& manager) {
    if (const auto list = manager.getCachedPropertyInfos()) {
        for (const auto& [propertyId, property] : *list) {
            if (property != nullptr) readPropertyInfo(*property);
        }
    }
    for (const int32_t propertyId : manager.getCachedPropertyIds()) {
        const std::shared_ptr<PropertyData> data = manager.getCachedPropertyData(propertyId);
        check(data != nullptr);
        consume(data->validateData());
        if (const auto info = data->getPropertyInfo()) readPropertyInfo(*info);
    }
    for (const int32_t buildingId : kBuildingIds) {
        const std::shared_ptr<BuildingData> held = manager.getCachedBuildingData(buildingId);
        if (held == nullptr) continue;
        consume(held->getVersion());
        if (const auto ui = held->getUi()) {
            consume(ui->validateData(), ui->getCartoCssFilerId().size());
            if (const auto info = ui->getBuildingInfo()) readBuildingInfo(*info);
        }
        if (const auto positioning = held->getPositioning()) {
            consume(positioning->validateData());
            if (const auto info = positioning->getBuildingInfo()) readBuildingInfo(*info);
        }
        if (const auto detect = held->getDetect()) {
            consume(detect->validateData());
            if (const auto info = detect->getBuildingInfo()) readBuildingInfo(*info);
        }
        if (const auto calibration = held->getCalibration()) consume(calibration->getBuildingId());
    }
}

// The description and identifier look-ups of one id, as building, floor and property id.
void lookUp(MapDataManager& manager, int32_t id) {
    if (const auto building = manager.getBuildingInfo(id)) readBuildingInfo(*building);
    if (const auto floor = manager.getFloorInfo(id)) {
        consume(floor->getPropertyId(), floor->getBuildingId(), floor->getFloorNumber());
    }
    consume(manager.getBuildingInfoMap(id).size());
    const std::shared_ptr<Zone> zone = manager.getZoneByFloorId(id);
    check(zone != nullptr && zone->getFloorId() == id);
    consume(manager.getBuildingIdByFloorId(id), manager.getPropertyIdByBuildingId(id),
            manager.getPropertyIdByFloorId(id), manager.getAllPropertyIds().size());
}

// Loads through `loadOrDownload`; what it returns is what `cached` then holds.
template <typename Data>
void load(MapDataManager& manager, int32_t id,
          std::shared_ptr<Data> (MapDataManager::*loadOrDownload)(int32_t),
          std::shared_ptr<Data> (MapDataManager::*cached)(int32_t) const) {
    if (const std::shared_ptr<Data> loaded = (manager.*loadOrDownload)(id))
        check((manager.*cached)(id) == loaded);
}

// Runs one operation on `id`; the host reads the replies it causes.
void run(MapDataManager& manager, Operation operation, int32_t id) {
    switch (operation) {
        case kListDescriptions:
            if (const auto list = manager.getPropertyInfos()) consume(list->size());
            break;
        case kDescription:
            if (const auto info = manager.getPropertyInfo(id)) readPropertyInfo(*info);
            break;
        case kLoadProperty:
            load(manager, id, &MapDataManager::getOrDownloadPropertyData,
                 &MapDataManager::getCachedPropertyData);
            break;
        case kLoadDisplay:
            load(manager, id, &MapDataManager::getOrDownloadBuildingDataUi,
                 &MapDataManager::getCachedBuildingDataUi);
            break;
        case kLoadPositioning:
            load(manager, id, &MapDataManager::getOrDownloadBuildingDataPos,
                 &MapDataManager::getCachedBuildingDataPos);
            break;
        case kLoadCalibration:
            load(manager, id, &MapDataManager::getOrDownloadBuildingDataCal,
                 &MapDataManager::getCachedBuildingDataCal);
            break;
        case kLoadDetection:
            load(manager, id, &MapDataManager::getOrDownloadBuildingDataDetect,
                 &MapDataManager::getCachedBuildingDataDetect);
            break;
        case kRefreshProperty:
            manager.updateCachePropertyData(id);
            break;
        case kRefreshBuilding:
            manager.updateCacheBuildingData(id);
            break;
        case kRefreshCalibration:
            manager.updateCacheBuildingDataCal(id);
            break;
        case kUnloadProperty:
            manager.unloadPropertyData(id);
            if (id != Current::property_id.load()) check(manager.getCachedPropertyData(id) == nullptr);
            break;
        case kUnloadBuilding:
            manager.unloadBuildingData(id);
            if (id != Current::building_id.load()) check(manager.getCachedBuildingData(id) == nullptr);
            break;
        case kUnloadPositioning:
            manager.unloadBuildingDataPos(id);
            check(manager.getCachedBuildingDataPos(id) == nullptr);
            break;
        case kLookUp:
            lookUp(manager, id);
            break;
        case kReadHeld:
            readHeld(manager);
            break;
        case kSetCurrentProperty:
            Current::property_id = id;
            break;
        case kSetCurrentBuilding:
            Current::building_id = id;
            break;
        case kOperationCount:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapDataManager& manager = *MapDataManager::getInstance();
    manager.reset();
    Current::property_id = -1;
    Current::building_id = -1;
    {
        fuzz::FuzzInput in(data, size);
        fuzz::FuzzMapHost host(in, kItemReads);
        Managers managers(host);
        manager.setVelnoraManagers(&managers);
        for (int i = 0; i < kMaxOperations && !in.done(); ++i) {
            const auto operation = static_cast<Operation>(in.selector(kOperationCount));
            const int32_t id = kIds[in.selector(static_cast<uint8_t>(std::size(kIds)))];
            run(manager, operation, id);
        }
        readHeld(manager);
        // The manager lets go of the managers and of everything built from this input's bytes.
        manager.reset();
    }
    Current::property_id = -1;
    Current::building_id = -1;
    return 0;
}
