/*
 * Looks up the SDK routing entry before converting anything, so a route answer that comes while
 * none is installed is dropped at no conversion cost.
 */
#include "bridge/callback/VLVelnoraRoutingRequest.h"

#include "bridge/converter/VLRouteResponseConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiRouting.h"

namespace Velnora {

void VLVelnoraRoutingRequest::onRouteResponse(VelnoraCpp::RouteResponse response) {
    const auto routing = BridgeVelnoraCoreSyncApiRouting::installed();
    if (!routing) return;
    routing->onRouteResponse(VLRouteResponseConverter::convertFromRouteResponse(response));
}

}  // namespace Velnora
