#pragma once

// An axis-aligned rectangle in map units (spherical Mercator metres). Every bound is replaceable by the
// thread that owns the object.

#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLRegion : public PlatformObject {
  public:
    // Every bound 0.
    VLRegion() = default;
    VLRegion(double minX, double minY, double maxX, double maxY)
        : minX_(minX), minY_(minY), maxX_(maxX), maxY_(maxY) {}
    ~VLRegion() override = default;

    // A new rectangle with the four bounds.
    static std::shared_ptr<VLRegion> initWithMinX_minY_maxX_maxY(double minX, double minY, double maxX,
                                                                 double maxY) {
        return std::make_shared<VLRegion>(minX, minY, maxX, maxY);
    }

    double minX() const { return minX_; }
    void setMinX(double minX) { minX_ = minX; }
    double minY() const { return minY_; }
    void setMinY(double minY) { minY_ = minY; }
    double maxX() const { return maxX_; }
    void setMaxX(double maxX) { maxX_ = maxX; }
    double maxY() const { return maxY_; }
    void setMaxY(double maxY) { maxY_ = maxY; }

  private:
    double minX_ = 0.0;
    double minY_ = 0.0;
    double maxX_ = 0.0;
    double maxY_ = 0.0;
};

}  // namespace Velnora
