/*
 * Turns each position into an enter or exit check for one floor, by passing its floor id and that
 * of the position before to applyTransition.
 */
#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"

#include <optional>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"

namespace VelnoraCpp {

FloorLocationCriteria::Builder::Builder(int32_t floorId)
    : LocationCriteriaBuilder(std::make_shared<FloorLocationCriteria>(floorId)) {}

FloorLocationCriteria::~FloorLocationCriteria() {
    beingDestroyed_.store(true);
    detachFromManager();
    stopDelayedEvents();
}

void FloorLocationCriteria::debugChildCriteria(std::ostream& out, const std::string& prefix) const {
    out << prefix << "fId: " << floorId_;
}

void FloorLocationCriteria::processPositionChange(const std::shared_ptr<const IPosition>& position) {
    std::optional<int32_t> previous;
    // Without an earlier position `previous` stays empty: a first position on the watched floor
    // counts as an enter, one elsewhere never as an exit.
    if (const auto& earlier = previousPosition()) previous = earlier->getFloorId();
    applyTransition(floorId_, position->getFloorId(), previous);
}

}  // namespace VelnoraCpp
