/*
 * Feeds outdoor nodes and polygons one by one into a single SpatialGrid and passes point queries
 * on to it. The grid is held by shared pointer, so copies of this object and callers of
 * getSpatialGrid all see later inserts.
 */
#include "engine/map-data/models/property/PropertySpatialGrid.h"

#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyPolygons.h"

namespace VelnoraCpp {

PropertySpatialGrid::PropertySpatialGrid(const IMercator& origin, float cellSize)
    : spatialGrid_(std::make_shared<SpatialGrid>(origin, cellSize)) {}

void PropertySpatialGrid::insert(const PropertyNodes& nodes) {
    for (const auto& [id, node] : nodes.getNodeMap()) {
        // A null map entry is skipped, because insertNode takes a reference.
        if (node != nullptr) spatialGrid_->insertNode(*node);
    }
}

void PropertySpatialGrid::insert(const PropertyPolygons& polygons) {
    for (const auto& [id, polygon] : polygons.getPolygonMap()) {
        if (polygon != nullptr) spatialGrid_->insertMapPolygon(*polygon);
    }
}

bool PropertySpatialGrid::isPointInsideGrid(const IPoint& point) const {
    return spatialGrid_ != nullptr && spatialGrid_->isPointInsideGrid(point);
}

}  // namespace VelnoraCpp
