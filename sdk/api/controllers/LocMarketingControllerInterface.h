#pragma once

// The host's door for registering marketing-content providers, which answer the engine's requests for a
// property's marketing content. Both operations run synchronously on the caller's thread.

#include <memory>

#include "sdk/api/delegates/LocMarketingDelegateManager.h"

namespace Velnora {

class LocMarketingControllerInterface {
  public:
    virtual ~LocMarketingControllerInterface() = default;

    // Appends `listener` to the providers (a listener added twice stands twice).
    virtual void addListener(std::shared_ptr<LocMarketingEventListener> listener) = 0;
    // Removes the first entry of `listener` among the providers; nothing when there is none.
    virtual void removeListener(const std::shared_ptr<LocMarketingEventListener>& listener) = 0;
};

}  // namespace Velnora
