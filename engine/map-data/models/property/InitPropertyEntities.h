#pragma once

#include "engine/map-data/models/property/PropertyEntities.h"

namespace VelnoraCpp {

// The builder of PropertyEntities: same constructor, nothing added.
class InitPropertyEntities : public PropertyEntities {
  public:
    explicit InitPropertyEntities(const PositioningProto::PropertyEntities& message)
        : PropertyEntities(message) {}
};

}  // namespace VelnoraCpp
