#include "engine/map-routing/RoutingDirections.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteSegmentType.h"
#include "engine/map-routing/models/RoutingDataProvider.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/WorkerPool.h"

// Every key-node walk below follows the same frame (KeyNodeWalk): it keeps the first id, decides about the
// inner ids in order while it remembers the index of the last kept id, and finally appends the last id
// unless that is already kept. A node that a step needs and that the map data cannot resolve makes the
// step keep nothing. The floor-change rule keeps both sides of every floor change.

namespace VelnoraCpp {

namespace {

// Degrees to radians, pi / 180 in single precision.
constexpr float kDegToRad = 0.017453292f;
// The landmark search grows its radius (map metres) in these steps up to the largest.
constexpr float kLandmarkRadiusStep = 5.0f;
constexpr float kLandmarkMaxRadius = 30.0f;
// Radius (map metres) of the property landmark search around the node.
constexpr float kPropertyLandmarkRadius = 2.0f;
// Radius (map metres) of the closest-store search around the node.
constexpr float kClosestStoreRadius = 30.0f;
// A landmark's distance is weighted by the largest candidate's area over its own, at most this much.
constexpr float kMaxAreaWeight = 3.0f;
// Merge distance of property segments, real metres.
constexpr float kPropertyMergeDistanceMeters = 20.0f;

// The output of one key-node walk over `ids` (see the comment at the top of the file).
class KeyNodeWalk {
  public:
    explicit KeyNodeWalk(const std::vector<int32_t>& ids) : ids_(ids) { keep(0); }

    size_t lastKept() const { return lastKept_; }
    // Keeps the id at `index` and makes it the last kept one.
    void keep(size_t index) {
        result_.push_back(ids_[index]);
        lastKept_ = index;
    }
    // Floor-change rule at `index`: the id before it (when not kept yet), then the id itself.
    void keepFloorChange(size_t index) {
        if (index - 1 > lastKept_) keep(index - 1);
        keep(index);
    }
    // Appends the last id unless it is kept, and returns the key nodes.
    std::vector<int32_t> finish() {
        if (lastKept_ + 1 < ids_.size()) keep(ids_.size() - 1);
        return std::move(result_);
    }

