#pragma once

// A door for internal use to the content's stored images: `shared` is the SDK's internal API object
// (VelnoraCoreApi) seen as a CoreAssetsInterface, so that host code reaches it without naming that object.

#include <memory>

#include "sdk/api/doors/CoreAssetsInterface.h"

namespace Velnora {

class ImagesManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreAssetsInterface> shared();

  private:
    ImagesManager() = default;
};

}  // namespace Velnora
