#include "engine/geofences/models/GeofenceTrigger.h"

#include <utility>

#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace VelnoraCpp {

GeofenceTrigger::GeofenceTrigger(int32_t propertyId, std::string geofenceId)
    : propertyId_(propertyId), geofenceId_(std::move(geofenceId)) {}

GeofenceTrigger::Builder::Builder(int32_t propertyId, const std::string& geofenceId)
    : trigger_(std::make_shared<GeofenceTrigger>(propertyId, geofenceId)) {}

GeofenceTrigger::Builder& GeofenceTrigger::Builder::setLocationCriteria(
    std::shared_ptr<ILocationCriteria> criteria) {
    trigger_->locationCriteria_ = std::move(criteria);
    return *this;
}

}  // namespace VelnoraCpp
