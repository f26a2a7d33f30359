/*
 * Turns location statuses into transitions of one property by handing applyTransition the watched,
 * current and previous property ids.
 */
#include "engine/geofences/modules/location-criteria/PropertyLocationCriteria.h"

#include <optional>

#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"

namespace VelnoraCpp {

PropertyLocationCriteria::Builder::Builder(int32_t propertyId)
    : LocationCriteriaBuilder(std::make_shared<PropertyLocationCriteria>(propertyId)) {}

PropertyLocationCriteria::~PropertyLocationCriteria() {
    // Raised first, so that isBeingDestroyed already answers true while the detaching and the stop
    // of delayed events run.
    beingDestroyed_.store(true);
    detachFromManager();
    stopDelayedEvents();
}

void PropertyLocationCriteria::debugChildCriteria(std::ostream& out, const std::string& prefix) const {
    out << prefix << "pId: " << propertyId_;
}

void PropertyLocationCriteria::processLocationStatus(const std::shared_ptr<const LocationStatus>& status) {
    // Stays empty when there is no earlier status, which differs from holding another property's
    // id.
    std::optional<int32_t> previous;
    if (const auto& earlier = previousStatus()) previous = earlier->getPropertyId();
    applyTransition(propertyId_, status->getPropertyId(), previous);
}

}  // namespace VelnoraCpp
