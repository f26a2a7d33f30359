#pragma once

#include "engine/map-data/models/property/PropertyTransitions.h"

namespace VelnoraCpp {

// The builder of PropertyTransitions: same constructor, nothing added.
class InitPropertyTransitions : public PropertyTransitions {
  public:
    explicit InitPropertyTransitions(const PositioningProto::PropertyTransitions& message)
        : PropertyTransitions(message) {}
};

}  // namespace VelnoraCpp
