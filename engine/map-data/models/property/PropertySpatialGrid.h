#pragma once

#include <memory>

namespace VelnoraCpp {

class IMercator;
class IPoint;
class PropertyNodes;
class PropertyPolygons;
class SpatialGrid;

// The property's spatial grid: a SpatialGrid over its outdoor nodes and polygons for fast local look-ups.
// Filled by the property data while it is built and only read afterwards; any thread may read it.
class PropertySpatialGrid {
  public:
    // An empty grid anchored at `origin` with square cells of `cellSize` map metres.
    PropertySpatialGrid(const IMercator& origin, float cellSize);

    // Enters every node of the node map.
    void insert(const PropertyNodes& nodes);
    // Enters every polygon of the polygon map; the property boundary is not entered.
    void insert(const PropertyPolygons& polygons);
    // Whether the cell that holds the point holds something; false without a grid.
    bool isPointInsideGrid(const IPoint& point) const;
    // The grid itself.
    std::shared_ptr<SpatialGrid> getSpatialGrid() const { return spatialGrid_; }

  private:
    std::shared_ptr<SpatialGrid> spatialGrid_;
};

}  // namespace VelnoraCpp
