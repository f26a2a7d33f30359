/*
 * Derives a starting position ellipse for a map entity from the clusters that the building data
 * finds for it, and turns feasibility values into text. One pass over the clusters collects those
 * that match the entity's geometry and, until the first match, tracks the one nearest to its nodes
 * as a fallback. Matches are fitted into one ellipse, while the fallback is converted on its own.
 * No state is kept between calls; a null result makes the indoor controller ignore the selected
 * entity.
 */
#include "engine/service/controllers/IPositioningController.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/GmmCalc.h"

namespace VelnoraCpp {

namespace {

// The map-data type of an entity of the property, outside every building.
constexpr int32_t kPropertyMapDataType = 1;

// The cluster as a position ellipse: its centroid with its spatial spread.
std::shared_ptr<IPointAccuracy> clusterEllipse(const Cluster& cluster) {
    return std::make_shared<PointAccuracy>(cluster.getCentroid().getX(), cluster.getCentroid().getY(),
                                           cluster.getVarX(), cluster.getVarY(), cluster.getCovXY());
}

// The smallest distance (map metres) from `point` to a node of `entity` held in memory; the largest float
// when the entity has none.
float distanceToNearestNode(const Entity& entity, const IPoint& point) {
    float nearest = FLT_MAX;
    for (const std::shared_ptr<Node>& node : entity.getNodes()) {
        // Null entries are skipped, so a list holding only nulls gives the same result as an empty
        // one.
        if (node != nullptr) nearest = std::min(nearest, point.distance(*node));
    }
    return nearest;
}

}  // namespace

std::string IPositioningController::feasibilityLabel(Feasibility feasibility) {
    switch (feasibility) {
        case FEASIBILITY_FEASIBLE:
            return "FEASIBLE";
        case FEASIBILITY_NOT_FEASIBLE:
            return "NOT_FEASIBLE";
        default:
            return "AMBIGUOUS";
    }
}

std::shared_ptr<IPointAccuracy> IPositioningController::findInitEllipseFromNearbyEntity(
    const Entity& entity) {
    if (entity.getMapDataType() == kPropertyMapDataType) return nullptr;

    const std::shared_ptr<MercatorZone> location = entity.getLocation();
    const std::vector<std::shared_ptr<Cluster>> clusters =
        DataHelper::findClustersByLOSFromEntity(entity, true);
    const int32_t geometry = entity.getGeometryType();
    const std::shared_ptr<MapPolygon> polygon =
        geometry == Entity::kGeometryPolygon ? entity.getPolygon() : nullptr;

    std::vector<std::shared_ptr<Cluster>> inside;
    std::shared_ptr<Cluster> closest;
    float closestDistance = FLT_MAX;
    for (const std::shared_ptr<Cluster>& cluster : clusters) {
        if (cluster == nullptr) continue;
        // A polygon entity must contain the cluster's centroid. A point entity has no area, so the
        // test is reversed: its location must lie within the cluster's boundary. Any other
        // geometry, or a missing polygon or location, matches nothing and leaves only the
        // nearest-node fallback.
        if (geometry == Entity::kGeometryPolygon) {
            if (polygon != nullptr && polygon->isPointInPolygon(cluster->getCentroid())) {
                inside.push_back(cluster);
            }
        } else if (geometry == Entity::kGeometryPoint && location != nullptr) {
            if (MathCalc::pointInPolygon(*location, cluster->getBoundary())) inside.push_back(cluster);
        }
        // The nearest cluster matters only until one lies inside the entity.
        if (!inside.empty()) continue;
        const float distance =
            entity.isRoutable() ? distanceToNearestNode(entity, cluster->getCentroid()) : FLT_MAX;
        // The strict comparison keeps FLT_MAX from ever selecting a cluster, so an entity that is
        // not routable or has no nodes gets no fallback. On a tie the earlier cluster stays:
        // distances 8, 5, 5 select the second.
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = cluster;
        }
    }

    if (inside.empty()) return closest != nullptr ? clusterEllipse(*closest) : nullptr;

    // One equal weight per matching cluster, in the order of the components: three matches give 1,
    // 1, 1, whatever their spreads.
    std::vector<float> weights(inside.size(), 1.0F);
    std::vector<std::shared_ptr<IPointAccuracy>> components;
    components.reserve(inside.size());
    for (const std::shared_ptr<Cluster>& cluster : inside) components.push_back(clusterEllipse(*cluster));
    return GmmCalc::getGaussianFit(weights, components);
}

}  // namespace VelnoraCpp
