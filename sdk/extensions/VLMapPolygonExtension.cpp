#include "sdk/extensions/VLMapPolygonExtension.h"

#include "bridge/data/VLMapEntity.h"
#include "sdk/extensions/VLMapEntityExtension.h"

namespace Velnora {

std::string VLMapPolygonExtension::name(const VLMapPolygon& self) {
    const auto entity = self.entity();
    return entity ? VLMapEntityExtension::name(*entity) : std::to_string(self.entityId());
}

}  // namespace Velnora
