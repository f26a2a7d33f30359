// The plane-geometry members of MathCalc: distances, headings and turns between map points, point and
// segment tests against polygons and segments, and distinct segments of a path. They are built into the
// geometry library, which links the utilities library where the rest of MathCalc is. The members that
// need higher areas are defined there: projPointOntoLineSegments with the core's positions
// (engine/core/models/MathCalcPositionPath.cpp) and distanceWithFloorPenalty with the map data
// (engine/map-data/modules/MathCalcFloorPenalty.cpp).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

namespace {

// Below this magnitude (the single-precision 1e-6, widened) a coordinate difference counts as zero in
// heading.
constexpr double kHeadingEpsilon = 1e-6f;

// Differences are taken in double, so nearby points with large coordinates keep their small
// offset; fma rounds dx * dx only once, together with the sum.
double squaredPlaneDistance(const IPoint& a, const IPoint& b) {
    const double dx = b.getX() - a.getX();
    const double dy = b.getY() - a.getY();
    return std::fma(dx, dx, dy * dy);
}

}  // namespace

float MathCalc::distance(const IPoint& a, const IPoint& b) {
    return narrowToFloat(std::sqrt(squaredPlaneDistance(a, b)));
}

float MathCalc::distanceSquared(const IPoint& a, const IPoint& b) {
    return narrowToFloat(squaredPlaneDistance(a, b));
}

bool MathCalc::areClose(const IPoint& a, const IPoint& b, float tolerance) {
    return distance(a, b) < tolerance;
}

float MathCalc::heading(const IPoint& a, const IPoint& b) {
    double dy = b.getY() - a.getY();
    double dx = b.getX() - a.getX();
    const bool smallY = std::fabs(dy) < kHeadingEpsilon;
    const bool smallX = std::fabs(dx) < kHeadingEpsilon;
    if (smallY && smallX) return 0.0f;
    // The small component becomes a positive epsilon whatever its sign. Straight down the y axis
    // therefore gives just under +pi, and a tiny negative dx can't flip it to -pi.
    if (smallY) dy = kHeadingEpsilon;
    if (smallX) dx = kHeadingEpsilon;
    return static_cast<float>(std::atan2(dx, dy));
}

// The turn made at b. If b coincides with a or c, the heading of that leg is 0.
float MathCalc::headingChange(const IPoint& a, const IPoint& b, const IPoint& c, bool isSigned) {
    return headingChange(heading(a, b), heading(b, c), isSigned);
}

float MathCalc::headingChange(float h1, float h2, bool isSigned) {
    return isSigned ? AngleCalc::angleDiffSigned(h1, h2) : AngleCalc::angleDiff(h1, h2);
}

// Casts a ray from the point towards smaller x and flips the result at each edge it crosses. In
// the closed square from (0, 0) to (4, 4), the point (2, 2) crosses just the edge x = 0 and is
// inside.
bool MathCalc::pointInPolygon(const IPoint& point, const std::vector<Mercator>& polygon) {
    if (polygon.size() < 2) return false;
    const double px = point.getX();
    const double py = point.getY();
    // The last point is taken as a repeat of the first. The size check above keeps this
    // subtraction from wrapping on an empty polygon.
    const size_t corners = polygon.size() - 1;
    bool inside = false;
    for (size_t i = 0, j = corners - 1; i < corners; j = i++) {
        const double xi = polygon[i].getX();
        const double yi = polygon[i].getY();
        const double xj = polygon[j].getX();
        const double yj = polygon[j].getY();
        // One end must lie strictly below and the other level or above, so a corner level with the
        // point isn't counted twice, horizontal edges drop out and yj - yi can't be 0.
        if ((yi < py && yj >= py) || (yj < py && yi >= py)) {
            const double crossingX = xi + (py - yi) / (yj - yi) * (xj - xi);
            if (crossingX < px) inside = !inside;
        }
    }
    return inside;
}

// Shoelace formula. No closing edge is added, so the ring must repeat its first point: (0, 0), (2,
// 0), (2, 2), (0, 2), (0, 0) sums to 8 and gives 4. Winding only changes the sign, which fabs
// removes.
float MathCalc::polygonArea(const std::vector<Mercator>& polygon) {
    float sum = 0.0f;
    for (size_t i = 1; i < polygon.size(); ++i) {
        sum = narrowToFloat(
            sum + (polygon[i - 1].getX() * polygon[i].getY() - polygon[i - 1].getY() * polygon[i].getX()));
    }
    return std::fabs(0.5f * sum);
}

// Needs a closed ring too. With y pointing up, (0, 0), (0, 2), (2, 2), (2, 0), (0, 0) sums to 8
// and is clockwise; a zero sum gives false.
bool MathCalc::isPolygonClockwise(const std::vector<Mercator>& polygon) {
    if (polygon.empty()) return false;
    const double x0 = polygon.front().getX();
    const double y0 = polygon.front().getY();
    double sum = 0.0;
    for (size_t i = 1; i < polygon.size(); ++i) {
        // Offsets from the first point keep the products small when the map coordinates are large,
        // so less precision is lost in the sum.
        const double xa = polygon[i - 1].getX() - x0;
        const double ya = polygon[i - 1].getY() - y0;
        const double xb = polygon[i].getX() - x0;
        const double yb = polygon[i].getY() - y0;
        sum += (xb - xa) * (yb + ya);
    }
    return sum > 0.0;
}

