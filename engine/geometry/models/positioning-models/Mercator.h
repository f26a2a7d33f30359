#pragma once

#include <memory>

#include <rapidjson/document.h>

#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace PositioningProto {
class Mercator;
}  // namespace PositioningProto

namespace VelnoraCpp {

// A map point (x, y, z) in Web Mercator metres. Its JSON form is {"x":x,"y":y}; z is neither written
// nor read. A value without a lock; points shared between threads travel as shared pointers to
// constant values.
class Mercator : public IMercator, public JSONBase {
  public:
    // The point (0, 0, 0); callers set x and y before use.
    Mercator();
    // The point (x, y, 0).
    Mercator(double x, double y);
    // The point (x, y, z).
    Mercator(double x, double y, double z);
    // The point (x, y, 0) of a map-data message (absent fields read as 0).
    explicit Mercator(const PositioningProto::Mercator& message);
    Mercator(const Mercator& other);
    Mercator& operator=(const Mercator& other);
    ~Mercator() override = default;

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

    // A new Mercator with the x, y and z of `point`.
    static Mercator clone(const IMercator& point);
    // A new shared Mercator with the x, y and z of `point`; null for a null pointer.
    static std::shared_ptr<Mercator> clonePtr(const std::shared_ptr<const IMercator>& point);

  private:
    double x_;
    double y_;
    double z_;
};

}  // namespace VelnoraCpp
