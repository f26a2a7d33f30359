// The facade as a toolbox: map-data parsing, geometry and location queries, state readers and the
// geofence and alert pass-through.

#include <exception>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/database/models/InitParsedBuildingDataResponse.h"
#include "engine/database/models/InitParsedPropertyDataResponse.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

// ---- Map-data parsing.

std::shared_ptr<ParsedPropertyDataResponse> VelnoraPositioningCpp::deserializePropertyData(
    ByteArray& bytes) const {
    // Bytes that fail to parse give null, so callers must test the result before using it. There
    // is no try block here, so an exception thrown while parsing or building the response reaches
    // the caller.
    PositioningProto::PropertyDataResponse message;
    if (!bytes.parseToProtobuf(message)) return nullptr;
    return std::make_shared<InitParsedPropertyDataResponse>(message);
}

std::shared_ptr<ParsedBuildingDataResponse> VelnoraPositioningCpp::deserializeBuildingData(
    ByteArray& bytes) const {
    // Same contract as the property parser above: null when the bytes do not parse, otherwise a
    // new response built from the message.
    PositioningProto::BuildingDataResponse message;
    if (!bytes.parseToProtobuf(message)) return nullptr;
    return std::make_shared<InitParsedBuildingDataResponse>(message);
}

// The property container is tried first and the building container second, and the first that
// parses supplies the id. An empty string covers input that neither accepts, and also a parsed
// message whose id is itself empty, so callers cannot tell the two apart.
std::string VelnoraPositioningCpp::deserializeCartoCssFilerId(ByteArray& bytes) const {
    // Each attempt has its own try block, because an exception from the first must not skip the
    // second.
    try {
        PositioningProto::PropertyCartoCssZipFile property;
        if (bytes.parseToProtobuf(property)) return property.filerid();
    } catch (const std::exception&) {
        // The second container is tried below.
    }
    try {
        PositioningProto::BuildingCartoCssZipFile building;
        if (bytes.parseToProtobuf(building)) return building.filerid();
    } catch (const std::exception&) {
        return std::string();
    }
    return std::string();
}

// ---- Geometry and location queries.

float VelnoraPositioningCpp::getDistance(const IMercator& a, const IMercator& b) const {
    // The argument type picks the MapCalc overload. These geometry calls work on their arguments
    // alone, which is why they have no teardown check.
    return MapCalc::getDistance(a, b);
}

float VelnoraPositioningCpp::getDistance(const LatLng& a, const LatLng& b) const {
    return MapCalc::getDistance(a, b);
}

bool VelnoraPositioningCpp::isPointInPolygon(const IPoint& point,
                                             const std::vector<Mercator>& polygon) const {
    return MathCalc::pointInPolygon(point, polygon);
}

float VelnoraPositioningCpp::getDistFromPointToPolygon(const IPoint& point,
                                                       const std::vector<Mercator>& polygon) const {
    return MathCalc::distFromPointToPolygon(point, polygon);
}

// Looks only at cached map data and stops at the first property that contains the point. With
// property 7 and building 12, a point inside the building's outline gives Zone(7, 12, -1), a point
// elsewhere on the property gives Zone(7, -1, -1), and a point outside every cached property gives
// null. The third value is -1 in both cases, as no floor is looked up here.
std::shared_ptr<Zone> VelnoraPositioningCpp::findPropertyAndBuilding(const IPoint& point) const {
    // Tested before the map-data singleton is touched; the other guarded queries keep the same
    // order.
    if (isBeingDestroyed()) return nullptr;
    MapDataManager* maps = MapDataManager::getInstance();
    const auto infos = maps->getCachedPropertyInfos();
    if (!infos) return nullptr;
    for (const auto& [propertyId, info] : *infos) {
        if (!info) continue;
        auto property = maps->getCachedPropertyData(propertyId);
        // A property listed in the infos but without cached data cannot be tested, so it is passed
        // over like one that does not contain the point.
        if (!property || !property->isPointInsideProperty(point)) continue;
        for (const auto& [buildingId, building] : info->getBuildingInfoMap()) {
            if (!building) continue;
            auto display = maps->getCachedBuildingDataUi(buildingId);
            // A building without cached display data has no outline to test. If the point lies in
            // such a building, the answer falls back to the property alone.
            if (!display) continue;
            auto outline = display->getBuildingBoundary();
            if (outline && MathCalc::pointInPolygon(point, outline->getBoundary())) {
                return std::make_shared<Zone>(propertyId, buildingId, -1);
            }
        }
        // Reached once the property is known to contain the point but no building outline matched;
        // the remaining properties are not examined.
        return std::make_shared<Zone>(propertyId, -1, -1);
    }
    return nullptr;
}

