#pragma once

// A door for internal use to a property's downloads and stored versions: `shared` is the SDK's internal API
// object (VelnoraCoreApi) seen as a CorePropertyServicesInterface, so that host code reaches it without
// naming that object.

#include <memory>

#include "sdk/api/doors/CorePropertyServicesInterface.h"

namespace Velnora {

class PropertyServicesManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CorePropertyServicesInterface> shared();

  private:
    PropertyServicesManager() = default;
};

}  // namespace Velnora
