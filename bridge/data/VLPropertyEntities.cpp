/*
 * Lists a property's entities from the table captured at creation, but answers a look-up by id
 * through the manager, so the two can disagree once the manager's data changes.
 */
#include "bridge/data/VLPropertyEntities.h"

#include "bridge/data/VLMapDataParts.h"

namespace Velnora {

std::shared_ptr<VLPropertyEntities> VLPropertyEntities::initWithPropertyId(int64_t propertyId) {
    // The lambda picks the table out of the held property data, and the two strings name the
    // caller and the part for the error line. The helper logs the failure itself, so nothing is
    // logged here.
    auto part = VLMapDataParts::ofProperty(
        propertyId, "-[VLPropertyEntities initWithPropertyId:]", "property entities",
        [](const VelnoraCpp::PropertyData& d) { return d.getPropertyEntities(); });
    return part ? std::make_shared<VLPropertyEntities>(std::move(part)) : nullptr;
}

std::shared_ptr<VLMapEntity> VLPropertyEntities::entityWithEntityId(int64_t entityId) const {
    return VLMapEntity::initWithPropertyId_entityId(propertyEntities_->getPropertyId(), entityId);
}

std::vector<std::shared_ptr<VLMapEntity>> VLPropertyEntities::entities() const {
    return VLMapDataParts::wrapAll<VLMapEntity>(propertyEntities_->getEntityMap());
}

}  // namespace Velnora
