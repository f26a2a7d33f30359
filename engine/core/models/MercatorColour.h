#pragma once

#include <rapidjson/document.h>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A map point with a display colour, for the developer plots. Its JSON form is one object: "x", "y" (z is
// not written) and "color", the colour's object {"r","g","b","a"}. It is never read back. A value without
// a lock.
class MercatorColour : public JSONBase {
  public:
    // The point is a copy of `point` (x, y and z), the colour a copy of `colour`.
    MercatorColour(const IMercator& point, const Colour& colour);
    // Copying and moving both copy the point and the colour.
    MercatorColour(const MercatorColour&) = default;
    MercatorColour& operator=(const MercatorColour&) = default;
    virtual ~MercatorColour() = default;

    // The map point (map metres) and its colour.
    const Mercator& getMercator() const { return point_; }
    const Colour& getColour() const { return colour_; }

    // Reads nothing and returns false.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes {"x":..,"y":..,"color":{"r":..,"g":..,"b":..,"a":..}}; false when a coordinate is not finite.
    bool serializeToWriter(Writer* writer) const override;

  private:
    Mercator point_;
    Colour colour_;
};

}  // namespace VelnoraCpp
