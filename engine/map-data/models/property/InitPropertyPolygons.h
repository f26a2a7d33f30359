#pragma once

#include <memory>

#include "engine/map-data/models/property/PropertyPolygons.h"

namespace VelnoraCpp {

// The builder of PropertyPolygons: same constructor, nothing added.
class InitPropertyPolygons : public PropertyPolygons {
  public:
    InitPropertyPolygons(const PositioningProto::PropertyPolygons& message,
                         const std::shared_ptr<PropertyEntities>& entities)
        : PropertyPolygons(message, entities) {}
};

}  // namespace VelnoraCpp
