#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class PlacementChange;

// Receives changes of where the phone is carried (hand, pocket, ...).
class IPlacementChangeListener : public virtual IBeingDestroyed {
  public:
    ~IPlacementChangeListener() override = default;

    virtual void onPlacementChange(std::shared_ptr<const PlacementChange> change) = 0;
};

}  // namespace VelnoraCpp
