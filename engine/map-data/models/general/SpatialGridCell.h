#pragma once

#include <cstdint>

#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class SpatialGrid;

// What one cell of a spatial grid records: the ids of the clusters, routing nodes, polygons and building
// entrances that touch the cell, each id once per set. A cell handed out by the grid's queries is a fresh
// object the caller owns; changing it never touches the grid. No lock: a cell inside a grid is written
// only while its owner fills the grid.
class SpatialGridCell {
  public:
    // A cell with four empty sets.
    SpatialGridCell() = default;
    SpatialGridCell(const SpatialGridCell&) = default;
    SpatialGridCell& operator=(const SpatialGridCell&) = default;
    virtual ~SpatialGridCell() = default;

    // Copies of the four id sets.
    HashSet<int32_t> getClusterIds() const { return clusterIds_; }
    HashSet<int32_t> getNodeIds() const { return nodeIds_; }
    HashSet<int32_t> getPolygonIds() const { return polygonIds_; }
    HashSet<int32_t> getEntranceIds() const { return entranceIds_; }
    // The cluster id set itself, for look-ups that only read it while they hold the cell.
    const HashSet<int32_t>& getClusterIdSet() const { return clusterIds_; }
    // The polygon id set itself, likewise.
    const HashSet<int32_t>& getPolygonIdSet() const { return polygonIds_; }

    // Adds each of the other cell's four sets into the matching set of this cell.
    void unionWith(const SpatialGridCell& other);

  private:
    // The grid fills its cells through the sets directly.
    friend class SpatialGrid;

    HashSet<int32_t> clusterIds_;
    HashSet<int32_t> nodeIds_;
    HashSet<int32_t> polygonIds_;
    HashSet<int32_t> entranceIds_;
};

}  // namespace VelnoraCpp
