#pragma once

// The orchestrator's answers to what the network client's request bodies need (VLNetworkRequestSources):
// the engine's SDK mode from the bridge, the map location of the orchestrator's current position, the
// versions the map-data store holds and the positioning modes of the content objects the engine
// describes. The set-up installs one unless something else is installed.
//
// `licenceId` is the client key the host configured, as the bridge reads it (VLVelnoraLib::getLicenceId);
// without one the bodies carry the empty client key.
//
// Threads: any thread; the object holds no state.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "sdk/network/VLNetworkRequestSources.h"

namespace Velnora {

class VLCoreRequestSources final : public VLNetworkRequestSources {
  public:
    std::optional<std::string> licenceId() override;
    int64_t sdkMode() override;
    std::optional<std::pair<double, double>> currentMercator() override;
    std::optional<int64_t> propertyVersion(int64_t propertyId) override;
    std::optional<int64_t> buildingVersion(int64_t buildingId) override;
    std::optional<int64_t> propertyValidationType(int64_t propertyId) override;
    std::optional<int64_t> buildingValidationType(int64_t buildingId) override;
};

}  // namespace Velnora
