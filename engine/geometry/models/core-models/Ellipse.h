#pragma once

#include <memory>

#include "engine/geometry/models/core-models/BoundingBox.h"

namespace VelnoraCpp {

class IPoint;

// An uncertainty region on the map: an ellipse with a centre point, two full axis lengths (diameters,
// map metres) and the direction of the width axis (single-precision radians from east towards north,
// never wrapped). In standard form width ≥ height, so the width axis is the major one.
// The centre is shared with the creator, not copied, and may be null. No locking: the modifying
// operations (the ratio and stretch queries too, which may swap the axes) need the caller's protection.
class Ellipse {
  public:
    // Stores the four values unchanged.
    Ellipse(std::shared_ptr<IPoint> centroid, float height, float width, float angle);
    virtual ~Ellipse() = default;
    Ellipse(const Ellipse&) = default;
    Ellipse& operator=(const Ellipse&) = default;

    // The shared centre point, possibly null.
    const std::shared_ptr<IPoint>& getCentroid() const { return centroid_; }
    float getHeight() const { return height_; }
    float getWidth() const { return width_; }
    float getAngle() const { return angle_; }

    // π · width · height / 4, in square map metres (single precision).
    float getArea() const;
    // True when width ≥ height.
    bool isInStandardForm() const;
    // Swaps the axes and turns the angle by π/2 when the height exceeds the width; the shape stays put.
    void mapToStandardForm();
    // Brings the ellipse into standard form, then returns width / height (at least 1; infinite for a
    // height of 0).
    float GetWidthToHeightRatio();
    // True when the threshold is above 0 and the width-to-height ratio strictly exceeds it; a threshold
    // of 0 or less (or not a number) gives false and leaves the ellipse unchanged.
    bool isStretchedEllipse(float threshold);
    // Multiplies both axes by the factor and, when asked and the centre is not null, the centre's x and y
    // (moving it about the map origin; every holder of the centre sees the change).
    void scaleBy(float factor, bool withCentroid);
    // Adds delta (radians) to the angle, without wrapping.
    void rotateBy(float delta);
    // The axis-aligned box that encloses the ellipse. With a null centre there is no place to put it, and
    // the result is the empty box (minima at the largest double, maxima at its negative), which contains
    // no point.
    BoundingBox getBoundingBox() const;

  private:
    std::shared_ptr<IPoint> centroid_;
    float height_;
    float width_;
    float angle_;
};

}  // namespace VelnoraCpp
