// The estimate members of RoutingHelper and RoutingCommon: distance-and-time estimates (real metres and
// minutes at a walking speed of 1 m/s), straight-line estimates between places, and the waypoint and
// transition tests that route building uses. They are defined apart from the helper's node and link
// queries because they read the map-data manager's held data and the route model rather than the graph.
//
// Estimates never hand out a distance that is not a finite number: a place with a non-finite point gives
// a null straight-line estimate.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/TransitionType.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// Walking speed of every estimate, metres per second.
constexpr float kWalkingSpeedMetersPerSecond = 1.0f;
// Radius (map metres) of the property's spatial grid around a place in which building outlines are
// looked for.
constexpr float kBuildingOutlineSearchRadius = 30.0f;

bool isFinitePoint(const IMercatorZone& place) {
    return std::isfinite(place.getX()) && std::isfinite(place.getY());
}

// The one entity zone of an entity waypoint; null for any other waypoint, or a number of zones other
// than one. `isEntityWaypoint` tells the two cases apart.
const EntityZone* singleEntityZone(const Waypoint& waypoint, bool& isEntityWaypoint) {
    const auto* entityWaypoint = dynamic_cast<const EntityWaypoint*>(&waypoint);
    isEntityWaypoint = entityWaypoint != nullptr;
    if (entityWaypoint == nullptr || entityWaypoint->getEntityZones().size() != 1) return nullptr;
    return &entityWaypoint->getEntityZones().front();
}

// Whether a building outline of the place's property holds the place and that building's map cannot be
// had (loading it when it is not in memory).
bool isInsideBuildingWithoutMap(const IMercatorZone& place) {
    const std::shared_ptr<Entity> outline = RoutingHelper::getPropertyEntityIfInsideBuilding(place);
    return outline != nullptr &&
           MapDataManager::getInstance()->getOrDownloadBuildingDataUi(outline->getBuildingId()) == nullptr;
}

}  // namespace

// ---- RoutingCommon.

std::shared_ptr<DistanceTime> RoutingCommon::estimateDistanceTime(float distanceInMeters) {
    const double minutes = distanceInMeters / kWalkingSpeedMetersPerSecond * Constants::SECONDS_TO_MINUTES();
    return std::make_shared<DistanceTime>(distanceInMeters, minutes);
}

std::shared_ptr<DistanceTime> RoutingCommon::estimateDistanceTime(const Route& route) {
    auto total = std::make_shared<DistanceTime>(0.0f, 0.0);
    for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
        if (segment == nullptr) continue;
        const std::shared_ptr<DistanceTime> estimate = segment->getSegmentDistanceTime();
        if (estimate == nullptr) continue;
        total->distanceInMeters += estimate->distanceInMeters;
        total->timeInMinutes += estimate->timeInMinutes;
    }
    return total;
}

// ---- RoutingHelper.

std::shared_ptr<DistanceTime> RoutingHelper::requestEstimate(float distance, bool isMapDistance) {
    return RoutingCommon::estimateDistanceTime(isMapDistance ? distance * Current::map_to_real_scf.load()
                                                             : distance);
}

std::shared_ptr<DistanceTime> RoutingHelper::requestEstimate(const Route& route) {
    return RoutingCommon::estimateDistanceTime(route);
}

