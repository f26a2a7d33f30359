#pragma once

#include "engine/core/SdkErrorType.h"
#include "engine/core/SdkUpdateType.h"

namespace VelnoraCpp {

// The host's receiver of the engine's initialisation outcome (the property-list download). Called on the
// facade's own queue, except the missing-calibration-callback failure, which is reported on the caller's
// thread. At most one success and at most one failure are reported per facade.
class VelnoraInitializationCallback {
  public:
    virtual ~VelnoraInitializationCallback() = default;

    virtual void onSuccess() = 0;
    virtual void onStatusUpdate(SdkUpdateType update) = 0;
    virtual void onFailure(SdkErrorType error) = 0;
};

}  // namespace VelnoraCpp
