#include "engine/data-fusion/building-detection/BuildingDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/PositioningMode.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// The nearby set (`nearbyPropertyBuildings_`), the detection data of its buildings
// (`buildingDataDetects_`) and `nearbySetKnown_` are read and written only on the detector's queue: the
// nearby update runs in the fusion's satellite-fix task and the zone look-up is a task of its own, so
// none of them is locked. A building's detection data live exactly as long as its property is near.
//
// Until the first nearby update has decided the set, a zone look-up cannot use it: the look-up then walks
// every held building outline of the held property descriptions (it never loads) and only an outline
// that contains the point gives a zone, so that platform fixes that come before the first satellite fix
// still resolve inside a building.

namespace VelnoraCpp {

namespace {

constexpr char kZoneLookUpTaskTag[] = "321";
constexpr float kDefaultPropertyDistance_m = 1000.0F;

// The whole-building outline of `detect`, null when there is none.
std::shared_ptr<MapPolygon> buildingOutline(const std::shared_ptr<BuildingDataDetect>& detect) {
    return detect == nullptr ? nullptr : detect->getBuildingBoundary(-1);
}

// The zone of `point` on the floor of ordinal `imdfOrdinal` among the buildings whose detection data the
// map-data manager holds: per property, the first building (in the order of its building map) whose
// whole-building outline contains the point is tried; when it has no floor of the ordinal, the scan goes
// on with the next property.
std::shared_ptr<IZone> findHeldZone(const IPoint& point, int32_t imdfOrdinal) {
    MapDataManager* const mapData = MapDataManager::getInstance();
    const std::shared_ptr<const HashMap<int32_t, PropertyInfo>> properties =
        mapData->getCachedPropertyInfos();
    if (properties == nullptr) return nullptr;
    for (const auto& [propertyId, property] : *properties) {
        if (property == nullptr) continue;
        for (const auto& [buildingId, building] : property->getBuildingInfoMap()) {
            const std::shared_ptr<MapPolygon> boundary =
                buildingOutline(mapData->getCachedBuildingDataDetect(buildingId));
            if (boundary == nullptr || !MathCalc::pointInPolygon(point, boundary->getBoundary())) continue;
            if (std::shared_ptr<Zone> zone = BuildingDetector::findZoneFromImdf(buildingId, imdfOrdinal)) {
                return zone;
            }
            break;
        }
    }
    return nullptr;
}

// Whether positioning runs in the building, so that its detection data are worth loading.
bool isPositioningBuilding(int32_t buildingId) {
    const std::shared_ptr<BuildingInfo> info = MapDataManager::getInstance()->getBuildingInfo(buildingId);
    if (info == nullptr) return false;
    const PositioningMode mode = info->getPositioningMode();
    return mode == MODE_POSITIONING || mode == MODE_RD_TESTING;
}

const char* successText(bool success) { return success ? "Success" : "Failed"; }

// A shared copy of `ids` for the nearby listener.
std::shared_ptr<std::vector<int>> shareIds(const std::vector<int>& ids) {
    return std::make_shared<std::vector<int>>(ids);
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

const DataSourceWeightMap& BuildingDetector::getWeights() {
    // A BLE scan weighs by its strength and its count of beacons, and in a venue whose beacons are few and
    // faint (one or two heard at -85 to -95 dBm, as in real shopping malls) every scan says "outside" by
    // more than half, however long the user stays inside: at the weight of a Wi-Fi scan these votes took
    // walkers out of the building. They count for a quarter of a Wi-Fi scan.
    static const DataSourceWeightMap kWeights = {
        {BEACON_PROXIMITY, 3.0F},     {BLE_AD_HOC_CLOSE_RANGE, 9.0F},
        {BLE_AD_HOC_FAR_RANGE, 2.0F}, {BLE_RSS_DATA, 0.5F},
        {BUILDING_TO_BUILDING, 9.0F}, {INDOOR_TO_OUTDOOR, 5.0F},
        {OUTDOOR_TO_INDOOR, 7.0F},    {GPS, 10.0F},
        {USER_INPUT, 15.0F},          {WIFI_CONNECTIVITY, 3.0F},
        {WIFI_RSS_DATA, 2.0F},        {IMDF_WIFI_POSITION, 14.0F},
    };
    return kWeights;
}

std::string BuildingDetector::getName(int32_t buildingId) {
    if (const std::shared_ptr<BuildingInfo> building =
            MapDataManager::getInstance()->getBuildingInfo(buildingId)) {
        return building->getName();
    }
    return std::to_string(buildingId);
}

std::shared_ptr<IZone> BuildingDetector::lookUpZone(const IMercator* point, int32_t imdfOrdinal) {
    if (point == nullptr || !std::isfinite(point->getX()) || !std::isfinite(point->getY())) return nullptr;
    // A copy, so that a look-up the queue runs after this call has returned (called on its own thread)
    // reads no borrowed point.
    const Mercator at(point->getX(), point->getY());
    const std::optional<std::shared_ptr<IZone>> found = getExecutor()->enqueueAndWait(
        kZoneLookUpTaskTag, [this, at, imdfOrdinal] { return findZone(at, imdfOrdinal); });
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

std::shared_ptr<IZone> BuildingDetector::findZone(const IPoint& point, int32_t imdfOrdinal) const {
    return nearbySetKnown_ ? findNearbyZone(point, imdfOrdinal) : findHeldZone(point, imdfOrdinal);
}

std::shared_ptr<IZone> BuildingDetector::findNearbyZone(const IPoint& point, int32_t imdfOrdinal) const {
    int32_t nearestBuilding = -1;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& [propertyId, buildings] : nearbyPropertyBuildings_) {
        for (const int32_t buildingId : buildings) {
            const std::shared_ptr<MapPolygon> outline = buildingOutline(buildingDataDetects_.get(buildingId));
            if (outline == nullptr) continue;
            if (MathCalc::pointInPolygon(point, outline->getBoundary())) {
                // Only the first containing building of a property is tried.
                if (std::shared_ptr<Zone> zone = findZoneFromImdf(buildingId, imdfOrdinal)) return zone;
                break;
            }
            const float distance = MathCalc::distFromPointToPolygon(point, outline->getBoundary());
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearestBuilding = buildingId;
            }
        }
    }
    // No outline contains the point: the nearest nearby building, however far (the nearby properties are
    // themselves within reach of the last fix).
    return nearestBuilding >= 1 ? findZoneFromImdf(nearestBuilding, imdfOrdinal) : nullptr;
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

void BuildingDetector::updateNearbyPropertyAndBuildings(const IPoint& point) {
    // The difference is taken in double and only then narrowed, as the interval is.
    const auto sinceLastUpdate = static_cast<float>(TimeHelper::unixTime_ms() - lastNearbyUpdateTime_);
    if (sinceLastUpdate <= nearbyUpdateInterval_) return;
    if (!std::isfinite(point.getX()) || !std::isfinite(point.getY())) {
        debugLog.d("%s updateNearbyPropertyAndBuildings: the point is not finite; nearby set kept", kLogTag);
        return;
    }

    const std::shared_ptr<const HashMap<int32_t, PropertyInfo>> properties =
        MapDataManager::getInstance()->getPropertyInfos();
    if (properties == nullptr) {
        // Without a property list nothing is known about what is near: forgetting the set here would
        // leave the owner's list stale, re-announce every property as added next time and orphan the
        // detection data, so the set stays as it is.
        debugLog.d("%s updateNearbyPropertyAndBuildings: no property list; nearby set kept", kLogTag);
        return;
    }

    NearbyPropertyBuildings nearby;
    for (const auto& [propertyId, property] : *properties) {
        if (property == nullptr) continue;
        const float reach = std::max(property->getRadius(), getPropertyDistanceThreshold(*property));
        const float distance = MathCalc::distance(property->getCentroid(), point);
        if (!(distance <= reach)) continue;
        std::unordered_set<int32_t>& buildings = nearby[propertyId];
        for (const auto& [buildingId, building] : property->getBuildingInfoMap())
            buildings.insert(buildingId);
    }

    std::string text;
    if (nearby.empty()) text = "-1";
    for (const auto& [propertyId, buildings] : nearby) {
        text += std::to_string(propertyId) + ": [";
        for (const int32_t buildingId : buildings) text += std::to_string(buildingId) + ", ";
        text += "], ";
    }
    debugLog.v("%s NearbyPropertyBuildings: %s", kLogTag, text.c_str());

    processNearbyPropertyAndBuildings(nearby);
}

float BuildingDetector::getPropertyDistanceThreshold(const PropertyInfo& property) const {
    float threshold_m = kDefaultPropertyDistance_m;
    for (const auto& [buildingId, building] : property.getBuildingInfoMap()) {
        const std::shared_ptr<BuildingDataDetect> detect = buildingDataDetects_.get(buildingId);
        const std::shared_ptr<BuildingParams> params =
            detect == nullptr ? nullptr : detect->getBuildingParams();
        if (params == nullptr) continue;
        const BuildingDetectParams& detectParams = params->getBuildingDetectParams();
        if (detectParams.aggressivelyLockToBuilding() &&
            detectParams.getAggressivelyLockToBuildingDistThMeters() > threshold_m) {
            threshold_m = detectParams.getAggressivelyLockToBuildingDistThMeters();
        }
    }
    return threshold_m * property.getRealToMap();
}

void BuildingDetector::processNearbyPropertyAndBuildings(const NearbyPropertyBuildings& nearby) {
    nearbySetKnown_ = true;
    std::vector<int> addedProperties;
    std::vector<int> removedProperties;
    std::vector<int> addedBuildings;
    std::vector<int> removedBuildings;

    for (auto it = nearbyPropertyBuildings_.begin(); it != nearbyPropertyBuildings_.end();) {
        if (nearby.contains(it->first)) {
            ++it;
            continue;
        }
        removedProperties.push_back(it->first);
        for (const int32_t buildingId : it->second) {
            removedBuildings.push_back(buildingId);
            buildingDataDetects_.remove(buildingId);
        }
        it = nearbyPropertyBuildings_.erase(it);
    }

    MapDataManager* const mapData = MapDataManager::getInstance();
    for (const auto& [propertyId, buildings] : nearby) {
        if (nearbyPropertyBuildings_.contains(propertyId)) continue;
        addedProperties.push_back(propertyId);
        std::unordered_set<int32_t>& held = nearbyPropertyBuildings_[propertyId];
        debugLog.v("%s Request download Property: %d", kLogTag, propertyId);
        const bool propertyLoaded = mapData->getOrDownloadPropertyData(propertyId) != nullptr;
        debugLog.v("%s Download Property: %d -> %s", kLogTag, propertyId, successText(propertyLoaded));
        for (const int32_t buildingId : buildings) {
            addedBuildings.push_back(buildingId);
            held.insert(buildingId);
            if (!isPositioningBuilding(buildingId)) continue;
            debugLog.v("%s Request download BuildingDetect: %d", kLogTag, buildingId);
            std::shared_ptr<BuildingDataDetect> detect = mapData->getOrDownloadBuildingDataDetect(buildingId);
            debugLog.v("%s Download BuildingDetect: %d -> %s", kLogTag, buildingId,
                       successText(detect != nullptr));
            buildingDataDetects_.set(buildingId, std::move(detect));
        }
    }

    INearbyPropertiesBuildingsListener* const listener = nearbyPropertiesBuildingsListener_;
    if (listener == nullptr) return;
    if (!removedBuildings.empty()) listener->removeNearbyBuildings(shareIds(removedBuildings));
    if (!removedProperties.empty()) listener->removeNearbyProperties(shareIds(removedProperties));
    if (!addedProperties.empty()) listener->addNearbyProperties(shareIds(addedProperties));
    if (!addedBuildings.empty()) listener->addNearbyBuildings(shareIds(addedBuildings));
}

}  // namespace VelnoraCpp
