#pragma once

#include "engine/core/ThrottleMode.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Told each time the platform reports its Wi-Fi scan throttling, on the reporting thread.
class IThrottleStatusListener : public virtual IBeingDestroyed {
  public:
    ~IThrottleStatusListener() override = default;

    virtual void onThrottleStatusUpdate(ThrottleMode mode) = 0;
};

}  // namespace VelnoraCpp
