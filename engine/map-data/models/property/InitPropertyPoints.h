#pragma once

#include "engine/map-data/models/property/PropertyPoints.h"

namespace VelnoraCpp {

// The builder of PropertyPoints: same constructor, nothing added.
class InitPropertyPoints : public PropertyPoints {
  public:
    explicit InitPropertyPoints(const PositioningProto::PropertyPoints& message) : PropertyPoints(message) {}
};

}  // namespace VelnoraCpp
