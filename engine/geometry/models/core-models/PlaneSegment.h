#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

// The arithmetic of a directed segment from (x1, y1) to (x2, y2) on map coordinates (metres, x east,
// y north), on plain doubles. `Line` is built on it, and polylines, polygons and the plane-geometry
// helpers run their per-edge loops through it, so that walking the edges of a ring makes no point
// objects while every result stays bit-for-bit the one of the point-based operations.
// A value type without state beyond its four coordinates; every operation is pure and thread-safe.
class PlaneSegment {
  public:
    // A pair of map coordinates, the result type of the projections.
    struct Coords {
        double x;
        double y;
    };

    // The engine's closeness tolerance in map metres, held in single precision (9.99999975e-6).
    static constexpr float kTolerance = 1e-5f;

    constexpr PlaneSegment(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }

    // True when the x coordinates and the y coordinates each differ by less than kTolerance.
    static bool areClose(double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) < kTolerance && std::fabs(ay - by) < kTolerance;
    }

    // Plane distance from a to b: each difference rounded to single precision, then summed and rooted in
    // single precision (the engine's point distance).
    static float distance(double ax, double ay, double bx, double by) {
        return std::sqrt(distanceSquared(ax, ay, bx, by));
    }

    // Squared plane distance from a to b, in single precision as `distance` forms it.
    static float distanceSquared(double ax, double ay, double bx, double by) {
        const float dx = narrowToFloat(bx - ax);
        const float dy = narrowToFloat(by - ay);
        return dx * dx + dy * dy;
    }

    // Single-precision length from start to end.
    float length() const { return distance(x1_, y1_, x2_, y2_); }

    // Direction from start to end in single-precision radians in [0, 2π): 0 north, π/2 east.
    float azimuth() const {
        const float heading = std::atan2(narrowToFloat(x2_ - x1_), narrowToFloat(y2_ - y1_));
        return heading < 0.0f ? heading + 6.2831855f : heading;
    }

    // 1 when p lies left of the direction start→end, −1 right of it, 0 within kTolerance metres of the
    // infinite line. A segment of zero length puts every point at −1.
    int32_t side(double px, double py) const {
        const double cross = (x2_ - x1_) * (py - y1_) - (y2_ - y1_) * (px - x1_);
        const float bound = length() * kTolerance;
        if (std::fabs(cross) < bound) return 0;
        return cross > 0.0 ? 1 : -1;
    }

    // True when p lies on the segment: close to an end point, or on the line within the segment's box
    // widened by kTolerance.
    bool containsPoint(double px, double py) const {
        const double tolerance = kTolerance;
        const bool inWidenedBox =
            py - std::min(y1_, y2_) >= -tolerance && std::max(y1_, y2_) - py >= -tolerance &&
            px - std::min(x1_, x2_) >= -tolerance && std::max(x1_, x2_) - px >= -tolerance;
        if (inWidenedBox) {
            return areClose(px, py, x1_, y1_) || areClose(px, py, x2_, y2_) || side(px, py) == 0;
        }
        // Outside the widened box the result is closeness to an end point alone. Closeness implies the
        // box (the same differences are compared), except that a start coordinate that is not a number
        // hides the box from the end point; only then is the test needed. This keeps the common miss
        // cheap.
        return std::isnan(x1_ + y1_) && areClose(px, py, x2_, y2_);
    }

    // Foot of the perpendicular from p on the infinite line; p itself when it is on the line. A segment
    // of zero length has no direction, and its start is the result.
    Coords projectOntoLine(double px, double py) const {
        if (side(px, py) == 0) return {px, py};
        const double dx = x2_ - x1_;
        const double dy = y2_ - y1_;
        const double squaredLength = dx * dx + dy * dy;
        if (squaredLength == 0.0) return {x1_, y1_};
        const double t = ((px - x1_) * dx + (py - y1_) * dy) / squaredLength;
        return {x1_ + t * dx, y1_ + t * dy};
    }

    // Nearest point of the segment to p: the foot on the line when it lies on the segment, else the end
    // point nearer to p by single-precision squared distance (a tie gives the end).
    Coords projectOntoSegment(double px, double py) const {
        const Coords foot = projectOntoLine(px, py);
        if (containsPoint(foot.x, foot.y)) return foot;
        const float toStart = distanceSquared(px, py, x1_, y1_);
        const float toEnd = distanceSquared(px, py, x2_, y2_);
        return toStart < toEnd ? Coords{x1_, y1_} : Coords{x2_, y2_};
    }

    // Single-precision distance from p to the foot on the infinite line.
    float distanceToLine(double px, double py) const {
        const Coords foot = projectOntoLine(px, py);
        return distance(px, py, foot.x, foot.y);
    }

    // Single-precision distance from p to the nearest point of the segment.
    float distanceToSegment(double px, double py) const {
        const Coords nearest = projectOntoSegment(px, py);
        return distance(px, py, nearest.x, nearest.y);
    }

    // Distance from p to the infinite line by the implicit equation, divided by the single-precision
    // length. A segment of zero length has no line, and the distance to its start is the result.
    float lineDistance(double px, double py) const {
        const float len = length();
        if (len == 0.0f) return distance(px, py, x1_, y1_);
        const double numerator = (y2_ - y1_) * px - (x2_ - x1_) * py + x2_ * y1_ - y2_ * x1_;
        return narrowToFloat(std::fabs(numerator)) / len;
    }

    // Cosine of the angle between the two directions, from the dot product and the lengths in double.
    // Not a number when either segment has zero length.
    double directionCosine(const PlaneSegment& other) const {
        const double dx1 = x2_ - x1_;
        const double dy1 = y2_ - y1_;
        const double dx2 = other.x2_ - other.x1_;
        const double dy2 = other.y2_ - other.y1_;
        const double lengths = std::sqrt(dx1 * dx1 + dy1 * dy1) * std::sqrt(dx2 * dx2 + dy2 * dy2);
        return (dx1 * dx2 + dy1 * dy2) / lengths;
    }

    // True when the directions are parallel or opposite: |cos| ≥ 0.999999995.
    bool isParallel(const PlaneSegment& other) const {
        return std::fabs(directionCosine(other)) >= 0.999999995;
    }

    // True when the directions are parallel or opposite within the tolerance, in degrees.
    bool isParallel(const PlaneSegment& other, float toleranceDegrees) const {
        return std::fabs(directionCosine(other)) >= std::cos(toleranceDegrees * 0.017453292f);
    }

    // Crossing of the two infinite lines by Cramer's rule on a·x + b·y = c (a = y2 − y1, b = x1 − x2,
    // c = a·x1 + b·y1); none when |det| < kTolerance, and none when the crossing is not a finite point
    // (coordinates that are not numbers, or so large that the arithmetic overflows).
    std::optional<Coords> lineCrossing(const PlaneSegment& other) const {
        const double a1 = y2_ - y1_;
        const double b1 = x1_ - x2_;
        const double c1 = a1 * x1_ + b1 * y1_;
        const double a2 = other.y2_ - other.y1_;
        const double b2 = other.x1_ - other.x2_;
        const double c2 = a2 * other.x1_ + b2 * other.y1_;
        return cramer(a1, b1, c1, a2, b2, c2);
    }

    // The Cramer crossing of a1·x + b1·y = c1 and a2·x + b2·y = c2 (see lineCrossing).
    static std::optional<Coords> cramer(double a1, double b1, double c1, double a2, double b2, double c2) {
        const double det = a1 * b2 - a2 * b1;
        if (!(std::fabs(det) >= kTolerance)) return std::nullopt;
        const double x = (b2 * c1 - b1 * c2) / det;
        const double y = (a1 * c2 - a2 * c1) / det;
        if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        return Coords{x, y};
    }

    // Crossing of the two infinite lines with a parallel test first and end-point snapping: none when
    // parallel or |det| < kTolerance; this start, or else this end, when it is close to an end of the
    // other; else the Cramer crossing. No segment test is made.
    std::optional<Coords> snappedLineCrossing(const PlaneSegment& other) const {
        if (isParallel(other)) return std::nullopt;
        const std::optional<Coords> crossing = lineCrossing(other);
        if (!crossing) return std::nullopt;
        if (areClose(x1_, y1_, other.x1_, other.y1_) || areClose(x1_, y1_, other.x2_, other.y2_)) {
            return Coords{x1_, y1_};
        }
        if (areClose(x2_, y2_, other.x1_, other.y1_) || areClose(x2_, y2_, other.x2_, other.y2_)) {
            return Coords{x2_, y2_};
        }
        return crossing;
    }

    // Crossing of this infinite line with the other taken as a segment.
    std::optional<Coords> lineCrossingWithSegment(const PlaneSegment& other) const {
        const std::optional<Coords> crossing = snappedLineCrossing(other);
        if (crossing && other.containsPoint(crossing->x, crossing->y)) return crossing;
        return std::nullopt;
    }

    // True when the two segments cross. Strict: only proper crossings (no end point on the other line).
    // Not strict: an end point lying on the other segment counts. Colinear segments never cross.
    bool crosses(const PlaneSegment& other, bool strict) const {
        const int32_t sa = other.side(x1_, y1_);
        const int32_t sb = other.side(x2_, y2_);
        const int32_t sc = side(other.x1_, other.y1_);
        const int32_t sd = side(other.x2_, other.y2_);
        if (strict) {
            if (sc == 0 || sd == 0 || sa == 0 || sb == 0) return false;
        } else if (sc == 0 && sd == 0) {
            return sa != sb;
        } else if (sa == 0 && sb == 0) {
            return sc != sd;
        }
        return sc != sd && sa != sb;
    }

    // Crossing point of the two segments, touching excluded.
    std::optional<Coords> segmentCrossing(const PlaneSegment& other) const {
        if (!crosses(other, true)) return std::nullopt;
        return snappedLineCrossing(other);
    }

  private:
    double x1_;
    double y1_;
    double x2_;
    double y2_;
};

}  // namespace VelnoraCpp
