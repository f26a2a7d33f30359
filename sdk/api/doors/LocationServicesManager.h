#pragma once

// A door for internal use to the state of the device's location sources: `shared` is the SDK's internal API
// object (VelnoraCoreApi) seen as a CoreLocationServicesInterface, so that host code reaches it without
// naming that object.

#include <memory>

#include "sdk/api/doors/CoreLocationServicesInterface.h"

namespace Velnora {

class LocationServicesManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreLocationServicesInterface> shared();

  private:
    LocationServicesManager() = default;
};

}  // namespace Velnora
