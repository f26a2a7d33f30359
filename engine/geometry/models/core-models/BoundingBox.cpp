#include "engine/geometry/models/core-models/BoundingBox.h"

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

BoundingBox::BoundingBox(double minX, double maxX, double minY, double maxY)
    : min_x_(minX), max_x_(maxX), min_y_(minY), max_y_(maxY) {}

bool BoundingBox::operator==(const BoundingBox& other) const {
    return min_x_ == other.min_x_ && max_x_ == other.max_x_ && min_y_ == other.min_y_ &&
           max_y_ == other.max_y_;
}

bool BoundingBox::operator!=(const BoundingBox& other) const { return !(*this == other); }

bool BoundingBox::containsPoint(const IPoint& point) const {
    return containsPoint(point.getX(), point.getY());
}

float BoundingBox::area() const { return narrowToFloat((max_x_ - min_x_) * (max_y_ - min_y_)); }

}  // namespace VelnoraCpp
