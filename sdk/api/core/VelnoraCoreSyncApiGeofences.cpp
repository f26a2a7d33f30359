// The orchestrator's geofences and alerts: definitions go down to the engine on the caller's thread, and
// triggered geofences up to the one stored geofence callback on the engine's thread.

#include <cinttypes>
#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

bool VelnoraCoreSyncApi::addGeofenceTrigger(
    int64_t propertyId, std::shared_ptr<CppGeofenceTriggerBuilder> geofenceTriggerBuilder) {
    const std::optional<int32_t> property = engineId(__func__, "Property", propertyId);
    if (!property || !geofenceTriggerBuilder) return false;
    return VLVelnoraLib::sharedInstance()->addGeofenceTrigger_geofenceTriggerBuilder(*property,
                                                                                     *geofenceTriggerBuilder);
}

bool VelnoraCoreSyncApi::addGeofenceTriggers(
    int64_t propertyId, std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>> geofenceTriggerBuilders) {
    const std::optional<int32_t> property = engineId(__func__, "Property", propertyId);
    if (!property) return false;
    return VLVelnoraLib::sharedInstance()->addGeofenceTriggers_geofenceTriggerBuilders(
        *property, geofenceTriggerBuilders);
}

bool VelnoraCoreSyncApi::removeGeofenceTrigger(int64_t propertyId, const std::string& geofenceId) {
    const std::optional<int32_t> property = engineId(__func__, "Property", propertyId);
    return property &&
           VLVelnoraLib::sharedInstance()->removeGeofenceTrigger_geofenceId(*property, geofenceId);
}

bool VelnoraCoreSyncApi::removeAllGeofenceTriggers(int64_t propertyId) {
    const std::optional<int32_t> property = engineId(__func__, "Property", propertyId);
    return property && VLVelnoraLib::sharedInstance()->removeAllGeofenceTriggers(*property);
}

void VelnoraCoreSyncApi::setGeofenceCallback(std::shared_ptr<CoreGeofenceCallback> coreGeofenceCallback) {
    VelnoraCpp::MutexLock lock(mutex_);
    coreGofenceCallback = std::move(coreGeofenceCallback);
}

void VelnoraCoreSyncApi::onGeofenceTriggered(int64_t propertyId, const std::string& geofenceId) {
    std::shared_ptr<CoreGeofenceCallback> callback;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        callback = coreGofenceCallback;
    }
    if (callback) callback->onGeofenceTriggered(propertyId, geofenceId);
}

void VelnoraCoreSyncApi::onVelnoraGeofenceEventInternal(int64_t propertyId, const std::string& geofenceId) {
    onGeofenceTriggered(propertyId, geofenceId);
}

void VelnoraCoreSyncApi::removeAllAlertsForProperty(int64_t id) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "removeAllAlertsForProperty(id:)", __LINE__,
               "Telling the engine to delete every alert of property %" PRId64, id);
    deleteAllAlertsFromCppForProperty(id);
}

void VelnoraCoreSyncApi::addAlertToCpp(const std::string& json) {
    VLVelnoraLib::sharedInstance()->addAlert(json);
}

void VelnoraCoreSyncApi::deleteAlertFromCpp(int64_t propertyId, const std::string& alertId) {
    if (const std::optional<int32_t> property = engineId(__func__, "Property", propertyId))
        VLVelnoraLib::sharedInstance()->deleteAlert_alertId(*property, alertId);
}

void VelnoraCoreSyncApi::deleteAllAlertsFromCppForProperty(int64_t propertyId) {
    if (const std::optional<int32_t> property = engineId(__func__, "Property", propertyId))
        VLVelnoraLib::sharedInstance()->deleteAlerts(*property);
}

}  // namespace Velnora
