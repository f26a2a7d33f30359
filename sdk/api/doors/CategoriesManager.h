#pragma once

// A door for internal use to the content's category trees: `shared` is the SDK's internal API object
// (VelnoraCoreApi) seen as a CoreCategoriesInterface, so that host code reaches it without naming that
// object.

#include <memory>

#include "sdk/api/doors/CoreCategoriesInterface.h"

namespace Velnora {

class CategoriesManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreCategoriesInterface> shared();

  private:
    CategoriesManager() = default;
};

}  // namespace Velnora