  private:
    const std::vector<int32_t>& ids_;
    std::vector<int32_t> result_;
    size_t lastKept_ = 0;
};

bool onSameFloor(const Node& a, const Node& b) { return a.getFloorId() == b.getFloorId(); }

// The provider's data, null for a null provider.
std::shared_ptr<BuildingDataUI> buildingData(RoutingDataProvider* provider, int32_t buildingId) {
    return provider != nullptr ? provider->provideBuildingData(buildingId) : nullptr;
}
std::shared_ptr<PropertyData> propertyData(RoutingDataProvider* provider, int32_t propertyId) {
    return provider != nullptr ? provider->providePropertyData(propertyId) : nullptr;
}

// The key-node walk by angle over the nodes that `resolve(id)` finds: besides the ends and both sides of
// every floor change, an inner node whose unsigned turn between its neighbours exceeds the threshold,
// unless `skip(i, current, previous, next)` rules it out.
template <typename Resolve, typename Skip>
std::vector<int32_t> keyNodesByAngle(const std::vector<int32_t>& ids, float angleThresholdDeg,
                                     Resolve resolve, Skip skip) {
    const float threshold = angleThresholdDeg * kDegToRad;
    KeyNodeWalk walk(ids);
    for (size_t i = 1; i + 1 < ids.size(); ++i) {
        const std::shared_ptr<Node> current = resolve(ids[i]);
        const std::shared_ptr<Node> previous = resolve(ids[i - 1]);
        const std::shared_ptr<Node> next = resolve(ids[i + 1]);
        const std::shared_ptr<Node> lastKept = resolve(ids[walk.lastKept()]);
        if (current == nullptr || previous == nullptr || next == nullptr || lastKept == nullptr) continue;
        if (!onSameFloor(*current, *lastKept)) {
            walk.keepFloorChange(i);
        } else if (!skip(i, *current, *previous, *next) &&
                   MathCalc::headingChange(*previous, *current, *next, false) > threshold) {
            walk.keep(i);
        }
    }
    return walk.finish();
}

// Scores the candidates as the landmark ranking does (the distance from the node to the polygon's
// boundary times min(3, largest area / area); a candidate whose polygon `polygonOf` cannot find keeps its
// area), sorts them by ascending score and returns their ids. A score that is not a number ranks last.
template <typename PolygonOf>
std::vector<int32_t> rankLandmarks(std::vector<RoutingDirections::LandmarkCandidate>& candidates,
                                   float largestArea, const Node& node, PolygonOf polygonOf) {
    for (RoutingDirections::LandmarkCandidate& candidate : candidates) {
        const std::shared_ptr<MapPolygon> polygon = polygonOf(candidate.first);
        if (polygon != nullptr) {
            const float weight = std::min(kMaxAreaWeight, largestArea / candidate.second);
            candidate.second = MathCalc::distFromPointToPolygon(node, polygon->getBoundary()) * weight;
        }
        if (std::isnan(candidate.second)) candidate.second = Constants::MAX_FLOAT;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<int32_t> ids;
    ids.reserve(candidates.size());
    for (const RoutingDirections::LandmarkCandidate& candidate : candidates) ids.push_back(candidate.first);
    return ids;
}

}  // namespace

RoutingDirections::RoutingDirections(RoutingDataProvider* provider) : routingDataProvider_(provider) {}

// ---- Key nodes.

std::vector<int32_t> RoutingDirections::findKeyNodeIds(const std::vector<int32_t>& nodeIds,
                                                       int32_t buildingId, float angleThresholdDeg,
                                                       float mergeDistance) const {
    const std::vector<int32_t> byAngle = findKeyNodesByAngle(nodeIds, buildingId, angleThresholdDeg);
    const std::vector<int32_t> merged =
        filterRedundantKeyNodes(byAngle, buildingId, angleThresholdDeg, mergeDistance);
    return filterKeyNodesByLineOfSight(merged, buildingId);
}

std::vector<int32_t> RoutingDirections::findKeyNodesByAngle(const std::vector<int32_t>& nodeIds,
                                                            int32_t buildingId,
                                                            float angleThresholdDeg) const {
    if (nodeIds.empty()) {
        debugLog.e("%s pass in nodeIds that do not have any items.", kLogTag);
        return {};
    }
    const std::shared_ptr<BuildingDataUI> building = buildingData(routingDataProvider_, buildingId);
    if (building == nullptr) return {};
    return keyNodesByAngle(
        nodeIds, angleThresholdDeg, [&](int32_t id) { return building->getNode(id); },
        [](size_t, const Node&, const Node&, const Node&) { return false; });
}

std::vector<int32_t> RoutingDirections::filterRedundantKeyNodes(const std::vector<int32_t>& keyNodeIds,
                                                                int32_t buildingId, float angleThresholdDeg,
                                                                float mergeDistance) const {
    const std::shared_ptr<BuildingDataUI> building = buildingData(routingDataProvider_, buildingId);
    if (keyNodeIds.empty() || building == nullptr) {
        debugLog.e("%s pass in nodeIds that do not have any items.", kLogTag);
        return {};
    }

    const float threshold = angleThresholdDeg * kDegToRad;
    const size_t n = keyNodeIds.size();
    KeyNodeWalk walk(keyNodeIds);
    size_t i = 1;
    while (i + 1 < n) {
        const std::shared_ptr<Node> current = building->getNode(keyNodeIds[i]);
        const std::shared_ptr<Node> next = building->getNode(keyNodeIds[i + 1]);
        const std::shared_ptr<Node> lastKept = building->getNode(keyNodeIds[walk.lastKept()]);
        const bool hasSecond = i + 2 < n;
        const std::shared_ptr<Node> second = hasSecond ? building->getNode(keyNodeIds[i + 2]) : nullptr;
        if (current == nullptr || next == nullptr || lastKept == nullptr ||
            (hasSecond && second == nullptr)) {
            ++i;
            continue;
        }
        if (!onSameFloor(*current, *lastKept)) {
            walk.keepFloorChange(i);
            ++i;
            continue;
        }
        if (hasSecond && onSameFloor(*current, *next) && onSameFloor(*current, *second) &&
            MathCalc::distance(*current, *next) < mergeDistance) {
            // The pair (current, next) is consumed: at most one of the two stays.
            const float h1 = MathCalc::headingChange(*lastKept, *current, *next, true);
            const float h2 = MathCalc::headingChange(*current, *next, *second, true);
            if (std::fabs(h1 + h2) >= threshold) {
                const bool sameWay = (h1 > 0.0f && h2 > 0.0f) || (h1 < 0.0f && h2 < 0.0f);
                walk.keep(!sameWay && std::fabs(h1) < std::fabs(h2) ? i + 1 : i);
            }
            i += 2;
            continue;
        }
        walk.keep(i);
        ++i;
    }
    return walk.finish();
}

std::vector<int32_t> RoutingDirections::filterKeyNodesByLineOfSight(const std::vector<int32_t>& keyNodeIds,
                                                                    int32_t buildingId) const {
    const std::shared_ptr<BuildingDataUI> building = buildingData(routingDataProvider_, buildingId);
    if (keyNodeIds.empty() || building == nullptr) {
        debugLog.e("%s pass in nodeIds that do not have any items.", kLogTag);
        return {};
    }

    KeyNodeWalk walk(keyNodeIds);
    for (size_t i = 2; i < keyNodeIds.size(); ++i) {
        const std::shared_ptr<Node> current = building->getNode(keyNodeIds[i]);
        const std::shared_ptr<Node> previous = building->getNode(keyNodeIds[i - 1]);
        const std::shared_ptr<Node> lastKept = building->getNode(keyNodeIds[walk.lastKept()]);
        if (current == nullptr || previous == nullptr || lastKept == nullptr) continue;
        if (!onSameFloor(*current, *lastKept)) {
            walk.keepFloorChange(i);
        } else if (!building->hasLineOfSight(keyNodeIds[walk.lastKept()], keyNodeIds[i], false, false) &&
                   i - 1 != walk.lastKept()) {
            // Key node i - 1 is the last one that the last kept node still sees.
            walk.keep(i - 1);
        }
    }
    return walk.finish();
}

std::vector<int32_t> RoutingDirections::findKeyNodeIdsProperty(const std::vector<int32_t>& nodeIds,
                                                               int32_t propertyId,
                                                               float angleThresholdDeg) const {
    return findKeyNodesByAngleProperty(nodeIds, propertyId, angleThresholdDeg);
}

std::vector<int32_t> RoutingDirections::findKeyNodesByAngleProperty(const std::vector<int32_t>& nodeIds,
                                                                    int32_t propertyId,
                                                                    float angleThresholdDeg) const {
    const std::shared_ptr<PropertyData> property = propertyData(routingDataProvider_, propertyId);
    if (nodeIds.empty() || property == nullptr) {
        debugLog.e("%s fileterNodesByAngle, routing failed. do not have any nodes to filter.", kLogTag);
        return nodeIds;
    }

    // Without property information there is no reach distance, and no turn is skipped.
    const std::shared_ptr<PropertyInfo> info = property->getPropertyInfo();
    const float reachDistance =
        info != nullptr ? info->getReachDestinationThMeters() * info->getRealToMap() : 0.0f;
    const size_t n = nodeIds.size();
    // A turn right after the start or right before the end gives no instruction of its own; the start
    // and the end node are the previous and the next node there.
    return keyNodesByAngle(
        nodeIds, angleThresholdDeg, [&](int32_t id) { return property->getNode(id); },
        [&](size_t i, const Node& current, const Node& previous, const Node& next) {
            return (i == 1 && MathCalc::distance(current, previous) < reachDistance) ||
                   (i + 2 == n && MathCalc::distance(current, next) < reachDistance);
        });
}

// ---- Landmarks.

int32_t RoutingDirections::getClosestStoreEntityId(const Node& node, bool preferLarge,
                                                   int32_t buildingId) const {
    const std::shared_ptr<BuildingDataUI> building = buildingData(routingDataProvider_, buildingId);
    if (building == nullptr || building->getBuildingParams() == nullptr) return -1;
    const std::shared_ptr<PropertyData> property =
        propertyData(routingDataProvider_, building->getPropertyId());
    const std::shared_ptr<PropertyInfo> info = property != nullptr ? property->getPropertyInfo() : nullptr;
    if (info == nullptr) return -1;

    const RoutingParams& params = building->getBuildingParams()->getRoutingParams();
    const float scale = info->getRealToMap();
    const float distanceLimit = params.getInstructionSearchableEntityMinDistanceThMeters() * scale;
    const float areaFloor = params.getInstructionSearchableEntityMinSizeThMetersSq() * scale * scale;

    int32_t nearestId = -1;
    float nearestDistance = Constants::MAX_FLOAT;
    int32_t nearestLargeId = -1;
    float nearestLargeDistance = Constants::MAX_FLOAT;
    for (const int32_t polygonId : building->getLocalPolygonIds(node, kClosestStoreRadius)) {
        const std::shared_ptr<MapPolygon> polygon = building->getPolygon(polygonId);
        if (polygon == nullptr) continue;
        const std::shared_ptr<Entity> entity = building->getEntity(polygon->getEntityId());
        if (entity == nullptr || entity->hasParent()) continue;
        const float area = MathCalc::polygonArea(polygon->getBoundary());
        const float distance = MathCalc::distFromPointToPolygon(node, polygon->getBoundary());
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearestId = entity->getEntityId();
        }
        if (distance < distanceLimit && area >= areaFloor && distance < nearestLargeDistance) {
            nearestLargeDistance = distance;
            nearestLargeId = entity->getEntityId();
        }
    }
    return preferLarge && nearestLargeId != -1 ? nearestLargeId : nearestId;
}

std::vector<int32_t> RoutingDirections::getInstructionLandmarkEntityIds(
    const std::shared_ptr<Node>& previous, const std::shared_ptr<Node>& node) const {
    if (node == nullptr) return {};
    const std::shared_ptr<BuildingDataUI> building =
        buildingData(routingDataProvider_, node->getBuildingId());
    if (building == nullptr) return {};

    // Visibility is judged from where the user comes from, when that is on the node's floor.
    const Node& viewpoint = previous != nullptr && onSameFloor(*previous, *node) ? *previous : *node;
    std::unordered_set<int32_t> seen;
    for (float radius = kLandmarkRadiusStep; radius <= kLandmarkMaxRadius; radius += kLandmarkRadiusStep) {
        std::vector<LandmarkCandidate> candidates;
        float largestArea = 0.0f;
        for (const int32_t polygonId : building->getLocalPolygonIds(*node, radius)) {
            const std::shared_ptr<MapPolygon> polygon = building->getPolygon(node->getFloorId(), polygonId);
            if (polygon == nullptr) continue;
            const std::shared_ptr<Entity> entity = building->getEntity(polygon->getEntityId());
            if (entity == nullptr || entity->hasParent() || !seen.insert(entity->getEntityId()).second)
                continue;
            if (entity->isRoutable() && polygon->isPointInPolygon(*node)) return {entity->getEntityId()};
            candidates.emplace_back(entity->getEntityId(), polygon->getArea());
            largestArea = std::max(largestArea, polygon->getArea());
        }
        if (candidates.empty() || !(largestArea > 0.0f)) continue;

        // The line-of-sight tests are the costly part: one item per candidate on the shared pool, each
        // writing only its own flag.
        std::vector<char> visible(candidates.size(), 0);
        WorkerPool::run(
            candidates.size(), RoutingCommon::getNumThreads(static_cast<unsigned>(candidates.size())),
            [&](size_t i) {
                const std::shared_ptr<Entity> entity = building->getEntity(candidates[i].first);
                if (entity == nullptr) return;
                visible[i] =
                    building->hasLineOfSightFromPolygon(entity->getPolygonId(), viewpoint, false, false) ? 1
                                                                                                         : 0;
            });
        if (std::find(visible.begin(), visible.end(), 1) == visible.end()) continue;

        size_t kept = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (visible[i] != 0) candidates[kept++] = candidates[i];
        }
        candidates.resize(kept);
        return rankLandmarks(
            candidates, largestArea, *node, [&](int32_t entityId) -> std::shared_ptr<MapPolygon> {
                const std::shared_ptr<Entity> entity = building->getEntity(entityId);
                return entity != nullptr ? building->getPolygon(entity->getFloorId(), entity->getPolygonId())
                                         : nullptr;
            });
    }
    return {};
}

