#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

// Edge-by-edge questions on a chain of points (a polyline, or a polygon's closed ring), shared by
// `Polyline` and `Polygon`. The chain's edges run from each point to the next; no closing edge is added.
namespace PointChain {

using Points = std::vector<std::shared_ptr<const IPoint>>;

// The edge that ends at point `i` (1 ≤ i < size).
inline PlaneSegment edge(const Points& points, size_t i) {
    const IPoint& from = *points[i - 1];
    const IPoint& to = *points[i];
    return PlaneSegment(from.getX(), from.getY(), to.getX(), to.getY());
}

// The least distance from (px, py) to an edge; `Constants::MAX_FLOAT` for a chain without edges.
inline float distanceTo(const Points& points, double px, double py) {
    float best = Constants::MAX_FLOAT;
    for (size_t i = 1; i < points.size(); ++i) {
        const float distance = edge(points, i).distanceToSegment(px, py);
        if (distance < best) best = distance;
    }
    return best;
}

// The point of the chain nearest to (px, py): the first edge's projection wins ties; empty for a chain
// without edges.
inline std::optional<PlaneSegment::Coords> nearestPoint(const Points& points, double px, double py) {
    std::optional<PlaneSegment::Coords> nearest;
    float best = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const PlaneSegment::Coords q = edge(points, i).projectOntoSegment(px, py);
        const float distance = PlaneSegment::distance(px, py, q.x, q.y);
        if (!nearest || distance < best) {
            best = distance;
            nearest = q;
        }
    }
    return nearest;
}

// Whether the infinite line through `line` crosses an edge.
inline bool lineCrosses(const Points& points, const PlaneSegment& line) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (line.lineCrossingWithSegment(edge(points, i))) return true;
    }
    return false;
}

}  // namespace PointChain

}  // namespace VelnoraCpp
