#pragma once

// A list view of the property-level entities that the map-data manager holds in memory. Creation takes
// the entity table from the held property data once and keeps it alive for as long as the view lives;
// the view keeps neither the property data nor the data view it came from. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLMapEntity.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPropertyEntities : public PlatformObject {
  public:
    explicit VLPropertyEntities(std::shared_ptr<VelnoraCpp::PropertyEntities> propertyEntities)
        : propertyEntities_(std::move(propertyEntities)) {}
    ~VLPropertyEntities() override = default;

    // The held property's entity table; null, after an error line, when the data or the table is missing.
    static std::shared_ptr<VLPropertyEntities> initWithPropertyId(int64_t propertyId);

    const std::shared_ptr<VelnoraCpp::PropertyEntities>& propertyEntities() const {
        return propertyEntities_;
    }

    // The entity as the manager holds it (VLMapEntity::initWithPropertyId_entityId), or null.
    std::shared_ptr<VLMapEntity> entityWithEntityId(int64_t entityId) const;
    // One view per entity of the table, in its (unspecified) order.
    std::vector<std::shared_ptr<VLMapEntity>> entities() const;

  private:
    const std::shared_ptr<VelnoraCpp::PropertyEntities> propertyEntities_;
};

}  // namespace Velnora
