#pragma once

#include <cstdint>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives the floors the user chooses by hand, on the host's thread that delivered them.
class IAssistedFloorSelection : public virtual IBeingDestroyed {
  public:
    ~IAssistedFloorSelection() override = default;

    virtual void onAssistedFloorSelectionEvent(int32_t floorId) = 0;
};

}  // namespace VelnoraCpp
