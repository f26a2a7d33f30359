#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Told when the application has stayed in the background for the whole delay (30 s), on the background
// manager's timer thread, and when it comes back to the foreground after such a stay (or without a
// pending delay), on the thread that reported the transition.
class OnSustainedBackgroundListener : public virtual IBeingDestroyed {
  public:
    ~OnSustainedBackgroundListener() override = default;

    // False once the application has been in the background for the whole delay, true when it comes back.
    virtual void onSustainedBackgroundEvent(bool isForeground) = 0;
};

}  // namespace VelnoraCpp
