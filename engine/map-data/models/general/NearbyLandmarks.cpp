#include "engine/map-data/models/general/NearbyLandmarks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// Most a small landmark's distance is weighted up against the largest one's.
constexpr float kMaxLandmarkWeight = 3.0f;

// One candidate of a node's search: the entity, the id its entity gives its polygon, the polygon and,
// while the search runs, first the polygon's area, then the weighted distance.
struct Candidate {
    int32_t entityId;
    int32_t polygonId;
    std::shared_ptr<MapPolygon> polygon;
    float value;
};

// Whether `a` orders before `b` by value, smallest first; values that are not numbers (from broken map
// coordinates) order last, so that the sort always has a strict weak order.
bool valueBefore(const std::pair<int32_t, float>& a, const std::pair<int32_t, float>& b) {
    if (std::isnan(a.second)) return false;
    return std::isnan(b.second) || a.second < b.second;
}

}  // namespace

std::vector<std::pair<int32_t, float>> NearbyLandmarks::distanceSizes(int32_t nodeId,
                                                                      int32_t entityId) const {
    const std::shared_ptr<Node> at = node(nodeId);
    const std::shared_ptr<Entity> subject = entity(entityId);
    const HashMap<int32_t, Entity>* all = entities();
    if (at == nullptr || subject == nullptr || all == nullptr) return {};

    const HashSet<int32_t> local = localPolygonIds(*at, rule_.bufferMetres);
    std::vector<Candidate> candidates;
    float largest = 0.0f;
    for (const auto& [candidateId, candidate] : *all) {
        if (candidate == nullptr || candidateId == entityId || candidate->hasParent() ||
            candidate->getChildrenEntityIds().containsKey(entityId) ||
            !local.containsKey(candidate->getPolygonId())) {
            continue;
        }
        std::shared_ptr<MapPolygon> area = polygon(candidate->getPolygonId());
        if (area == nullptr) continue;
        if (subject->isPointOfInterestType() && (!rule_.placedInRoutableOnly || candidate->isRoutable()) &&
            area->isPointInPolygon(*at)) {
            return {{candidateId, 0.0f}};
        }
        const float size = area->getArea();
        largest = std::max(largest, size);
        candidates.push_back({candidateId, candidate->getPolygonId(), std::move(area), size});
    }

    std::vector<std::pair<int32_t, float>> result;
    result.reserve(candidates.size());
    if (!(largest > 0.0f)) {
        // Nothing to weigh against: the areas as they are.
        for (const Candidate& c : candidates) result.emplace_back(c.entityId, c.value);
        return result;
    }
    for (Candidate& c : candidates) {
        // A polygon without a positive area takes the largest weight rather than an infinite or negative one.
        const float weight =
            c.value > 0.0f ? std::min(kMaxLandmarkWeight, largest / c.value) : kMaxLandmarkWeight;
        c.value = MathCalc::distFromPointToPolygon(*at, c.polygon->getBoundary()) * weight;
    }
    // Those not seen from the node drop out: swap with the last one and test the same place again.
    for (std::size_t i = 0; i < candidates.size();) {
        if (seesPolygon(candidates[i].polygonId, *at)) {
            ++i;
        } else {
            std::swap(candidates[i], candidates.back());
            candidates.pop_back();
        }
    }
    for (const Candidate& c : candidates) result.emplace_back(c.entityId, c.value);
    return result;
}

std::vector<int32_t> NearbyLandmarks::landmarkIds(int32_t entityId) const {
    std::vector<int32_t> result;
    const std::shared_ptr<Entity> subject = entity(entityId);
    if (subject == nullptr) return result;
    if (entity(subject->getParentEntityId()) != nullptr) result.push_back(subject->getParentEntityId());

    std::vector<std::pair<int32_t, float>> pairs;
    for (const int32_t nodeId : subject->getNodeIds()) {
        for (const std::pair<int32_t, float>& pair : distanceSizes(nodeId, entityId)) {
            if (entity(pair.first) != nullptr) pairs.push_back(pair);
        }
    }
    std::sort(pairs.begin(), pairs.end(), valueBefore);
    HashSet<int32_t> appended;
    for (const auto& [landmarkId, value] : pairs) {
        if (appended.containsKey(landmarkId)) continue;
        appended.insert(landmarkId);
        result.push_back(landmarkId);
    }
    return result;
}

}  // namespace VelnoraCpp
