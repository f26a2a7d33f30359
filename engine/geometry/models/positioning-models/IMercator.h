#pragma once

#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {

// Marks a point as a map point (Web Mercator metres). IPoint is a virtual base, so that a class that
// combines this with other point interfaces holds one shared point.
class IMercator : public virtual IPoint {
  public:
    ~IMercator() override = default;

  protected:
    IMercator() = default;
    IMercator(const IMercator&) = default;
    IMercator& operator=(const IMercator&) = default;
};

}  // namespace VelnoraCpp
