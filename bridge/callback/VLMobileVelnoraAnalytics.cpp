/*
 * Forwards mobile analytics packages to the asynchronous hand-over. The property id is passed
 * twice: first as the key to look up, then as the upload's property.
 */
#include "bridge/callback/VLMobileVelnoraAnalytics.h"

#include "bridge/callback/VLAnalyticsHandOver.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"

namespace Velnora {

void VLMobileVelnoraAnalytics::sendMobileAnalyticsPackage(
    int32_t propertyId, VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) {
    VLAnalyticsHandOver::handOverAsync(packages, propertyId, propertyId,
                                       BridgeVelnoraCoreSyncApiAnalytics::kMobileAnalytics);
}

}  // namespace Velnora