std::vector<int32_t> RoutingDirections::getPropertyInstructionLandmarkEntityIds(
    const std::shared_ptr<Node>& /*previous*/, const std::shared_ptr<Node>& node) const {
    if (node == nullptr) return {};
    const std::shared_ptr<PropertyData> property = propertyData(routingDataProvider_, node->getPropertyId());
    if (property == nullptr || property->getPropertyEntities() == nullptr) return {};

    const HashSet<int32_t> polygonIds = property->getLocalPolygonIds(*node, kPropertyLandmarkRadius);
    std::vector<LandmarkCandidate> candidates;
    float largestArea = 0.0f;
    for (const auto& [entityId, entity] : property->getPropertyEntities()->getEntityMap()) {
        if (entity == nullptr || entity->hasParent() || !polygonIds.containsKey(entity->getPolygonId()))
            continue;
        const std::shared_ptr<MapPolygon> polygon = property->getPolygon(entity->getPolygonId());
        const float area = polygon != nullptr ? MathCalc::polygonArea(polygon->getBoundary()) : 0.0f;
        candidates.emplace_back(entityId, area);
        largestArea = std::max(largestArea, area);
    }
    if (candidates.empty() || !(largestArea > 0.0f)) return {};

    // Ids whose entity the property does not hold are ranked and then left out.
    std::vector<int32_t> ranked =
        rankLandmarks(candidates, largestArea, *node, [&](int32_t entityId) -> std::shared_ptr<MapPolygon> {
            const std::shared_ptr<Entity> entity = property->getEntity(entityId);
            return entity != nullptr ? property->getPolygon(entity->getPolygonId()) : nullptr;
        });
    std::erase_if(ranked, [&](int32_t entityId) { return property->getEntity(entityId) == nullptr; });
    return ranked;
}

