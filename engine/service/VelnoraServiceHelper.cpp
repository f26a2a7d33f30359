#include "engine/service/VelnoraServiceHelper.h"

#include <cfloat>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/EntranceExitType.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"

namespace VelnoraCpp {

namespace {

// Search radii around the user, real metres: the current building's entrances, the target building's.
constexpr float kCurrentEntranceRadius_m = 25.0F;
constexpr float kTargetEntranceRadius_m = 50.0F;

// The positioning part of a building and its entrances, both held in memory.
struct BuildingSide {
    std::shared_ptr<BuildingDataPos> data;
    std::shared_ptr<BuildingEntrances> entrances;
};

// The building's side, or an empty one (no data) when either is missing.
BuildingSide cachedBuildingSide(int buildingId) {
    BuildingSide side;
    side.data = MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (side.data != nullptr) side.entrances = side.data->getBuildingEntrances();
    if (side.entrances == nullptr) side.data = nullptr;
    return side;
}

// Whether an entrance of this type is a way in or out for a walker: primary, secondary and
// building-to-building entrances are; emergency exits, restricted and unknown entrances are not.
bool isWalkingEntrance(int32_t type) {
    return type != EMERGENCY_EXIT && type != RESTRICTED_ENTRANCE && type != UNKNOWN_ENTRANCE_TYPE;
}

// One usable candidate: the entrance and its entrance/exit entity.
struct Candidate {
    std::shared_ptr<BuildingEntrance> entrance;
    std::shared_ptr<Entity> entity;
};

// The entrance of `entranceId` with its entity when it is a walking entrance of the building and both
// exist; an empty candidate otherwise.
Candidate candidateOf(const BuildingSide& side, int32_t entranceId) {
    Candidate candidate;
    std::shared_ptr<BuildingEntrance> entrance = side.entrances->getEntranceMap().get(entranceId);
    if (entrance == nullptr || !isWalkingEntrance(entrance->getEntranceExitType())) return candidate;
    std::shared_ptr<Entity> entity = side.data->getEntity(entrance->getEntityId());
    if (entity == nullptr) return candidate;
    candidate.entrance = std::move(entrance);
    candidate.entity = std::move(entity);
    return candidate;
}

}  // namespace

std::shared_ptr<MercatorZone> VelnoraServiceHelper::findEntranceLocation(const IMercatorZone& from,
                                                                         int buildingId) {
    if (buildingId < 0) return nullptr;
    if (from.getBuildingId() <= 0) return findEntranceLocation_fromProperty(from, buildingId);
    return findEntranceLocation_fromOtherBuilding(from, buildingId);
}

std::shared_ptr<MercatorZone> VelnoraServiceHelper::findEntranceLocation_fromProperty(
    const IMercatorZone& /*from*/, int /*buildingId*/) {
    return nullptr;
}

std::shared_ptr<MercatorZone> VelnoraServiceHelper::findEntranceLocation_fromOtherBuilding(
    const IMercatorZone& from, int buildingId) {
    const int propertyId = from.getPropertyId();
    MapDataManager* const manager = MapDataManager::getInstance();
    const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId);
    const std::shared_ptr<PropertyTransitions> transitions =
        property != nullptr ? property->getPropertyTransitions() : nullptr;
    if (transitions == nullptr) return nullptr;

    const BuildingSide target = cachedBuildingSide(buildingId);
    if (target.data == nullptr) return nullptr;
    const float realToMap = Current::real_to_map_scf.load();
    const MercatorZone aroundTarget(Zone(propertyId, buildingId, -1), from.getX(), from.getY());
    const HashSet<int32_t> targetIds =
        target.data->getLocalEntranceIds(aroundTarget, kTargetEntranceRadius_m * realToMap);

    const int currentBuildingId = from.getBuildingId();
    const BuildingSide current = cachedBuildingSide(currentBuildingId);
    if (current.data == nullptr) return nullptr;
    const HashSet<int32_t> currentIds =
        current.data->getLocalEntranceIds(from, kCurrentEntranceRadius_m * realToMap);

    // One routing context for every search of the call: the request, the link caches and the router.
    const InitRouteRequest request(propertyId, -1, RouteOptions());
    ThreadSafeDistanceMaps maps;
    RoutingHelper::initDistanceMaps(propertyId, maps);
    const PropertyRouting routing(manager);

    std::shared_ptr<BuildingEntrance> bestTarget;
    int32_t bestTargetId = 0;
    float bestCost = FLT_MAX;
    for (const int32_t currentId : currentIds) {
        const Candidate exit = candidateOf(current, currentId);
        if (exit.entrance == nullptr) continue;
        const float walkToExit = from.distance(*exit.entrance);
        for (const int32_t targetId : targetIds) {
            const Candidate entry = candidateOf(target, targetId);
            if (entry.entrance == nullptr) continue;
            for (const int32_t n1 : exit.entity->getNodeIds()) {
                for (const int32_t p1 :
                     transitions->getPropertyNodesLinkedToBuildingNode(n1, currentBuildingId)) {
                    for (const int32_t n2 : entry.entity->getNodeIds()) {
                        for (const int32_t p2 :
                             transitions->getPropertyNodesLinkedToBuildingNode(n2, buildingId)) {
                            // Each search starts with no building crossed: the set records the buildings
                            // one search has crossed, which must not bar them from the next search.
                            std::unordered_set<int> crossed;
                            const std::vector<int> path =
                                routing.getAStarRouteProperty(p1, p2, request, crossed, maps, nullptr);
                            if (path.empty() || path.front() != p1 || path.back() != p2) continue;
                            const float cost =
                                routing.routeDistanceProperty(path, request, maps) + walkToExit;
                            if (cost < bestCost) {
                                bestCost = cost;
                                bestTarget = entry.entrance;
                                bestTargetId = targetId;
                            }
                        }
                    }
                }
            }
        }
    }
    // An entrance id of 0 is no entrance.
    if (bestTargetId <= 0) return nullptr;
    return std::make_shared<MercatorZone>(*bestTarget);
}

}  // namespace VelnoraCpp
