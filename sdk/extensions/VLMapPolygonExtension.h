#pragma once

// The SDK's name of a map polygon: its entity's content name, or its entity id.

#include <string>

#include "bridge/data/VLMapPolygon.h"

namespace Velnora {

class VLMapPolygonExtension {
  public:
    // The content name of the polygon's map entity (VLMapEntityExtension::name) when the map data holds
    // that entity, else the polygon's entity id in decimal, for example "42".
    static std::string name(const VLMapPolygon& self);
};

}  // namespace Velnora
