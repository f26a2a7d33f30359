/*
 * Keeps a closed ring of shared points and derives measures and tests by walking the list, an edge
 * running from entry i - 1 to entry i. The closing edge exists only because the first point stands
 * again at the end, so both constructors finish with validatePolygon. Inside and boundary tests
 * rest on pointRelativeToPolygon, nearest-edge queries on PointChain. No result is cached, so a
 * change to the list shows in the next call.
 */
#include "engine/geometry/models/core-models/Polygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/geometry/models/core-models/BoundingBoxBuilder.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/core-models/PointChain.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

Polygon::Polygon(const std::vector<std::shared_ptr<const IPoint>>& points) {
    points_.reserve(points.size() + 1);
    for (const auto& point : points) {
        if (!point) continue;
        // The comparison is with the last kept point, not the last given one, so tiny steps add
        // up: for x = 0, 0.000006 and 0.000012 the second is dropped and the third kept.
        if (!points_.empty() && point->isClose(*points_.back())) continue;
        points_.push_back(point);
    }
    validatePolygon();
}

Polygon::Polygon(const google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>& points,
                 double xOffset, double yOffset) {
    points_.reserve(static_cast<size_t>(points.size()) + 1);
    for (const PositioningProto::LocalPoint& local : points) {
        auto point = std::make_shared<const Point>(static_cast<double>(local.x()) + xOffset,
                                                   static_cast<double>(local.y()) + yOffset);
        if (!points_.empty() && point->isClose(*points_.back())) continue;
        points_.push_back(std::move(point));
    }
    validatePolygon();
}

bool Polygon::validatePolygon() {
    // Closing comes before the shrink, because the appended point could make the list grow again.
    enforceClosed();
    points_.shrink_to_fit();
    return isValid();
}

// Four entries are three corners plus the closing repeat: a triangle is stored as A, B, C, A.
bool Polygon::isValid() const { return points_.size() >= 4 && isClosed(); }

void Polygon::enforceClosed() {
    if (!points_.empty() && !isClosed()) points_.push_back(points_.front());
}

bool Polygon::isClosed() const { return !points_.empty() && points_.front()->isClose(*points_.back()); }

std::vector<Line> Polygon::getLines() const {
    std::vector<Line> lines;
    // On an empty list size() - 1 would wrap to the largest size_t and break the reserve.
    if (points_.size() < 2) return lines;
    lines.reserve(points_.size() - 1);
    for (size_t i = 1; i < points_.size(); ++i) lines.emplace_back(*points_[i - 1], *points_[i]);
    return lines;
}

// Shoelace sum with coordinates taken relative to the first point, which keeps the products small
// at large map coordinates. The rectangle (0,0), (4,0), (4,3), (0,3) sums to -12 - 12 = -24,
// giving 12; fabs removes the sign that the ring's direction leaves.
float Polygon::getArea() const {
    if (points_.empty()) return 0.0f;
    const double x0 = points_.front()->getX();
    const double y0 = points_.front()->getY();
    float sum = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) {
        const IPoint& p = *points_[i - 1];
        const IPoint& q = *points_[i];
        sum = narrowToFloat(sum + ((q.getX() - x0) * (p.getY() - y0) - (q.getY() - y0) * (p.getX() - x0)));
    }
    return std::fabs(0.5f * sum);
}

float Polygon::getPerimeter() const {
    float perimeter = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) perimeter += points_[i - 1]->distance(*points_[i]);
    return perimeter;
}

Mercator Polygon::getMidpoint() const {
    if (points_.empty()) return Mercator();
    if (points_.size() == 1) return Mercator(points_.front()->getX(), points_.front()->getY());
    // The last entry is taken to be the closing repeat and is left out, so the ring must be closed
    // here. A single entry would make the count 0, hence the return above.
    const size_t count = points_.size() - 1;
    double sumX = 0.0;
    double sumY = 0.0;
    for (size_t i = 0; i < count; ++i) {
        sumX += points_[i]->getX();
        sumY += points_[i]->getY();
    }
    return Mercator(sumX / static_cast<double>(count), sumY / static_cast<double>(count));
}

// Each edge's cross product r weights the sum of its two ends. For (0,0), (3,0), (0,3) only the
// middle edge counts, with r = 9: sumX = 27, and 27 / (3 * 9) = 1, likewise for y. Either
// direction works, since the sign cancels in the division.
Mercator Polygon::getCentroid() const {
    if (points_.empty()) return Mercator();
    const double x0 = points_.front()->getX();
    const double y0 = points_.front()->getY();
    double sumX = 0.0;
    double sumY = 0.0;
    double sumR = 0.0;
    for (size_t i = 1; i < points_.size(); ++i) {
        const double ax = points_[i - 1]->getX() - x0;
        const double ay = points_[i - 1]->getY() - y0;
        const double bx = points_[i]->getX() - x0;
        const double by = points_[i]->getY() - y0;
        const double r = ax * by - bx * ay;
        sumX += (ax + bx) * r;
        sumY += (ay + by) * r;
        sumR += r;
    }
    // sumR is twice the signed area; at 0 the divisions below would have no finite result.
    if (sumR == 0.0) return getMidpoint();
    return Mercator(sumX / (3.0 * sumR) + x0, sumY / (3.0 * sumR) + y0);
}

