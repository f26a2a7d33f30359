#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives the step detector's periodic walking verdict. Despite the name, the flag is true when the
// user is stationary (at most one step in the last 3000 ms) and false while walking.
class IsMovingListener : public virtual IBeingDestroyed {
  public:
    ~IsMovingListener() override = default;

    virtual void onIsUserMovingUpdate(bool stationary) = 0;
};

}  // namespace VelnoraCpp
