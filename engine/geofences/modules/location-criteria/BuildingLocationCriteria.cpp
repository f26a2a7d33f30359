/*
 * Feeds the building id of each location status, together with that of the status before, into the
 * shared enter/exit logic, which decides whether the trigger state changes.
 */
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"

#include <optional>

#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"

namespace VelnoraCpp {

BuildingLocationCriteria::Builder::Builder(int32_t buildingId)
    : LocationCriteriaBuilder(std::make_shared<BuildingLocationCriteria>(buildingId)) {}

BuildingLocationCriteria::~BuildingLocationCriteria() {
    beingDestroyed_.store(true);
    // Done here because a virtual hook called from the base destructor would no longer reach the
    // overrides of derived classes.
    detachFromManager();
    stopDelayedEvents();
}

void BuildingLocationCriteria::debugChildCriteria(std::ostream& out, const std::string& prefix) const {
    out << prefix << "bId: " << buildingId_;
}

void BuildingLocationCriteria::processLocationStatus(const std::shared_ptr<const LocationStatus>& status) {
    std::optional<int32_t> previous;
    if (const auto& earlier = previousStatus()) previous = earlier->getBuildingId();
    applyTransition(buildingId_, status->getBuildingId(), previous);
}

}  // namespace VelnoraCpp
