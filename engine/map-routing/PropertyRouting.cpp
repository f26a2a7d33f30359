#include "engine/map-routing/PropertyRouting.h"

#include <memory>

#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"

namespace VelnoraCpp {

float PropertyRouting::getEntranceExitPenalty(EntranceExitType type, const RoutingParams& routingParams,
                                              float /*realToMap*/) {
    switch (type) {
        case PRIMARY_ENTRANCE:
            return routingParams.getPrimaryEntranceExitPenaltyMeters();
        case EMERGENCY_EXIT:
            return routingParams.getEmergencyEntranceExitPenaltyMeters();
        case RESTRICTED_ENTRANCE:
            return routingParams.getRestrictedEntranceExitPenaltyMeters();
        case BUILDING_TO_BUILDING_ENTRANCE:
            return routingParams.getBuildingToBuildingEntranceExitPenaltyMeters();
        default:
            return routingParams.getSecondaryEntranceExitPenaltyMeters();
    }
}

float PropertyRouting::getOutdoorTransitionPenalty(const Node& node, const GeoMagneticInfo& geoMagneticInfo,
                                                   const BuildingDataUI& buildingData) {
    const std::shared_ptr<BuildingParams> params = buildingData.getBuildingParams();
    if (params == nullptr) return 0.0f;
    const std::shared_ptr<Entity> entity = node.getEntity();
    if (entity == nullptr || !entity->isEntranceExit()) return 0.0f;
    const std::shared_ptr<BuildingEntrance> entrance =
        buildingData.getBuildingEntrance(entity->getEntityId());
    if (entrance == nullptr) return 0.0f;
    return getEntranceExitPenalty(static_cast<EntranceExitType>(entrance->getEntranceExitType()),
                                  params->getRoutingParams(), geoMagneticInfo.getRealToMap());
}

}  // namespace VelnoraCpp