// 0 for collinear points, 1 for a clockwise turn and 2 for a counter-clockwise one: (0, 0), (1,
// 0), (1, 1) has the value -1 and gives 2.
int32_t MathCalc::orientation(const IPoint& p, const IPoint& q, const IPoint& r) {
    const double value =
        (q.getY() - p.getY()) * (r.getX() - q.getX()) - (q.getX() - p.getX()) * (r.getY() - q.getY());
    if (value == 0.0) return 0;
    return value > 0.0 ? 1 : 2;
}

// Tests only the bounding box, so q must already be known to be collinear with p and r.
bool MathCalc::onSegment(const IPoint& p, const IPoint& q, const IPoint& r) {
    return std::min(p.getX(), r.getX()) <= q.getX() && q.getX() <= std::max(p.getX(), r.getX()) &&
           std::min(p.getY(), r.getY()) <= q.getY() && q.getY() <= std::max(p.getY(), r.getY());
}

bool MathCalc::doIntersect(const IPoint& p1, const IPoint& q1, const IPoint& p2, const IPoint& q2) {
    const int32_t o1 = orientation(p1, q1, p2);
    const int32_t o2 = orientation(p1, q1, q2);
    const int32_t o3 = orientation(p2, q2, p1);
    const int32_t o4 = orientation(p2, q2, q1);
    // Each segment separates the other's ends. The checks below handle collinear ends: (0, 0)-(2,
    // 0) and (1, 0)-(3, 0) have four zeros and meet because x = 1 lies within 0 to 2.
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && onSegment(p1, p2, q1)) return true;
    if (o2 == 0 && onSegment(p1, q2, q1)) return true;
    if (o3 == 0 && onSegment(p2, p1, q2)) return true;
    return o4 == 0 && onSegment(p2, q1, q2);
}

// 1 to the left of the direction from a to b, -1 to the right, 0 on the line. The tolerance bounds
// the cross product, which is the distance from the line times the length of ab, not the distance
// itself.
int32_t MathCalc::pointRelatively2Line(const IPoint& p, const IPoint& a, const IPoint& b) {
    const double cross =
        (b.getX() - a.getX()) * (p.getY() - a.getY()) - (b.getY() - a.getY()) * (p.getX() - a.getX());
    if (areClose(cross, 0.0, PlaneSegment::kTolerance)) return 0;
    if (cross > 0.0) return 1;
    return cross < 0.0 ? -1 : 0;
}

bool MathCalc::isPointOnLineSegment(const IPoint& p, const IPoint& a, const IPoint& b, float tolerance) {
    // Near either end the point counts as on the segment whatever `tolerance` is.
    if (areClose(p, a, 0.1f) || areClose(p, b, 0.1f)) return true;
    const double minY = std::min(a.getY(), b.getY());
    const double maxY = std::max(a.getY(), b.getY());
    const double slope = (b.getY() - a.getY()) / (b.getX() - a.getX());
    // A vertical segment divides by zero and gives an infinite slope, which lands here and is
    // judged by x distance.
    if (std::fabs(slope) > 1e10) {
        return std::fabs(p.getX() - a.getX()) < tolerance && minY <= p.getY() && p.getY() <= maxY;
    }
    const double minX = std::min(a.getX(), b.getX());
    const double maxX = std::max(a.getX(), b.getX());
    return pointRelatively2Line(p, a, b) == 0 && minY <= p.getY() && p.getY() <= maxY && minX <= p.getX() &&
           p.getX() <= maxX;
}

float MathCalc::distFromPointToLineSegment(const IPoint& p, const IPoint& a, const IPoint& b) {
    return PlaneSegment(a.getX(), a.getY(), b.getX(), b.getY()).distanceToSegment(p.getX(), p.getY());
}

// Measures to the outline, so a point inside gets its distance to the nearest edge rather than 0.
// Fewer than two points leave MAX_FLOAT.
float MathCalc::distFromPointToPolygon(const IPoint& p, const std::vector<Mercator>& polygon) {
    float best = Constants::MAX_FLOAT;
    for (size_t i = 1; i < polygon.size(); ++i) {
        const float d = distFromPointToLineSegment(p, polygon[i - 1], polygon[i]);
        if (d < best) best = d;
    }
    return best;
}

// Compares coordinates exactly and in both directions, also with segments added in this call: the
// path A, B, A adds one segment.
void MathCalc::addDistinctLineSegmentsToList(std::vector<LineSegment>& segments,
                                             const std::vector<Mercator>& path) {
    const auto same = [](const IPoint& u, const IPoint& v) {
        return u.getX() == v.getX() && u.getY() == v.getY();
    };
    for (size_t i = 1; i < path.size(); ++i) {
        const Mercator& p = path[i - 1];
        const Mercator& q = path[i];
        bool found = false;
        for (const LineSegment& segment : segments) {
            if ((same(segment.getA(), p) && same(segment.getB(), q)) ||
                (same(segment.getA(), q) && same(segment.getB(), p))) {
                found = true;
                break;
            }
        }
        if (!found) segments.emplace_back(p, q);
    }
}

}  // namespace VelnoraCpp
