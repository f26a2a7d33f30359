#pragma once

// The bridge's receiver of the properties that come near the user and leave again: hands each set of
// property ids to the SDK (BridgeVelnoraCoreSyncApiEvents) on the calling engine thread, an empty set
// included.

#include <cstdint>

#include "engine/swig-bridge/NearbyLocationChangeCallback.h"

namespace Velnora {

class VLVelnoraNearbyLocationChangeCallback : public VelnoraCpp::NearbyLocationChangeCallback {
  public:
    void addNearbyProperties(VelnoraCpp::HashSet<int32_t> propertyIds) override;
    void removeNearbyProperties(VelnoraCpp::HashSet<int32_t> propertyIds) override;
};

}  // namespace Velnora
