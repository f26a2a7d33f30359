#pragma once

// The SDK's readings of a route: the names of its start and destination (the route nodes' names from the
// venue content) and whether it starts at the user's own location. Computed on the caller's thread.

#include <string>

#include "bridge/data/VLRoute.h"

namespace Velnora {

class VLRouteExtension {
  public:
    // The name of the start node, and of the destination node; "" when the route has none.
    static std::string startName(const VLRoute& self);
    static std::string destinationName(const VLRoute& self);
    // True when the start name is empty or is the translated text of "my_location" (the key itself when
    // it has no translation).
    static bool isRoutingFromMyLocation(const VLRoute& self);
    static bool isStartAtUserLocation(const VLRoute& self) { return self.isStartAtUserLocation(); }
};

}  // namespace Velnora
