#pragma once

#include "engine/triggers/models/TriggerTypes.h"

namespace VelnoraCpp {

// What a criterion tells the trigger that owns it: the criterion of kind `type` has a new, or
// re-announced, state. Called synchronously on the thread that evaluated the criterion (the owning
// manager's queue, or a criterion's delay timer).
class ITriggerCriteriaChange {
  public:
    virtual ~ITriggerCriteriaChange() = default;

    virtual void onTriggerStateChange(TriggerCriteriaType type, bool triggered) = 0;
};

}  // namespace VelnoraCpp
