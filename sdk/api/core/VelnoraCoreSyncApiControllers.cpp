// The orchestrator's operations that the host's controllers reach: trigger events handed to the
// trigger-event listeners, the application's version and the view of a loaded building.

#include <optional>
#include <string>

#include "platform/PlatformBundle.h"
#include "sdk/api/controllers/GeofenceController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

void VelnoraCoreSyncApi::onVelnoraAlertEventInternal(int64_t propertyId, const std::string& triggerId,
                                                     const std::string& /*alertId*/) {
    GeofenceController::shared()->onGeofenceEvent(propertyId, triggerId);
}

void VelnoraCoreSyncApi::onVelnoraMarketingEventInternal(int64_t propertyId, const std::string& triggerId,
                                                         const std::string& /*campaignId*/) {
    GeofenceController::shared()->onGeofenceEvent(propertyId, triggerId);
}

std::string VelnoraCoreSyncApi::getAppVersion() {
    const std::shared_ptr<const PlatformBundle> bundle = PlatformBundle::mainBundle();
    if (!bundle) return "";
    const std::optional<std::string> shortVersion = bundle->infoString("CFBundleShortVersionString");
    const std::optional<std::string> build = bundle->infoString("CFBundleVersion");
    if (!shortVersion || !build) return "";
    return *shortVersion + "." + *build;
}

std::shared_ptr<VLBuildingData> VelnoraCoreSyncApi::buildingData(int64_t buildingId) {
    return VLBuildingData::initWithBuildingId(buildingId);
}

}  // namespace Velnora
