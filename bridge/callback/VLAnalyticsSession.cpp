/*
 * Forwards session packages to the asynchronous hand-over; the property id serves both as the map
 * key and as the id given to the uploader.
 */
#include "bridge/callback/VLAnalyticsSession.h"

#include "bridge/callback/VLAnalyticsHandOver.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"

namespace Velnora {

void VLAnalyticsSession::sendAnalyticsSessionPackage(
    int32_t propertyId, VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) {
    VLAnalyticsHandOver::handOverAsync(packages, propertyId, propertyId,
                                       BridgeVelnoraCoreSyncApiAnalytics::kAnalyticsSession);
}

}  // namespace Velnora
