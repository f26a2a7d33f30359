#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingClusters;
class BuildingEntities;
class BuildingEntrances;
class BuildingNodes;
class BuildingPolygons;
class IMercator;

// The spatial grids of one building, one per floor id, all anchored at one origin with one cell size.
// They index the building's routing nodes, its entity polygons (not the floor boundary outlines, not
// boundary-type entities and not pathways), its entrances and, once a positioning part is built, its
// clusters; an element of a floor without a grid is left out silently.
//
// No lock: the owner fills the grids while it builds the building data and keeps queries away while the
// clusters are inserted later; otherwise any number of threads may read them.
class BuildingSpatialGrid {
  public:
    // An empty grid anchored at `origin` with square cells of `cellSize` map metres for every floor id, in
    // order (a repeated id replaces the earlier grid).
    BuildingSpatialGrid(const std::vector<int32_t>& floorIds, const IMercator& origin, float cellSize);

    // The floor's grid, or null.
    std::shared_ptr<SpatialGrid> getFloorSpatialGrid(int32_t floorId) const {
        return floorGrids_.get(floorId);
    }
    // The same read in place (null when absent), for per-point hot paths; valid while this grid lives.
    const std::shared_ptr<SpatialGrid>* findFloorSpatialGrid(int32_t floorId) const {
        return floorGrids_.findEntry(floorId);
    }

    // Enters every node into the grid of its floor.
    void insert(const BuildingNodes& nodes);
    // Enters the clusters of every floor into that floor's grid.
    void insert(const BuildingClusters& clusters);
    // Enters the entity polygons of every floor whose entity exists and is neither a boundary type nor a
    // pathway, then every entrance (over the bounding box of its polygon) into the grid of its floor.
    void insert(const BuildingPolygons& polygons, const BuildingEntities& entities,
                const BuildingEntrances& entrances);

  private:
    HashMap<int32_t, SpatialGrid> floorGrids_;
};

}  // namespace VelnoraCpp