// False means "not shown to be inside": it is also the answer during teardown and when the
// building's display data or the floor's polygons are not available.
bool VelnoraPositioningCpp::isPointWithinFloorBoundary(const IPoint& point, int32_t floorId) const {
    if (isBeingDestroyed()) return false;
    MapDataManager* maps = MapDataManager::getInstance();
    // Display data is cached per building, so the floor id is first mapped to its building.
    auto display = maps->getCachedBuildingDataUi(maps->getBuildingIdByFloorId(floorId));
    if (!display) return false;
    auto polygons = display->getFloorPolygons(floorId);
    if (!polygons) return false;
    for (const auto& [id, polygon] : polygons->getBoundaryMap()) {
        // A floor may have several boundary polygons, and lying in one of them is enough.
        if (polygon && MathCalc::pointInPolygon(point, polygon->getBoundary())) return true;
    }
    return false;
}

std::shared_ptr<SelectNearbyEntityList> VelnoraPositioningCpp::getSelectNearbyEntityList(
    int32_t buildingId) const {
    if (isBeingDestroyed()) return nullptr;
    // The position is read once into a local, so the value tested for presence is the same one
    // passed to the search, even if the current position changes meanwhile.
    const std::optional<Position> position = Current::user_position.get();
    if (!position) return nullptr;
    return DataHelper::findSelectNearbyEntityList(buildingId, *position);
}

// ---- State readers and switches.

double VelnoraPositioningCpp::getTimestampMs() const { return TimeHelper::unixTime_ms(); }
int32_t VelnoraPositioningCpp::getSdkMode() const { return Current::sdk_mode; }
PositioningMode VelnoraPositioningCpp::getPositioningMode() const { return Current::getPositioningMode(); }
ValidBlueDotErrorType VelnoraPositioningCpp::getValidBlueDotErrorType() const {
    return AlgorithmParams::getValidBlueDotErrorType();
}

std::string VelnoraPositioningCpp::generateUUID() const {
    // Whatever is thrown becomes an empty string, so callers should check for empty before using
    // the result as an identifier.
    try {
        return Current::generateUID();
    } catch (...) {
        return std::string();
    }
}

// The flag is a static of AlgorithmParams, so the switch applies to the whole process and not to
// one facade object. A call during teardown is dropped.
void VelnoraPositioningCpp::enableSnapBlueDotToRoute(bool enabled) {
    if (isBeingDestroyed()) return;
    AlgorithmParams::try_snap_blue_dot_to_route.store(enabled);
}

bool VelnoraPositioningCpp::isSnapBlueDotToRouteEnabled() const {
    // During teardown this answers false whatever value the flag holds.
    if (isBeingDestroyed()) return false;
    return AlgorithmParams::try_snap_blue_dot_to_route.load(std::memory_order_seq_cst);
}

// ---- Geofences and alerts.

bool VelnoraPositioningCpp::addGeofence(int32_t propertyId, std::shared_ptr<GeofenceTrigger> trigger) {
    // False has two sources: the facade is being destroyed or has no manager, or the manager
    // itself refused. The trigger is passed on unchecked, so judging a null or unsuitable one is
    // left to the manager. The other geofence calls follow the same pattern.
    if (isBeingDestroyed() || !geofence_manager_) return false;
    return geofence_manager_->addGeofence(propertyId, std::move(trigger));
}

bool VelnoraPositioningCpp::addGeofences(int32_t propertyId,
                                         const std::vector<std::shared_ptr<GeofenceTrigger>>& triggers) {
    if (isBeingDestroyed() || !geofence_manager_) return false;
    return geofence_manager_->addGeofences(propertyId, triggers);
}

bool VelnoraPositioningCpp::removeGeofence(int32_t propertyId, const std::string& geofenceId) {
    if (isBeingDestroyed() || !geofence_manager_) return false;
    return geofence_manager_->removeGeofence(propertyId, geofenceId);
}

bool VelnoraPositioningCpp::removeAllGeofences(int32_t propertyId) {
    if (isBeingDestroyed() || !geofence_manager_) return false;
    return geofence_manager_->removeAllGeofences(propertyId);
}

void VelnoraPositioningCpp::addAlert(const std::string& alertJson) {
    // With no return value, a call made during teardown or without an alert manager is dropped
    // silently. The JSON is handed over unparsed.
    if (!isBeingDestroyed() && alert_manager_) alert_manager_->addAlert(alertJson);
}

void VelnoraPositioningCpp::deleteAlert(int32_t propertyId, const std::string& alertId) {
    if (!isBeingDestroyed() && alert_manager_) alert_manager_->deleteAlert(propertyId, alertId);
}

void VelnoraPositioningCpp::deleteAlerts(int32_t propertyId) {
    if (!isBeingDestroyed() && alert_manager_) alert_manager_->deleteAlerts(propertyId);
}

}  // namespace VelnoraCpp