BoundingBox Polygon::getBoundingBox() const { return BoundingBoxBuilder::of(points_); }

// Adds width times summed heights per edge, positive when the ring runs clockwise with y pointing
// up: (0,0), (0,1), (1,1), (1,0) gives 2. A sum of 0 counts as not clockwise.
bool Polygon::isClockwise() const {
    if (points_.empty()) return false;
    const double y0 = points_.front()->getY();
    double sum = 0.0;
    for (size_t i = 1; i < points_.size(); ++i) {
        const IPoint& p = *points_[i - 1];
        const IPoint& q = *points_[i];
        sum += (q.getX() - p.getX()) * ((p.getY() - y0) + (q.getY() - y0));
    }
    return sum > 0.0;
}

void Polygon::enforceClockwise() {
    if (!isClockwise()) std::reverse(points_.begin(), points_.end());
}

// The walks dereference each entry, so the pointer must not be null; call enforceClosed once the
// last point is added.
void Polygon::addPoint(std::shared_ptr<const IPoint> point) { points_.push_back(std::move(point)); }

int32_t Polygon::pointRelativeToPolygon(const IPoint& point) const {
    // One walk reads every vertex once and gathers the bounding box on the way; the box still decides
    // first (a point outside it is outside even within the tolerance of an edge), so the result is the
    // one of testing the box, then each edge in order.
    if (points_.empty()) return kOutside;
    const double px = point.getX();
    const double py = point.getY();
    BoundingBoxBuilder box;
    bool inside = false;
    bool onBoundary = false;
    double xi = points_.front()->getX();
    double yi = points_.front()->getY();
    box.add(xi, yi);
    for (size_t i = 1; i < points_.size(); ++i) {
        const double xj = points_[i]->getX();
        const double yj = points_[i]->getY();
        box.add(xj, yj);
        // After a boundary hit the edge tests stop but the walk goes on, because the box still
        // needs the remaining vertices.
        if (!onBoundary) {
            if (PlaneSegment(xi, yi, xj, yj).containsPoint(px, py)) {
                onBoundary = true;
            } else if ((yi > py) != (yj > py)) {
                // The ends lie on different sides of py, so yj - yi is not 0. Edge (4,0) to (4,3)
                // with py = 1 crosses at x = 4, and a point at px = 2 toggles inside. A vertex
                // exactly at py counts as not above, so a chain rising through it is counted once.
                const double crossingX = (xj - xi) * (py - yi) / (yj - yi) + xi;
                if (px < crossingX) inside = !inside;
            }
        }
        xi = xj;
        yi = yj;
    }
    if (!box.build().containsPoint(px, py)) return kOutside;
    if (onBoundary) return kBoundary;
    return inside ? kInside : kOutside;
}

bool Polygon::isPointInPolygon(const IPoint& point) const { return pointRelativeToPolygon(point) == kInside; }

bool Polygon::isPointOnPolygonBoundary(const IPoint& point) const {
    return pointRelativeToPolygon(point) == kBoundary;
}

bool Polygon::isPointAdjecent(const IPoint& point, float maximum) const {
    // The code is checked first because a point deep inside can be farther from the boundary than
    // maximum.
    const int32_t code = pointRelativeToPolygon(point);
    if (code == kInside || code == kBoundary) return true;
    return distanceToPolygonBoundary(point) < maximum;
}

Mercator Polygon::projectPointOntoPolygonBoundary(const IPoint& point) const {
    if (points_.size() == 1) return Mercator(points_.front()->getX(), points_.front()->getY());
    const auto nearest = PointChain::nearestPoint(points_, point.getX(), point.getY());
    return nearest ? Mercator(nearest->x, nearest->y) : Mercator();
}

float Polygon::distanceToPolygonBoundary(const IPoint& point) const {
    return PointChain::distanceTo(points_, point.getX(), point.getY());
}

float Polygon::distanceToPolygon(const IPoint& point) const {
    // A boundary point is not inside, so its result is the measured distance, which may be tiny
    // instead of exactly 0.
    if (isPointInPolygon(point)) return 0.0f;
    return distanceToPolygonBoundary(point);
}

bool Polygon::isIntersectsLine(const Line& line) const {
    return PointChain::lineCrosses(points_, line.toPlaneSegment());
}

// Only edges are tested, so a segment lying wholly inside the polygon gives false.
bool Polygon::isIntersectsLineSegment(const Line& line) const {
    const PlaneSegment self = line.toPlaneSegment();
    for (size_t i = 1; i < points_.size(); ++i) {
        if (self.segmentCrossing(PointChain::edge(points_, i))) return true;
    }
    return false;
}

}  // namespace VelnoraCpp
