/*
 * Answers questions about an open chain by walking its segments, and builds new chains without
 * changing this one. densify takes its step counts from densifySteps, and roundCorners smooths the
 * output of densify. Distance, projection and infinite-line queries go through PointChain, which
 * sees segments only, so a lone point counts there as nothing to measure against.
 */
#include "engine/geometry/models/core-models/Polyline.h"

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

Polyline::Polyline(std::vector<std::shared_ptr<const IPoint>> points) : points_(std::move(points)) {
    // A null point names no place; dropping it keeps every walk over the points safe.
    std::erase(points_, nullptr);
}

Polyline::Polyline(const google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>& points,
                   double xOffset, double yOffset) {
    points_.reserve(static_cast<size_t>(points.size()));
    for (const PositioningProto::LocalPoint& local : points) {
        // Unlike the Polygon constructor, this keeps repeated points, so segments of length 0 can
        // occur and the walks must cope with them.
        points_.push_back(std::make_shared<const Point>(static_cast<double>(local.x()) + xOffset,
                                                        static_cast<double>(local.y()) + yOffset));
    }
}

std::vector<Line> Polyline::getLines() const {
    std::vector<Line> lines;
    if (points_.size() < 2) return lines;
    lines.reserve(points_.size() - 1);
    for (size_t i = 1; i < points_.size(); ++i) lines.emplace_back(*points_[i - 1], *points_[i]);
    return lines;
}

float Polyline::getLength() const {
    float length = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) length += points_[i - 1]->distance(*points_[i]);
    return length;
}

BoundingBox Polyline::getBoundingBox() const { return BoundingBoxBuilder::of(points_); }

// Walks the segments until the one that holds the distance. On (0,0), (3,0), (3,4) a distance of 5
// passes the first segment, then t = (5 - 3) / 4 = 0.5 gives (3,2). A distance that is not a
// number fails each comparison and ends at the last point.
Mercator Polyline::interpolatePointAlongPolyline(float distance) const {
    if (points_.empty()) return Mercator();
    const IPoint& first = *points_.front();
    const IPoint& last = *points_.back();
    if (distance <= 0.0f) return Mercator(first.getX(), first.getY());
    // At the chain's own length the result is its last point: the length is a single-precision sum
    // while the walk below adds in double, and the two need not meet exactly at the far end.
    if (distance >= getLength()) return Mercator(last.getX(), last.getY());
    double travelled = 0.0;
    for (size_t i = 1; i < points_.size(); ++i) {
        const IPoint& p = *points_[i - 1];
        const IPoint& q = *points_[i];
        const float length = p.distance(q);
        // The range excludes its start and includes its end, so a joint belongs to the segment
        // that ends there. A segment of length 0 can never match, which keeps the division by
        // length valid.
        if (travelled < distance && distance <= travelled + length) {
            const double t = (distance - travelled) / length;
            return Mercator(p.getX() + t * (q.getX() - p.getX()), p.getY() + t * (q.getY() - p.getY()));
        }
        travelled += length;
    }
    return Mercator(last.getX(), last.getY());
}

int32_t Polyline::densifySteps(float length, float spacing) {
    // 0 also for a spacing of 0 or less, not a number, or a segment of infinite length.
    const float steps = length / spacing;
    // A length of 5 over a spacing of 0 is infinite and passes the first test; without isfinite it
    // would reach the cap and return 100000 steps.
    if (!(steps >= 1.0f) || !std::isfinite(steps)) return 0;
    // The cap is applied before the cast, since converting a float beyond the int32_t range is
    // undefined.
    if (steps >= static_cast<float>(kMaxDensifyStepsPerSegment)) return kMaxDensifyStepsPerSegment;
    // Truncation makes steps at least as long as the spacing, rounding aside: length 10 with
    // spacing 3 gives 3 steps of about 3.33.
    return static_cast<int32_t>(steps);
}

