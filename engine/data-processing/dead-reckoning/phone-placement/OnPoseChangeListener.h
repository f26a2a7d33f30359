#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class PoseChange;

// Receives changes of the phone's pose (a large turn of the phone relative to gravity). Called on the
// sender's queue; implementations post their work and return.
class OnPoseChangeListener : public virtual IBeingDestroyed {
  public:
    ~OnPoseChangeListener() override = default;

    // One pose change; the record is never changed after it has been handed out.
    virtual void onPoseChange(std::shared_ptr<const PoseChange> poseChange) = 0;
};

}  // namespace VelnoraCpp
