#pragma once

// The host's geofence descriptions as the engine's geofence trigger builders and location criteria.
// Stateless; any thread.

#include <memory>

#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "bridge/triggers/ICppLocationCriteria.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace Velnora {

class VLGeofenceConverter {
  public:
    VLGeofenceConverter() = delete;

    // An engine trigger builder on the description's property id and geofence id, with the description's
    // criterion converted by convertToCppLocationCriteria (so no criterion when it has none or when it
    // converts to none). Null when the property id lies outside the engine's 32-bit range.
    static std::shared_ptr<VelnoraCpp::GeofenceTrigger::Builder> convertToCppGeofenceTriggerBuilder(
        const CppGeofenceTriggerBuilder& builder);

    // The engine criterion of the object's exact class (building, floor, vicinity of points of interest,
    // property; a subclass of one of them matches none), with its delay, flag and direction. Null for
    // any other class, and for an id (of the place, or of an entity zone) outside the engine's 32-bit
    // range. Null entity zones in a vicinity list are skipped.
    static std::shared_ptr<VelnoraCpp::ILocationCriteria> convertToCppLocationCriteria(
        const ICppLocationCriteria& criteria);
};

}  // namespace Velnora
