#pragma once

// What the request bodies need from the layers above the network client: the configured client key,
// the engine's SDK mode, the user's current map position, the stored map-data versions and the
// positioning modes of the content objects. The orchestrator implements this interface and installs
// it at start-up. While none is installed a body gets the empty client key, SDK mode 0 (no request
// flags), no position (-1, -1), stored version -1 and no positioning mode (so 40).
//
// Threads: the request factory calls these operations on its caller's thread, from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class VLNetworkRequestSources {
  public:
    virtual ~VLNetworkRequestSources() = default;

    // The client key the host configured, or nothing.
    virtual std::optional<std::string> licenceId() = 0;
    // The engine's SDK mode: 1 positioning, 2 calibration, 3 kiosk, 4 data capture, 5 location simulator.
    virtual int64_t sdkMode() = 0;
    // The map location (x, y, map metres) of the user's current position, or nothing.
    virtual std::optional<std::pair<double, double>> currentMercator() = 0;
    // The versions of the map data stored for a property or building, or nothing.
    virtual std::optional<int64_t> propertyVersion(int64_t propertyId) = 0;
    virtual std::optional<int64_t> buildingVersion(int64_t buildingId) = 0;
    // The positioning-mode code of a property or building, or nothing when the engine has no information
    // on it.
    virtual std::optional<int64_t> propertyValidationType(int64_t propertyId) = 0;
    virtual std::optional<int64_t> buildingValidationType(int64_t buildingId) = 0;

    // Installs `sources` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<VLNetworkRequestSources> sources) {
        VLServiceSlot<VLNetworkRequestSources>::install(std::move(sources));
    }
    // The installed sources, or null.
    static std::shared_ptr<VLNetworkRequestSources> installed() {
        return VLServiceSlot<VLNetworkRequestSources>::installed();
    }
};

}  // namespace Velnora
