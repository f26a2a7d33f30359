/*
 * Gives points their comparisons, distances, headings and JSON form, working through the
 * coordinate accessors. Distances and headings subtract in double and narrow the difference to
 * single precision before going on. The line operations delegate projections and side tests to the
 * line, and the two line distances then measure to the projected point.
 */
#include "engine/geometry/models/core-models/IPoint.h"

#include <cmath>
#include <limits>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

namespace {

// The engine's closeness tolerance, 1e-5 map metres held in single precision.
constexpr float kCloseTolerance = 1e-5F;
constexpr float kTwoPi = 6.2831855F;

}  // namespace

bool IPoint::operator==(const IPoint& other) const {
    return getX() == other.getX() && getY() == other.getY();
}

bool IPoint::operator!=(const IPoint& other) const { return !(*this == other); }

// Each axis is tested on its own, so the region is a square: offsets of 0.000009 on both axes are
// close although the points lie about 0.0000127 apart.
bool IPoint::isClose(const IPoint& other) const {
    return MathCalc::areClose(getX(), other.getX(), kCloseTolerance) &&
           MathCalc::areClose(getY(), other.getY(), kCloseTolerance);
}

float IPoint::distanceSquared(const IPoint& other) const {
    const float dx = narrowToFloat(other.getX() - getX());
    const float dy = narrowToFloat(other.getY() - getY());
    return dx * dx + dy * dy;
}

float IPoint::distance(const IPoint& other) const { return std::sqrt(distanceSquared(other)); }

// The swapped atan2 arguments measure from the positive y axis towards positive x: dx 1 and dy 0
// give about 1.57, and coinciding points give 0.
float IPoint::heading(const IPoint& other) const {
    const float dx = narrowToFloat(other.getX() - getX());
    const float dy = narrowToFloat(other.getY() - getY());
    return std::atan2(dx, dy);
}

// A heading of about -1.57, towards negative x, becomes about 4.71.
float IPoint::azimuth(const IPoint& other) const {
    const float angle = heading(other);
    return angle < 0.0F ? angle + kTwoPi : angle;
}

Eigen::Vector2d IPoint::getVector() const { return Eigen::Vector2d(getX(), getY()); }

bool IPoint::appendSerialize(const IPoint& point, JSONBase::Writer* writer) {
    if (writer == nullptr) {
        return false;
    }
    bool ok = writer->Key("x");
    // The call stands before && so that a failed write doesn't skip the later ones. Only members
    // are written; the caller opens and closes the object.
    ok = writer->Double(point.getX()) && ok;
    ok = writer->Key("y") && ok;
    ok = writer->Double(point.getY()) && ok;
    return ok;
}

bool IPoint::deserializeFromObj(IPoint& point, const rapidjson::Value& obj) {
    double x = 0.0;
    double y = 0.0;
    if (!JsonMember::readPoint(obj, &x, &y)) {
        return false;
    }
    // Set only after both coordinates were read, so a failure leaves the point unchanged.
    point.setX(x);
    point.setY(y);
    return true;
}

// Operations against lines and segments.
int32_t IPoint::relativeToLine(const Line& line) const { return line.toPlaneSegment().side(getX(), getY()); }

bool IPoint::isOnLine(const Line& line) const { return relativeToLine(line) == 0; }

bool IPoint::isOnLineSegment(const Line& line) const { return line.isPointOnLineSegment(*this); }

Mercator IPoint::projectOntoLine(const Line& line) const { return line.projectPointOntoLine(*this); }

Mercator IPoint::projectOntoLineSegmentOrEndPoints(const Line& line) const {
    return line.projectPointOntoLineSegmentOrEndPoints(*this);
}

float IPoint::distanceToLine(const Line& line) const { return distance(projectOntoLine(line)); }

float IPoint::distanceToLineSegment(const Line& line) const {
    return distance(projectOntoLineSegmentOrEndPoints(line));
}
// (end of operations against lines and segments)

}  // namespace VelnoraCpp
