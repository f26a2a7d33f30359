#pragma once

#include "engine/geometry/models/positioning-models/Mercator.h"

namespace PositioningProto {
class HexGridParams;
}  // namespace PositioningProto
namespace CalibrationProto {
class HexGridParams;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// The placement of a hex grid on the map: the centre of hexagon (0, 0, 0), the hexagons' circumradius
// in metres and the grid's rotation in radians (anticlockwise from the x axis; at angle 0 the
// hexagons are pointy-topped). A plain value. The cosines and sines of the grid's axes are computed
// once per angle (construction and setAngle), and 1.5 x size once per size, so the per-point
// conversions need no trigonometry.
class HexGridParams {
  public:
    // Origin (0, 0, 0), size 0, angle 0; callers set real values before use.
    HexGridParams();
    // The grid at `origin` with circumradius `size` (metres) turned by `angle` (radians).
    HexGridParams(const Mercator& origin, float size, float angle);
    // The grid of a map-data message: origin from the message's origin point (z 0), size and angle
    // narrowed to single precision; absent fields read as 0.
    explicit HexGridParams(const PositioningProto::HexGridParams& message);
    // The grid of a calibration message, read the same way.
    explicit HexGridParams(const CalibrationProto::HexGridParams& message);
    HexGridParams(const HexGridParams&) = default;
    HexGridParams& operator=(const HexGridParams&) = default;
    virtual ~HexGridParams() = default;

    // A copy of the origin.
    Mercator getOrigin() const { return origin_; }
    void setOrigin(const Mercator& origin) { origin_ = origin; }
    // The circumradius, metres.
    float getSize() const { return size_; }
    void setSize(float size) {
        size_ = size;
        step_ = size * 3.0F / 2.0F;
    }
    // The rotation, radians.
    float getAngle() const { return angle_; }
    void setAngle(float angle);

    // Exact equality of origin x and y (z ignored), size and angle, and its negation.
    bool operator==(const HexGridParams& other) const;
    bool operator!=(const HexGridParams& other) const;

    // The area of one hexagon, square metres.
    float getHexArea() const;

  private:
    friend class HexCube;
    friend class HexCubeExtensions;

    // Recomputes the axis cosines and sines below from angle_.
    void updateAxes();

    Mercator origin_;
    float size_;
    float angle_;
    // size_ * 3 / 2 in single precision: the cube unit of the conversions, metres.
    float step_;
    // Point to fractional cube: the directions angle + pi/6, angle + 5pi/6 and angle - pi/2.
    float cos1_ = 0.0F;
    float sin1_ = 0.0F;
    float cos2_ = 0.0F;
    float sin2_ = 0.0F;
    float cos3_ = 0.0F;
    float sin3_ = 0.0F;
    // Hexagon centre: the axes u (angle + pi/6) and v (angle - pi/2) and their determinant.
    float det_ = 0.0F;
};

}  // namespace VelnoraCpp