std::shared_ptr<DistanceTime> RoutingHelper::requestSimplifiedEstimate(const IMercatorZone& from,
                                                                       const IMercatorZone& to) {
    if (from.getPropertyId() != to.getPropertyId() || !isFinitePoint(from) || !isFinitePoint(to))
        return nullptr;
    // The two legs of a right isosceles triangle over the straight line: a walk round corners.
    const float d = MathCalc::distance(from, to);
    const float walk = std::sqrt(d * d / 2.0f) * 2.0f;
    if (from.getBuildingId() != to.getBuildingId() || to.getBuildingId() == -1 ||
        from.getFloorId() == to.getFloorId()) {
        return requestEstimate(walk, true);
    }

    // Floors of one building: the building's floor penalty (real metres) per floor between them.
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getCachedBuildingDataUi(to.getBuildingId());
    if (building == nullptr) return nullptr;
    const std::shared_ptr<BuildingInfo> info = building->getBuildingInfo();
    const std::shared_ptr<BuildingParams> params = building->getBuildingParams();
    if (info == nullptr || params == nullptr) return nullptr;
    const std::shared_ptr<FloorInfo> fromFloor = info->getFloorInfoMap().get(from.getFloorId());
    const std::shared_ptr<FloorInfo> toFloor = info->getFloorInfoMap().get(to.getFloorId());
    if (fromFloor == nullptr || toFloor == nullptr) return nullptr;
    const int32_t floors = std::abs(toFloor->getFloorNumber() - fromFloor->getFloorNumber());
    return requestEstimate(
        static_cast<float>(floors) * params->getRoutingParams().getFloorDistancePenaltyMeters() +
            Current::map_to_real_scf.load() * walk,
        false);
}

bool RoutingHelper::isPointOfInterestWithoutNodes(std::shared_ptr<Waypoint> waypoint) {
    if (waypoint == nullptr) return false;
    bool isEntityWaypoint = false;
    const EntityZone* zone = singleEntityZone(*waypoint, isEntityWaypoint);
    if (!isEntityWaypoint) {
        const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint->getLocations();
        return locations != nullptr && locations->size() == 1;
    }
    if (zone == nullptr) return false;
    const std::shared_ptr<Entity> entity = zone->getEntity();
    return entity != nullptr && entity->getNodeIds().empty() && entity->getPoint() != nullptr;
}

bool RoutingHelper::isPropertyPointOfInterestInsideBuilding(std::shared_ptr<Waypoint> waypoint) {
    if (waypoint == nullptr) return false;
    bool isEntityWaypoint = false;
    const EntityZone* zone = singleEntityZone(*waypoint, isEntityWaypoint);
    if (!isEntityWaypoint) {
        const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint->getLocations();
        if (locations == nullptr) return false;
        for (const MercatorZone& location : *locations) {
            if (isInsideBuildingWithoutMap(location)) return true;
        }
        return false;
    }
    if (zone == nullptr) return false;
    const std::shared_ptr<Entity> entity = zone->getEntity();
    if (entity == nullptr || entity->getMapDataType() != MapDataLevel::kProperty ||
        !entity->getNodeIds().empty()) {
        return false;
    }
    const std::shared_ptr<MapPoint> point = entity->getPoint();
    return point != nullptr && isInsideBuildingWithoutMap(*point);
}

std::shared_ptr<Entity> RoutingHelper::getPropertyEntityIfInsideBuilding(const IMercatorZone& place) {
    if (!isFinitePoint(place)) return nullptr;
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getOrDownloadPropertyData(place.getPropertyId());
    if (property == nullptr) return nullptr;
    for (const int32_t polygonId : property->getLocalPolygonIds(place, kBuildingOutlineSearchRadius)) {
        const std::shared_ptr<MapPolygon> polygon = property->getPolygon(polygonId);
        if (polygon != nullptr && polygon->getBuildingId() >= 1 && polygon->isPointInPolygon(place)) {
            return polygon->getEntity();
        }
    }
    return nullptr;
}

bool RoutingHelper::splitPropertyRouteSegmentAtThisTransition(std::shared_ptr<Transition> transition) {
    if (transition == nullptr || transition->getMapDataType() != MapDataLevel::kProperty) return false;
    switch (transition->getTransitionType()) {
        case SUBWAY_STATION_TYPE:
        case TRAIN_STATION_TYPE:
        case BUS_STOP_TYPE:
        case SHUTTLE_TYPE:
        case GATE_TYPE:
            return true;
        default:
            return false;
    }
}

}  // namespace VelnoraCpp
