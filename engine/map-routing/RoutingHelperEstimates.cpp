// The estimate members of RoutingHelper and RoutingCommon: distance-and-time estimates (real metres and
// minutes at a walking speed of 1 m/s), straight-line estimates between places, estimates along a route,
// the length of a node path, and the waypoint and transition tests that route building uses.
//
// Estimates never hand out a distance that is not a finite number: a place with a non-finite point gives
// a null straight-line estimate, and a route whose length is not a finite number of map metres (a node
// the map data lacks) gives a null route estimate.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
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
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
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

// The estimate of a route `length` map metres long, converted with the property's own factor; null for a
// length that is not a usable number (FLT_MAX marks a route the map data could not measure).
std::shared_ptr<DistanceTime> routeEstimate(float length, const PropertyInfo& info) {
    if (!std::isfinite(length) || length >= FLT_MAX) return nullptr;
    const float metres = length * info.getMapToReal();
    if (!std::isfinite(metres)) return nullptr;
    return RoutingHelper::requestEstimate(metres, false);
}

// The cost of the link from path[i] to path[i + 1] (both present) as routeDistance adds it.
float linkLength(const std::vector<std::shared_ptr<Node>>& path, size_t i, const RouteRequest& request,
                 ThreadSafeDistanceMaps& maps) {
    const Node& from = *path[i];
    const Node& to = *path[i + 1];
    if (from.getBuildingId() != to.getBuildingId()) return MathCalc::distance(from, to);
    MapDataManager* manager = MapDataManager::getInstance();
    if (from.getBuildingId() == -1) {
        return PropertyRouting(manager).distancePropertyAndUpdateMap(from.getNodeId(), to.getNodeId(),
                                                                     request, maps);
    }
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    const InitRouteRequest building(from.getPropertyId(), from.getBuildingId(),
                                    options != nullptr ? *options : RouteOptions());
    const int32_t prev = i >= 1 && path[i - 1] != nullptr ? path[i - 1]->getNodeId() : -1;
    return BuildingRouting(manager).distanceBuildingAndUpdateMap(prev, from.getNodeId(), to.getNodeId(),
                                                                 building, maps);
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
        total->add(*estimate);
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

std::shared_ptr<DistanceTime> RoutingHelper::requestEstimate(const IMercatorZone& from,
                                                             const IMercatorZone& to,
                                                             const RouteOptions& options,
                                                             ThreadSafeDistanceMaps& maps) {
    MapDataManager* manager = MapDataManager::getInstance();
    const std::shared_ptr<PropertyInfo> info = manager->getPropertyInfo(to.getPropertyId());
    if (info == nullptr || from.getPropertyId() != to.getPropertyId()) return nullptr;
    const std::shared_ptr<Node> start = getNearestNode(from, false);
    const std::shared_ptr<Node> end = getNearestNode(to, false);
    if (start == nullptr || end == nullptr) return nullptr;

    const InitRouteRequest request(from.getPropertyId(), from.getBuildingId(), options);
    if (from.getBuildingId() != -1 && from.getBuildingId() == to.getBuildingId()) {
        const BuildingRouting routing(manager);
        const std::vector<int32_t> ids =
            routing.getAStarRouteBuilding(start->getNodeId(), end->getNodeId(), request, maps, nullptr);
        if (ids.empty() || ids.front() != start->getNodeId() || ids.back() != end->getNodeId())
            return nullptr;
        // Both places are nearest to one node: no way to walk.
        if (ids.size() == 1) return requestEstimate(0.0f, false);
        return routeEstimate(routing.routeDistanceBuilding(ids, request, maps), *info);
    }
    const std::vector<std::shared_ptr<Node>> nodes = getAStarRoute(*start, *end, request, maps, nullptr);
    if (nodes.empty() || nodes.front()->getNodeId() != start->getNodeId() ||
        nodes.back()->getNodeId() != end->getNodeId()) {
        return nullptr;
    }
    return routeEstimate(routeDistance(nodes, request, maps), *info);
}

float RoutingHelper::routeDistance(const std::vector<std::shared_ptr<Node>>& path,
                                   const RouteRequest& request, ThreadSafeDistanceMaps& maps) {
    // A run is a stretch of consecutive present nodes of one building (-1: the property's walkways);
    // runEnd is the index of the last node of the run that holds i, once i has reached it.
    float total = 0.0f;
    size_t runEnd = 0;
    bool inRun = false;
    size_t i = 0;
    while (i + 1 < path.size()) {
        if (path[i] == nullptr || path[i + 1] == nullptr) {
            ++i;
            continue;
        }
        const Node& node = *path[i];
        if (!inRun || runEnd < i) {
            runEnd = i;
            while (runEnd + 1 < path.size() && path[runEnd + 1] != nullptr &&
                   path[runEnd + 1]->getBuildingId() == node.getBuildingId()) {
                ++runEnd;
            }
            inRun = true;
        } else if (i < runEnd) {
            // The length of the rest of the run, when a search stored it, stands for the run's links.
            const int32_t last = path[runEnd]->getNodeId();
            const std::optional<float> cached =
                node.getBuildingId() == -1
                    ? maps.getPropertyLink(node.getPropertyId(), node.getNodeId(), last)
                    : maps.getBuildingLink(node.getBuildingId(), node.getNodeId(), last);
            if (cached.has_value() && std::isfinite(*cached) && *cached < FLT_MAX) {
                total += *cached;
                i = runEnd;
                continue;
            }
        }
        total += linkLength(path, i, request, maps);
        ++i;
    }
    return total;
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
