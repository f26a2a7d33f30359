#pragma once

#include "engine/map-data/models/property/PropertyPolylines.h"

namespace VelnoraCpp {

// The builder of PropertyPolylines: same constructor, nothing added.
class InitPropertyPolylines : public PropertyPolylines {
  public:
    explicit InitPropertyPolylines(const PositioningProto::PropertyPolylines& message)
        : PropertyPolylines(message) {}
};

}  // namespace VelnoraCpp
