#pragma once

// A list view of the entities of one building that the map-data manager holds in memory. Creation takes
// the entity table from the building's held display data once and keeps it alive for as long as the view
// lives. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLMapEntity.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingEntities : public PlatformObject {
  public:
    explicit VLBuildingEntities(std::shared_ptr<VelnoraCpp::BuildingEntities> buildingEntities)
        : buildingEntities_(std::move(buildingEntities)) {}
    ~VLBuildingEntities() override = default;

    // The held building's entity table; null, after an error line, when the data or the table is missing.
    static std::shared_ptr<VLBuildingEntities> initWithBuildingId(int64_t buildingId);

    const std::shared_ptr<VelnoraCpp::BuildingEntities>& buildingEntities() const {
        return buildingEntities_;
    }

    int64_t propertyId() const { return buildingEntities_->getPropertyId(); }
    int64_t buildingId() const { return buildingEntities_->getBuildingId(); }
    // The entity as the manager holds it (VLMapEntity::initWithBuildingId_entityId), or null.
    std::shared_ptr<VLMapEntity> mapEntityWithEntityId(int64_t entityId) const;
    // One view per entity of the table, in its (unspecified) order.
    std::vector<std::shared_ptr<VLMapEntity>> mapEntities() const;

  private:
    const std::shared_ptr<VelnoraCpp::BuildingEntities> buildingEntities_;
};

}  // namespace Velnora
