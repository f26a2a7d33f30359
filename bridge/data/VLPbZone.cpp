#include "bridge/data/VLPbZone.h"

#include "bridge/utils/VLHashCombine.h"

namespace Velnora {

std::shared_ptr<VLPbZone> VLPbZone::initWithPropertyId_buildingId(int64_t propertyId, int64_t buildingId) {
    return std::make_shared<VLPbZone>(propertyId, buildingId);
}

int64_t VLPbZone::type() const {
    if (propertyId_ == -1) return 0;
    return buildingId_ != -1 ? 2 : 1;
}

bool VLPbZone::isEqual(const PlatformObject* other) const {
    const auto* zone = dynamic_cast<const VLPbZone*>(other);
    return zone != nullptr && zone->propertyId() == propertyId_ && zone->buildingId() == buildingId_;
}

size_t VLPbZone::hash() const { return VLHashCombine::of({propertyId_, buildingId_}); }

}  // namespace Velnora
