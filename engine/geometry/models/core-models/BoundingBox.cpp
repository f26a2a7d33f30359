/*
 * Compares boxes exactly and tests points through the inline coordinate overload, so both
 * overloads share its inclusive edges.
 */
#include "engine/geometry/models/core-models/BoundingBox.h"

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

BoundingBox::BoundingBox(double minX, double maxX, double minY, double maxY)
    : minX_(minX), maxX_(maxX), minY_(minY), maxY_(maxY) {}

// A box with a not-a-number bound is unequal even to itself.
bool BoundingBox::operator==(const BoundingBox& other) const {
    return minX_ == other.minX_ && maxX_ == other.maxX_ && minY_ == other.minY_ && maxY_ == other.maxY_;
}

// Goes through the virtual operator==, so a subclass that overrides only that one changes both.
bool BoundingBox::operator!=(const BoundingBox& other) const { return !(*this == other); }

bool BoundingBox::containsPoint(const IPoint& point) const {
    return containsPoint(point.getX(), point.getY());
}

float BoundingBox::area() const { return narrowToFloat((maxX_ - minX_) * (maxY_ - minY_)); }

}  // namespace VelnoraCpp
