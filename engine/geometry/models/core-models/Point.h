#pragma once

#include <rapidjson/document.h>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A plain point (x, y, z) in map metres. Its JSON form is {"x":x,"y":y}; z is neither written nor read.
// A value without a lock.
class Point : public IPoint, public JSONBase {
  public:
    // The point (x, y, 0).
    Point(double x, double y);
    // The point (x, y, z).
    Point(double x, double y, double z);
    Point(const Point&) = default;
    Point& operator=(const Point&) = default;
    ~Point() override = default;

    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    double getZ() const override { return z_; }
    void setZ(double z) override { z_ = z; }

    // Reads "x" and "y"; false, with the point unchanged, when either is missing or not a number.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes {"x":x,"y":y}; false when a coordinate is not finite.
    bool serializeToWriter(Writer* writer) const override;

  private:
    double x_;
    double y_;
    double z_;
};

}  // namespace VelnoraCpp
