/*
 * Turns the geometry of a line into map points by handing nearly all arithmetic to PlaneSegment,
 * which works on plain doubles. Queries build a temporary segment from the two stored points, and
 * optional results become a shared pointer or null. The implicit coefficients computed at
 * construction serve getIntersectionPoint alone. The ring methods share one edge walk and differ
 * in the crossing test and in whether the edge index is kept.
 */
#include "engine/geometry/models/core-models/Line.h"

#include <cmath>
#include <optional>

#include "engine/geometry/models/core-models/Polyline.h"

namespace VelnoraCpp {

namespace {

std::shared_ptr<Mercator> toPointer(const std::optional<PlaneSegment::Coords>& coords) {
    if (!coords) return nullptr;
    return std::make_shared<Mercator>(coords->x, coords->y);
}

Mercator toMercator(const PlaneSegment::Coords& coords) { return Mercator(coords.x, coords.y); }

// Calls visit(edge index, edge) for the edges of a ring, from point i − 1 to point i.
template <typename Visit>
void forEachRingEdge(const std::vector<Mercator>& ring, Visit visit) {
    // Starting at 1 means an empty or one-point ring visits nothing, with no unsigned size() - 1
    // to wrap around. The closing edge is visited only if the ring repeats its first point: A, B,
    // C, A gives edges 0, 1 and 2.
    for (size_t i = 1; i < ring.size(); ++i) {
        const Mercator& from = ring[i - 1];
        const Mercator& to = ring[i];
        visit(static_cast<int32_t>(i - 1), PlaneSegment(from.getX(), from.getY(), to.getX(), to.getY()));
    }
}

}  // namespace

// The initializer of c_ reads a_ and b_, so these must stay declared before it in the class. From
// (1, 2) to (4, 6), a = 4, b = -3 and c = 4 - 6 = -2; the end point gives 16 - 18 = -2 as well.
Line::Line(const IPoint& start, const IPoint& end)
    : start_(std::make_shared<const Mercator>(start.getX(), start.getY())),
      end_(std::make_shared<const Mercator>(end.getX(), end.getY())),
      a_(end.getY() - start.getY()),
      b_(start.getX() - end.getX()),
      c_(a_ * start.getX() + b_ * start.getY()) {}

PlaneSegment Line::toPlaneSegment() const {
    return PlaneSegment(start_->getX(), start_->getY(), end_->getX(), end_->getY());
}

bool Line::operator==(const Line& other) const {
    return (*start_ == *other.start_ && *end_ == *other.end_) ||
           (*start_ == *other.end_ && *end_ == *other.start_);
}

bool Line::isClose(const Line& other) const {
    return (start_->isClose(*other.start_) && end_->isClose(*other.end_)) ||
           (start_->isClose(*other.end_) && end_->isClose(*other.start_));
}

float Line::segmentLength() const { return start_->distance(*end_); }

float Line::azimuth() const { return start_->azimuth(*end_); }

Mercator Line::midpoint() const {
    return Mercator((start_->getX() + end_->getX()) / 2.0, (start_->getY() + end_->getY()) / 2.0);
}

Polyline Line::toPolyline() const { return Polyline({start_, end_}); }

bool Line::isPointOnLine(const IPoint& point) const {
    // On a line of zero length side() gives -1 everywhere, so this is false even for the start
    // point, while isPointOnLineSegment still accepts points close to it.
    return toPlaneSegment().side(point.getX(), point.getY()) == 0;
}

bool Line::isPointOnLineSegment(const IPoint& point) const {
    return toPlaneSegment().containsPoint(point.getX(), point.getY());
}

float Line::lineDistanceToPoint(const IPoint& point) const {
    return toPlaneSegment().lineDistance(point.getX(), point.getY());
}

Mercator Line::projectPointOntoLine(const IPoint& point) const {
    return toMercator(toPlaneSegment().projectOntoLine(point.getX(), point.getY()));
}

Mercator Line::projectPointOntoLineSegmentOrEndPoints(const IPoint& point) const {
    // For the segment (0, 0) to (10, 0) and the point (12, 3), the foot (12, 0) lies outside, so
    // the nearer end (10, 0) is returned.
    return toMercator(toPlaneSegment().projectOntoSegment(point.getX(), point.getY()));
}

// The azimuth runs clockwise from north, so the left normal is (-cos, sin): heading north moves
// the point west, heading east moves it north. A negative dist moves it to the right.
Mercator Line::getPointToLeft(const IPoint& point, float dist) const {
    const float theta = azimuth();
    const float dx = dist * std::cos(theta);
    const float dy = dist * std::sin(theta);
    return Mercator(point.getX() - dx, point.getY() + dy);
}

Mercator Line::getPointToRight(const IPoint& point, float dist) const {
    const float theta = azimuth();
    const float dx = dist * std::cos(theta);
    const float dy = dist * std::sin(theta);
    return Mercator(point.getX() + dx, point.getY() - dy);
}

bool Line::isParallel(const Line& other) const { return toPlaneSegment().isParallel(other.toPlaneSegment()); }

bool Line::isParallel(const Line& other, float toleranceDegrees) const {
    return toPlaneSegment().isParallel(other.toPlaneSegment(), toleranceDegrees);
}

std::shared_ptr<Mercator> Line::getIntersectionPoint(const Line& other) const {
    return toPointer(PlaneSegment::cramer(a_, b_, c_, other.a_, other.b_, other.c_));
}

std::shared_ptr<Mercator> Line::getLineIntersection(const Line& other) const {
    return toPointer(toPlaneSegment().snappedLineCrossing(other.toPlaneSegment()));
}

std::shared_ptr<Mercator> Line::getIntersectionLineWithSegment(const Line& other) const {
    // Not symmetric: (0, 0) to (1, 0) against (5, -1) to (5, 1) gives (5, 0), but with the roles
    // swapped the result is null.
    return toPointer(toPlaneSegment().lineCrossingWithSegment(other.toPlaneSegment()));
}

std::shared_ptr<Mercator> Line::getSegmentIntersection(const Line& other) const {
    return toPointer(toPlaneSegment().segmentCrossing(other.toPlaneSegment()));
}

bool Line::isLineSegmentsIntersect(const Line& other, bool strict) const {
    return toPlaneSegment().crosses(other.toPlaneSegment(), strict);
}

std::vector<Mercator> Line::getIntersectionPointsWithPolygon(const std::vector<Mercator>& ring) const {
    std::vector<Mercator> crossings;
    const PlaneSegment self = toPlaneSegment();
    forEachRingEdge(ring, [&](int32_t, const PlaneSegment& edge) {
        // The strict test drops an edge whose end lies on this segment's line, so a crossing
        // through a ring vertex is reported for neither edge.
        if (const auto crossing = self.segmentCrossing(edge)) crossings.push_back(toMercator(*crossing));
    });
    return crossings;
}

std::vector<std::pair<int32_t, Mercator>> Line::getIntersectionPointsAndSegmentIndicesWithPolygon(
    const std::vector<Mercator>& ring) const {
    std::vector<std::pair<int32_t, Mercator>> crossings;
    const PlaneSegment self = toPlaneSegment();
    forEachRingEdge(ring, [&](int32_t index, const PlaneSegment& edge) {
        if (const auto crossing = self.segmentCrossing(edge))
            crossings.emplace_back(index, toMercator(*crossing));
    });
    return crossings;
}

std::vector<std::pair<int32_t, Mercator>>
Line::getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine(
    const std::vector<Mercator>& ring) const {
    std::vector<std::pair<int32_t, Mercator>> crossings;
    const PlaneSegment self = toPlaneSegment();
    forEachRingEdge(ring, [&](int32_t index, const PlaneSegment& edge) {
        if (const auto crossing = self.lineCrossingWithSegment(edge)) {
            crossings.emplace_back(index, toMercator(*crossing));
        }
    });
    return crossings;
}

std::vector<Mercator> Line::populateUniformPointsOnLineSegment(int32_t count) const {
    const double x1 = start_->getX();
    const double y1 = start_->getY();
    if (count <= 2) return {Mercator(x1, y1), Mercator(end_->getX(), end_->getY())};
    // The early return for small counts keeps this divisor at 2 or more. With count 5 and a length
    // of 8, the step is 2.
    const float step = segmentLength() / static_cast<float>(count - 1);
    const float theta = azimuth();
    const double s = std::sin(static_cast<double>(theta));
    const double c = std::cos(static_cast<double>(theta));
    std::vector<Mercator> points;
    points.reserve(static_cast<size_t>(count));
    float travelled = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        // Sine goes with x and cosine with y because the angle is measured from north.
        points.emplace_back(x1 + travelled * s, y1 + travelled * c);
        travelled += step;
    }
    return points;
}

}  // namespace VelnoraCpp
