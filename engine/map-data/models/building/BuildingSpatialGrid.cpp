/*
 * Sorts the elements of a building into one grid per floor. The constructor fixes the set of
 * floors, and the insert overloads only look grids up, so they never add a floor later. Nodes and
 * entrances name their own floor, while clusters and polygons go by the floor key they are filed
 * under.
 */
#include "engine/map-data/models/building/BuildingSpatialGrid.h"

#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/Cluster.h"

namespace VelnoraCpp {

BuildingSpatialGrid::BuildingSpatialGrid(const std::vector<int32_t>& floorIds, const IMercator& origin,
                                         float cellSize) {
    for (const int32_t floorId : floorIds)
        floorGrids_.set(floorId, std::make_shared<SpatialGrid>(origin, cellSize));
}

void BuildingSpatialGrid::insert(const BuildingNodes& nodes) {
    for (const auto& [nodeId, node] : nodes.getNodeMap()) {
        if (node == nullptr) continue;
        if (const std::shared_ptr<SpatialGrid> grid = floorGrids_.get(node->getFloorId()))
            grid->insertNode(*node);
    }
}

void BuildingSpatialGrid::insert(const BuildingClusters& clusters) {
    for (const auto& [floorId, floor] : clusters.getFloorClustersMap()) {
        // Looked up once per floor, because all clusters under this key go into the same grid.
        const std::shared_ptr<SpatialGrid> grid = floorGrids_.get(floorId);
        if (floor == nullptr || grid == nullptr) continue;
        for (const auto& [clusterId, cluster] : floor->getClusterMap()) {
            if (cluster != nullptr) grid->insertCluster(*cluster);
        }
    }
}

void BuildingSpatialGrid::insert(const BuildingPolygons& polygons, const BuildingEntities& entities,
                                 const BuildingEntrances& entrances) {
    for (const auto& [floorId, floor] : polygons.getFloorPolygonsMap()) {
        const std::shared_ptr<SpatialGrid> grid = floorGrids_.get(floorId);
        if (floor == nullptr || grid == nullptr) continue;
        for (const auto& [polygonId, polygon] : floor->getPolygonMap()) {
            if (polygon == nullptr) continue;
            // What a polygon stands for is known only through its entity, so one whose entity id
            // finds nothing is left out just like a boundary or a pathway.
            const std::shared_ptr<Entity> entity = entities.getEntity(polygon->getEntityId());
            if (entity == nullptr || entity->isBoundaryType() || entity->isPathway()) continue;
            grid->insertMapPolygon(*polygon);
        }
    }
    for (const auto& [entranceId, entrance] : entrances.getEntranceMap()) {
        if (entrance == nullptr) continue;
        const std::shared_ptr<SpatialGrid> grid = floorGrids_.get(entrance->getFloorId());
        if (grid == nullptr) continue;
        // This search also covers the floor's boundary outlines, so it can find a polygon that the
        // loop above left out. When it finds none, the entrance is still inserted, with a null
        // polygon pointer. The local shared pointer keeps the polygon alive during the call.
        const std::shared_ptr<MapPolygon> polygon =
            polygons.getPolygon(entrance->getFloorId(), entrance->getPolygonId());
        grid->insertEntrance(*entrance, polygon.get());
    }
}

}  // namespace VelnoraCpp
