#include "sdk/extensions/VLRouteExtension.h"

#include "sdk/extensions/VLRouteNodeExtension.h"
#include "sdk/utility/LocalizationManager.h"

namespace Velnora {

std::string VLRouteExtension::startName(const VLRoute& self) {
    return self.startNode() ? VLRouteNodeExtension::name(*self.startNode()) : "";
}

std::string VLRouteExtension::destinationName(const VLRoute& self) {
    return self.destinationNode() ? VLRouteNodeExtension::name(*self.destinationNode()) : "";
}

bool VLRouteExtension::isRoutingFromMyLocation(const VLRoute& self) {
    const std::string start = startName(self);
    return start.empty() ||
           start == LocalizationManager::shared().getLocalizedString("my_location", "My Location");
}

}  // namespace Velnora
