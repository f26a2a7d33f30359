#pragma once

namespace VelnoraCpp {

class IPoint;

// An axis-aligned box on map coordinates (metres), given by its minimum and maximum x and y. The
// constructor checks nothing: a box whose minimum exceeds its maximum contains no point. Polygons,
// polylines and ellipses produce boxes; spatial indexes use them to pick the cells a shape may touch.
// A value that never changes after construction; safe to read from several threads.
class BoundingBox {
  public:
    // The box [minX, maxX] × [minY, maxY].
    BoundingBox(double minX, double maxX, double minY, double maxY);
    virtual ~BoundingBox() = default;
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;

    // True when all four bounds are exactly equal.
    virtual bool operator==(const BoundingBox& other) const;
    // The negation of operator==.
    virtual bool operator!=(const BoundingBox& other) const;

    double getMinX() const { return minX_; }
    double getMaxX() const { return maxX_; }
    double getMinY() const { return minY_; }
    double getMaxY() const { return maxY_; }

    // True when the point lies in the box, edges and corners included; z is ignored.
    bool containsPoint(const IPoint& point) const;
    // True when (x, y) lies in the box, edges and corners included.
    bool containsPoint(double x, double y) const {
        return minX_ <= x && x <= maxX_ && minY_ <= y && y <= maxY_;
    }

    // Area in square map metres: the product of the two extents, in double, returned in single precision.
    float area() const;

  private:
    double minX_;
    double maxX_;
    double minY_;
    double maxY_;
};

}  // namespace VelnoraCpp
