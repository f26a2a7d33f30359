/*
 * Derives area, ratio and bounding box from two full axis lengths and an angle. The ratio and
 * stretch queries go through mapToStandardForm, so width, height and angle read afterwards may
 * differ from those read before. Area and bounding box describe the same shape in either form.
 */
#include "engine/geometry/models/core-models/Ellipse.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {

Ellipse::Ellipse(std::shared_ptr<IPoint> centroid, float height, float width, float angle)
    : centroid_(std::move(centroid)), height_(height), width_(width), angle_(angle) {}

float Ellipse::getArea() const { return 3.1415927f * width_ * height_ / 4.0f; }

bool Ellipse::isInStandardForm() const { return width_ >= height_; }

void Ellipse::mapToStandardForm() {
    // Written as "height exceeds width" so that a not-a-number axis never swaps back and forth.
    if (width_ < height_) {
        // Width 2, height 6 and angle 0 become width 6, height 2 and angle about 1.57; without the
        // quarter turn the long axis would point the wrong way.
        std::swap(width_, height_);
        angle_ += 1.5707964f;
    }
}

float Ellipse::GetWidthToHeightRatio() {
    mapToStandardForm();
    return width_ / height_;
}

bool Ellipse::isStretchedEllipse(float threshold) {
    if (!(threshold > 0.0f)) return false;
    return GetWidthToHeightRatio() > threshold;
}

void Ellipse::scaleBy(float factor, bool withCentroid) {
    height_ *= factor;
    width_ *= factor;
    if (withCentroid && centroid_) {
        centroid_->setX(centroid_->getX() * factor);
        centroid_->setY(centroid_->getY() * factor);
    }
}

void Ellipse::rotateBy(float delta) { angle_ += delta; }

BoundingBox Ellipse::getBoundingBox() const {
    if (!centroid_) {
        constexpr double kLargest = std::numeric_limits<double>::max();
        return BoundingBox(kLargest, -kLargest, kLargest, -kLargest);
    }
    const double c = std::cos(angle_);
    const double s = std::sin(angle_);
    const double halfWidth = static_cast<double>(width_) / 2.0;
    const double halfHeight = static_cast<double>(height_) / 2.0;
    // Half extents of the rotated ellipse, from the squared projections of both half axes. Width 6
    // and height 2 at angle 0 give hx 3 and hy 1; a quarter turn exchanges them.
    const double hx = std::sqrt((halfWidth * c) * (halfWidth * c) + (halfHeight * s) * (halfHeight * s));
    const double hy = std::sqrt((halfWidth * s) * (halfWidth * s) + (halfHeight * c) * (halfHeight * c));
    const double x = centroid_->getX();
    const double y = centroid_->getY();
    return BoundingBox(x - hx, x + hx, y - hy, y + hy);
}

}  // namespace VelnoraCpp
