#pragma once

// The bridge's receiver of the engine's question at which nearby entity the user is: hands the entity ids
// of the list, in its order (nearest first), to the SDK (BridgeVelnoraCoreSyncApiEvents) on the calling
// engine thread; distances do not go up. An empty list gives an empty array; an absent one is dropped
// silently.

#include <memory>

#include "engine/swig-bridge/SelectNearbyEntityListCallback.h"

namespace Velnora {

class VLSelectNearbyEntityListCallback : public VelnoraCpp::SelectNearbyEntityListCallback {
  public:
    void onSelectNearbyEntityList(std::shared_ptr<VelnoraCpp::SelectNearbyEntityList> list) override;
};

}  // namespace Velnora
