#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Told at every application transition between foreground and background, on the thread that reported
// the transition.
class OnImmediateBackgroundListener : public virtual IBeingDestroyed {
  public:
    ~OnImmediateBackgroundListener() override = default;

    // True when the application came to the foreground, false when it went to the background.
    virtual void onImmediateBackgroundEvent(bool isForeground) = 0;
};

}  // namespace VelnoraCpp
