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
// hexagons are pointy-topped). A plain value.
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
    void setSize(float size) { size_ = size; }
    // The rotation, radians.
    float getAngle() const { return angle_; }
    void setAngle(float angle) { angle_ = angle; }

    // Exact equality of origin x and y (z ignored), size and angle, and its negation.
    bool operator==(const HexGridParams& other) const;
    bool operator!=(const HexGridParams& other) const;

    // The area of one hexagon, square metres.
    float getHexArea() const;

  private:
    Mercator origin_;
    float size_;
    float angle_;
};

}  // namespace VelnoraCpp
