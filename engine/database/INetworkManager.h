#pragma once

namespace VelnoraCpp {

class NetworkManager;

// Gives access to the engine's network manager. Implemented by the engine facade, which owns the
// manager; the map-data manager has the host download map data through it.
class INetworkManager {
  public:
    virtual ~INetworkManager() = default;

    // The engine's network manager (not owned by the caller), or null while none exists.
    virtual NetworkManager* getNetworkManager() = 0;
};

}  // namespace VelnoraCpp