// Each segment adds its start point and then its new points. From (0,0) to (10,0) with spacing 3
// the result is x = 0, 3.33, 6.67 and 10. At an inner joint the final step lands on the joint up
// to rounding and the next segment adds the joint's own point, so both appear.
Polyline Polyline::densify(float spacing) const {
    std::vector<std::shared_ptr<const IPoint>> points;
    if (points_.empty()) return Polyline(std::move(points));
    for (size_t i = 1; i < points_.size(); ++i) {
        const IPoint& p = *points_[i - 1];
        const IPoint& q = *points_[i];
        points.push_back(points_[i - 1]);
        const int32_t steps = densifySteps(p.distance(q), spacing);
        // A segment shorter than the spacing contributes its start point only; leaving here also
        // avoids dividing by 0 below.
        if (steps < 1) continue;
        const double stepX = (q.getX() - p.getX()) / steps;
        const double stepY = (q.getY() - p.getY()) / steps;
        // The last segment's final step would land on the chain's last point up to rounding; that point
        // itself ends the chain instead, so the path keeps its true end and lists it once.
        const int32_t newPoints = (i + 1 == points_.size()) ? steps - 1 : steps;
        double x = p.getX();
        double y = p.getY();
        for (int32_t k = 0; k < newPoints; ++k) {
            x += stepX;
            y += stepY;
            points.push_back(std::make_shared<const Point>(x, y));
        }
    }
    // This also covers a chain of one point, for which the loop does not run.
    points.push_back(points_.back());
    return Polyline(std::move(points));
}

// Every output point starts from the previous output, not from the densified chain, and that lag
// cuts the corner. With window 2, the chain (0,0), (1,0), (2,0), (2,1), (2,2) becomes (0,0),
// (1,0), (1.5,0.5), (1.75,1.25), (2,2).
Polyline Polyline::roundCorners(float spacing, int32_t window) const {
    const Polyline dense = densify(spacing);
    const std::vector<std::shared_ptr<const IPoint>>& d = dense.points_;
    std::vector<std::shared_ptr<const IPoint>> points;
    if (d.empty()) return Polyline(std::move(points));
    const size_t ahead = static_cast<size_t>(std::max<int32_t>(window, 1));
    const size_t lastIndex = d.size() - 1;
    points.reserve(d.size());
    points.push_back(d.front());
    double x = d.front()->getX();
    double y = d.front()->getY();
    for (size_t i = 0; i < lastIndex; ++i) {
        // j stays above i, so span is at least 1. Near the end the span shrinks to 1, and the last
        // output meets the chain's end up to rounding.
        const size_t j = (ahead >= lastIndex - i) ? lastIndex : i + ahead;
        const double span = static_cast<double>(j - i);
        x += (d[j]->getX() - x) / span;
        y += (d[j]->getY() - y) / span;
        points.push_back(std::make_shared<const Point>(x, y));
    }
    return Polyline(std::move(points));
}

bool Polyline::isPointOnPolyline(const IPoint& point) const {
    const double px = point.getX();
    const double py = point.getY();
    for (size_t i = 1; i < points_.size(); ++i) {
        if (PointChain::edge(points_, i).containsPoint(px, py)) return true;
    }
    return false;
}

// A chain of one point has no segment, so the result is the largest float and not the distance to
// that point.
float Polyline::distanceToPoint(const IPoint& point) const {
    return PointChain::distanceTo(points_, point.getX(), point.getY());
}

bool Polyline::isPointAdjacent(const IPoint& point, float maximum) const {
    // The limit itself counts as adjacent here, while Polygon::isPointAdjecent demands a strictly
    // smaller distance.
    return maximum >= distanceToPoint(point);
}

Mercator Polyline::projectPointOntoPolyline(const IPoint& point) const {
    const auto nearest = PointChain::nearestPoint(points_, point.getX(), point.getY());
    // A chain of one point also gives the default map point, where Polygon returns its only point.
    return nearest ? Mercator(nearest->x, nearest->y) : Mercator();
}

bool Polyline::isIntersectsLine(const Line& line) const {
    return PointChain::lineCrosses(points_, line.toPlaneSegment());
}

bool Polyline::isIntersectsLineSegment(const Line& line, bool strict) const {
    const PlaneSegment self = line.toPlaneSegment();
    for (size_t i = 1; i < points_.size(); ++i) {
        if (self.crosses(PointChain::edge(points_, i), strict)) return true;
    }
    return false;
}

}  // namespace VelnoraCpp
