#include "engine/data-fusion/positioning-indoor/particle-filter/models/IAlgorithmService.h"

#include "engine/core/models/Zone.h"

namespace VelnoraCpp {

std::shared_ptr<IZone> IAlgorithmService::getCurZone() const {
    if (propertyId <= 0) return nullptr;
    return std::make_shared<Zone>(propertyId, buildingId, floorId);
}

}  // namespace VelnoraCpp