// ---- Instruction set-up.

float RoutingDirections::getMergeNearbyInstructionsDistanceTh_Map(const RouteSegment& segment) const {
    const std::shared_ptr<PropertyData> property =
        propertyData(routingDataProvider_, segment.getPropertyId());
    const std::shared_ptr<PropertyInfo> info = property != nullptr ? property->getPropertyInfo() : nullptr;
    if (info == nullptr) return 0.0f;
    const float scale = info->getRealToMap();
    switch (segment.getSegmentType()) {
        case RouteSegmentType::PROPERTY_SEGMENT:
            return kPropertyMergeDistanceMeters * scale;
        case RouteSegmentType::BUILDING_SEGMENT: {
            const std::shared_ptr<BuildingDataUI> building =
                buildingData(routingDataProvider_, segment.getBuildingId());
            if (building == nullptr || building->getBuildingParams() == nullptr) return 0.0f;
            return building->getBuildingParams()->getRoutingParams().getMergeNearbyInstructionsDistTh() *
                   scale;
        }
        default:
            return 0.0f;
    }
}

void RoutingDirections::setupInstructions(std::vector<RouteSegment>& segments) const {
    initializeInstructions(segments);
    optimizeInstructions(segments);
    populateFillerInstructions(segments);
}

void RoutingDirections::initializeInstructions(std::vector<RouteSegment>& /*segments*/) const {}

void RoutingDirections::optimizeInstructions(std::vector<RouteSegment>& /*segments*/) const {}

void RoutingDirections::populateFillerInstructions(std::vector<RouteSegment>& /*segments*/) const {}

}  // namespace VelnoraCpp
