#pragma once

// A door for internal use to the nearest-place search and the application's identity: `shared` is the SDK's
// internal API object (VelnoraCoreApi) seen as a CoreUtilitiesInterface, so that host code reaches it without
// naming that object.

#include <memory>

#include "sdk/api/doors/CoreUtilitiesInterface.h"

namespace Velnora {

class UtilitiesManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreUtilitiesInterface> shared();

  private:
    UtilitiesManager() = default;
};

}  // namespace Velnora
