/*
 * Passes analytics packages to the shared hand-over helper and keeps no configuration.
 */
#include "bridge/callback/VLVelnoraAnalytics.h"

#include "bridge/callback/VLAnalyticsHandOver.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"

namespace Velnora {

void VLVelnoraAnalytics::sendAnalyticsPackage(int32_t propertyId,
                                              VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) {
    // The property id goes in twice, first as the key of the package and then as its property;
    // VLVelnoraCalibration passes a recording kind as the key instead.
    VLAnalyticsHandOver::handOverSync(packages, propertyId, propertyId,
                                      BridgeVelnoraCoreSyncApiAnalytics::kPositioningAnalytics);
}

std::string VLVelnoraAnalytics::setConfiguration(char* /*data*/, size_t /*length*/) { return std::string(); }

}  // namespace Velnora
