#pragma once

// The identifiers of a content entity as the content store keeps them: 32-bit integers. An entity with
// an identifier beyond that range has none (stored, it would name another row).

#include <cstdint>
#include <optional>

#include "sdk/models/Entity.h"
#include "sdk/persistence/CMSCoreDataStack.h"

namespace Velnora {

struct StoredEntityIds {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    int32_t entityId = 0;

    static std::optional<StoredEntityIds> of(const Entity& entity) {
        const auto propertyId = CMSCoreDataStack::storedId(entity.propertyId);
        const auto buildingId = CMSCoreDataStack::storedId(entity.buildingId);
        const auto floorId = CMSCoreDataStack::storedId(entity.floorId);
        const auto entityId = CMSCoreDataStack::storedId(entity.entityId);
        if (!propertyId || !buildingId || !floorId || !entityId) return std::nullopt;
        return StoredEntityIds{*propertyId, *buildingId, *floorId, *entityId};
    }
};

}  // namespace Velnora
