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

    double getMinX() const { return min_x_; }
    double getMaxX() const { return max_x_; }
    double getMinY() const { return min_y_; }
    double getMaxY() const { return max_y_; }

    // True when the point lies in the box, edges and corners included; z is ignored.
    bool containsPoint(const IPoint& point) const;
    // True when (x, y) lies in the box, edges and corners included.
    bool containsPoint(double x, double y) const {
        return min_x_ <= x && x <= max_x_ && min_y_ <= y && y <= max_y_;
    }

    // Area in square map metres: the product of the two extents, in double, returned in single precision.
    float area() const;

  private:
    double min_x_;
    double max_x_;
    double min_y_;
    double max_y_;
};

}  // namespace VelnoraCpp
