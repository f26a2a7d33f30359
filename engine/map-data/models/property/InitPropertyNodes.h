#pragma once

#include "engine/map-data/models/property/PropertyNodes.h"

namespace VelnoraCpp {

// The builder of PropertyNodes: same constructor, nothing added.
class InitPropertyNodes : public PropertyNodes {
  public:
    explicit InitPropertyNodes(const PositioningProto::PropertyNodes& message) : PropertyNodes(message) {}
};

}  // namespace VelnoraCpp
