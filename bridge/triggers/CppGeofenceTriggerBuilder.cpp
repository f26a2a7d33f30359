/*
 * Makes geofence descriptions; a property id too wide for the engine is accepted at creation and
 * shows up as an empty result when it is read.
 */
#include "bridge/triggers/CppGeofenceTriggerBuilder.h"

#include <utility>

#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

std::shared_ptr<CppGeofenceTriggerBuilder> CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(
    int64_t propertyId, std::string geofenceId) {
    return std::make_shared<CppGeofenceTriggerBuilder>(propertyId, std::move(geofenceId));
}

std::optional<int32_t> CppGeofenceTriggerBuilder::getPropertyId() const {
    return VLIdentifierRange::narrow(vPropertyId_);
}

}  // namespace Velnora
