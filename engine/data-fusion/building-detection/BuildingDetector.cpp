#include "engine/data-fusion/building-detection/BuildingDetector.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/models/Zone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

// Design
//
// The detector keeps no state of its own yet: the zone look-up reads only the map-data manager's held
// data, which any thread may read. It still runs on the detector's queue, where the nearby properties and
// buildings that narrow it down will live once building detection decides them.
//
// Until then the look-up walks every building of the held property descriptions whose detection data
// are held (it never loads), and only a building whose outline contains the point gives a zone.

namespace VelnoraCpp {

namespace {

constexpr char kZoneLookUpTaskTag[] = "321";

// The zone of `point` on the floor of ordinal `imdfOrdinal` among the buildings whose detection data the
// map-data manager holds: per property, the first building (in the order of its building map) whose
// whole-building outline contains the point is tried; when it has no floor of the ordinal, the scan goes
// on with the next property.
std::shared_ptr<IZone> findHeldZone(const Mercator& point, int32_t imdfOrdinal) {
    MapDataManager* const mapData = MapDataManager::getInstance();
    const std::shared_ptr<const HashMap<int32_t, PropertyInfo>> properties =
        mapData->getCachedPropertyInfos();
    if (properties == nullptr) return nullptr;
    for (const auto& [propertyId, property] : *properties) {
        if (property == nullptr) continue;
        for (const auto& [buildingId, building] : property->getBuildingInfoMap()) {
            const std::shared_ptr<BuildingDataDetect> detect =
                mapData->getCachedBuildingDataDetect(buildingId);
            if (detect == nullptr) continue;
            const std::shared_ptr<MapPolygon> boundary = detect->getBuildingBoundary(-1);
            if (boundary == nullptr || !MathCalc::pointInPolygon(point, boundary->getBoundary())) continue;
            if (std::shared_ptr<Zone> zone = BuildingDetector::findZoneFromImdf(buildingId, imdfOrdinal)) {
                return zone;
            }
            break;
        }
    }
    return nullptr;
}

}  // namespace

BuildingDetector::BuildingDetector(IDataSourceListeners* dataSourceListeners,
                                   IDataProcessingListeners* dataProcessingListeners,
                                   IDataFusionListeners* dataFusionListeners,
                                   ILocationStatusChangeListener* locationStatusListener,
                                   INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener)
    : dataSourceListeners_(dataSourceListeners),
      dataProcessingListeners_(dataProcessingListeners),
      dataFusionListeners_(dataFusionListeners),
      locationStatusListener_(locationStatusListener),
      nearbyPropertiesBuildingsListener_(nearbyPropertiesBuildingsListener) {}

std::shared_ptr<IZone> BuildingDetector::lookUpZone(const IMercator* point, int32_t imdfOrdinal) {
    if (point == nullptr || !std::isfinite(point->getX()) || !std::isfinite(point->getY())) return nullptr;
    // A copy, so that a look-up the queue runs after this call has returned (called on its own thread)
    // reads no borrowed point.
    const Mercator at(point->getX(), point->getY());
    const std::optional<std::shared_ptr<IZone>> found = getExecutor()->enqueueAndWait(
        kZoneLookUpTaskTag, [at, imdfOrdinal] { return findHeldZone(at, imdfOrdinal); });
    std::shared_ptr<IZone> zone = found.value_or(nullptr);

    std::string buildingName;
    std::string floorName;
    if (zone != nullptr) {
        MapDataManager* const mapData = MapDataManager::getInstance();
        if (const std::shared_ptr<BuildingInfo> building = mapData->getBuildingInfo(zone->getBuildingId())) {
            buildingName = building->getName();
        }
        if (const std::shared_ptr<FloorInfo> floor = mapData->getFloorInfo(zone->getFloorId())) {
            floorName = floor->getShortName();
        }
    }
    debugLog.v("%s imdfOrdinal: %d -> (%.1f, %.1f) building: %s (%d) -> %s (%d)", kLogTag, imdfOrdinal,
               at.getX(), at.getY(), buildingName.c_str(), zone != nullptr ? zone->getBuildingId() : -1,
               floorName.c_str(), zone != nullptr ? zone->getFloorId() : -1);
    return zone;
}

std::shared_ptr<Zone> BuildingDetector::findZoneFromImdf(int32_t buildingId, int32_t imdfOrdinal) {
    const std::shared_ptr<BuildingInfo> building = MapDataManager::getInstance()->getBuildingInfo(buildingId);
    if (building == nullptr) return nullptr;
    for (const auto& [floorId, floor] : building->getFloorInfoMap()) {
        if (floor == nullptr || floor->getImdfFloorNumber() != imdfOrdinal) continue;
        if (floorId < 1) return nullptr;
        return std::make_shared<Zone>(building->getPropertyId(), buildingId, floorId);
    }
    return nullptr;
}

}  // namespace VelnoraCpp
