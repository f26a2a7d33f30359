#pragma once

// A door for internal use to the analytics facts: `shared` is the SDK's internal API object (VelnoraCoreApi)
// seen as a CoreAnalyticsInterface, so that host code reaches it without naming that object.

#include <memory>

#include "sdk/api/doors/CoreAnalyticsInterface.h"

namespace Velnora {

class AnalyticsManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreAnalyticsInterface> shared();

  private:
    AnalyticsManager() = default;
};

}  // namespace Velnora
