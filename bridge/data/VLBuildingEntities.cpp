/*
 * Takes a building's entity table out of its held display data and gives entity views in two ways:
 * the whole table wrapped as held, or one entity requested afresh by ids.
 */
#include "bridge/data/VLBuildingEntities.h"

#include "bridge/data/VLMapDataParts.h"

namespace Velnora {

std::shared_ptr<VLBuildingEntities> VLBuildingEntities::initWithBuildingId(int64_t buildingId) {
    auto part = VLMapDataParts::ofBuilding(
        buildingId, "-[VLBuildingEntities initWithBuildingId:]", "building entities",
        [](const VelnoraCpp::BuildingDataUI& d) { return d.getBuildingEntities(); });
    return part ? std::make_shared<VLBuildingEntities>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapEntity> VLBuildingEntities::mapEntityWithEntityId(int64_t entityId) const {
    // This does not search buildingEntities_, so the answer may differ from what mapEntities()
    // lists.
    return VLMapEntity::initWithBuildingId_entityId(buildingId(), entityId);
}

std::vector<std::shared_ptr<VLMapEntity>> VLBuildingEntities::mapEntities() const {
    return VLMapDataParts::wrapAll<VLMapEntity>(buildingEntities_->getEntityMap());
}

}  // namespace Velnora
