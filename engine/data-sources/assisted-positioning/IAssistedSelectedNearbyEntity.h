#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class EntityZone;

// Receives the nearby entity the user picked from an offered list, on the host's thread that delivered it.
class IAssistedSelectedNearbyEntity : public virtual IBeingDestroyed {
  public:
    ~IAssistedSelectedNearbyEntity() override = default;

    // The chosen entity's zone (never null).
    virtual void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) = 0;
};

}  // namespace VelnoraCpp
