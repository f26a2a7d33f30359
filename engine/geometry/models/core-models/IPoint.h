#pragma once

#include <memory>

#include <rapidjson/document.h>
#include <Eigen/Core>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class HexCube;
class HexCubeFloat;
class HexGridParams;
class Line;
class Mercator;

// The interface of every point-like value of the engine: x (east) and y (north) in map metres, and a
// z that is carried and copied but takes part in no operation here. The operations never throw or log;
// a point has no lock of its own.
class IPoint {
  public:
    virtual ~IPoint() = default;

    // The coordinates, as doubles.
    virtual double getX() const = 0;
    virtual void setX(double x) = 0;
    virtual double getY() const = 0;
    virtual void setY(double y) = 0;
    virtual double getZ() const = 0;
    virtual void setZ(double z) = 0;

    // Exact equality of x and y (z takes no part), and its negation.
    virtual bool operator==(const IPoint& other) const;
    virtual bool operator!=(const IPoint& other) const;

    // True when x and y each differ from `other`'s by less than 1e-5.
    bool isClose(const IPoint& other) const;
    // Squared plane distance to `other`, single precision.
    float distanceSquared(const IPoint& other) const;
    // Plane distance to `other`, single precision.
    float distance(const IPoint& other) const;
    // Direction to `other` in radians in [-pi, pi]: 0 along +y, pi/2 along +x; 0 for an equal point.
    float heading(const IPoint& other) const;
    // The same direction moved into [0, 2pi).
    float azimuth(const IPoint& other) const;

    // The point's hexagon on a hex grid. Defined with the hex grid (engine/hex-processing/), so a caller
    // links velnora_hex.
    // Fractional cube coordinates of the point on the hex grid `params`.
    HexCubeFloat toHexCubeFloat(const HexGridParams& params) const;
    // The hexagon of the grid `params` that holds the point. Non-finite or far-off coordinates give the
    // nearest hexagon within the grid's index range (NaN counts as 0).
    HexCube toHexCube(const HexGridParams& params) const;
    // The same hexagon in a new object; never null.
    std::shared_ptr<HexCube> toHexCubePtr(const HexGridParams& params) const;

    // The column vector (x, y).
    Eigen::Vector2d getVector() const;

    // Writes the key "x", x, the key "y" and y into the object the writer is in; opens and closes
    // nothing. False when the writer refused a value (NaN or an infinity).
    static bool appendSerialize(const IPoint& point, JSONBase::Writer* writer);
    // Sets x and y of `point` from the numeric members "x" and "y" of `obj`. False, with `point`
    // unchanged, when `obj` is not an object or either member is missing or not a finite number.
    static bool deserializeFromObj(IPoint& point, const rapidjson::Value& obj);

    // Operations against lines and segments.
    // 1 when the point lies left of the line's direction, -1 right of it, 0 within 1e-5 m of the
    // infinite line whatever its length. A line of zero length puts every point at -1.
    int32_t relativeToLine(const Line& line) const;
    // True when relativeToLine is 0.
    bool isOnLine(const Line& line) const;
    // True when the point lies on the line taken as a segment (Line::isPointOnLineSegment).
    bool isOnLineSegment(const Line& line) const;
    // The foot of the perpendicular on the infinite line (Line::projectPointOntoLine).
    Mercator projectOntoLine(const Line& line) const;
    // The nearest point of the segment (Line::projectPointOntoLineSegmentOrEndPoints).
    Mercator projectOntoLineSegmentOrEndPoints(const Line& line) const;
    // Single-precision distance to projectOntoLine.
    float distanceToLine(const Line& line) const;
    // Single-precision distance to the nearest point of the segment.
    float distanceToLineSegment(const Line& line) const;
    // (end of operations against lines and segments)

  protected:
    IPoint() = default;
    IPoint(const IPoint&) = default;
    IPoint& operator=(const IPoint&) = default;
};

}  // namespace VelnoraCpp
