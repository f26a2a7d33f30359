// MathCalc's nearest point of a path to a position. The operation is plane geometry, but it takes the
// core's positions, so it is defined here with them rather than in the geometry library.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// Distance in the plane from (px, py) to the axis-aligned box of the segment from a to b; not a number
// when a coordinate is not.
double distanceToBox(double px, double py, const Mercator& a, const Mercator& b) {
    const double dx = std::max({std::min(a.getX(), b.getX()) - px, px - std::max(a.getX(), b.getX()), 0.0});
    const double dy = std::max({std::min(a.getY(), b.getY()) - py, py - std::max(a.getY(), b.getY()), 0.0});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The nearest path vertex bounds the answer from above, so a segment whose box lies beyond that bound
// (with a margin for the projection's tolerance of 1e-5 m and single-precision rounding) cannot be nearer
// and is skipped without its projection. The segments left are walked in path order with the same
// strict comparison, so the result, ties included, is the one a walk over every segment gives.
std::shared_ptr<Mercator> MathCalc::projPointOntoLineSegments(const IPosition& position,
                                                              const std::vector<Mercator>& path) {
    const IPoint& point = position;
    const double px = point.getX();
    const double py = point.getY();
    if (path.size() < 2) return std::make_shared<Mercator>(px, py);
    double nearestVertexSq = std::numeric_limits<double>::infinity();
    for (const Mercator& vertex : path) {
        const double dx = vertex.getX() - px;
        const double dy = vertex.getY() - py;
        nearestVertexSq = std::min(nearestVertexSq, dx * dx + dy * dy);
    }
    const double bound = std::sqrt(nearestVertexSq);
    const double skipBeyond = bound + bound * 1e-5 + 1e-4;
    float best = Constants::MAX_FLOAT;
    PlaneSegment::Coords nearest{px, py};
    for (size_t i = 1; i < path.size(); ++i) {
        if (distanceToBox(px, py, path[i - 1], path[i]) > skipBeyond) continue;
        const PlaneSegment segment(path[i - 1].getX(), path[i - 1].getY(), path[i].getX(), path[i].getY());
        const PlaneSegment::Coords q = segment.projectOntoSegment(px, py);
        const float d = distance(point, Mercator(q.x, q.y));
        if (d < best) {
            best = d;
            nearest = q;
        }
    }
    return std::make_shared<Mercator>(nearest.x, nearest.y);
}

std::shared_ptr<Mercator> MathCalc::projPointOntoLineSegments(const Position& position,
                                                              const std::vector<Mercator>& path) {
    return projPointOntoLineSegments(static_cast<const IPosition&>(position), path);
}

}  // namespace VelnoraCpp
