#pragma once

// The host's marketing-content providers, asked in order when the engine wants a property's marketing
// content; the first that answers supplies it. Owning, duplicates allowed, removal by identity. The host
// may create its own; the orchestrator keeps one. Any thread may use it; a request runs the providers on
// its own thread (the engine thread that waits for the answer).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/api/listeners/VLListenerList.h"

namespace Velnora {

class LocMarketingEventListener {
  public:
    virtual ~LocMarketingEventListener() = default;
    // The marketing content of property `propertyId` (its campaigns as JSON text), or nothing.
    virtual std::optional<std::string> onMarketingContentRequest(int64_t propertyId) = 0;
};

class LocMarketingDelegateManager final {
  public:
    // Appends `delegate` (a null delegate is ignored).
    void addDelegate(std::shared_ptr<LocMarketingEventListener> delegate);
    // Removes the first entry that is `delegate`; nothing when there is none.
    void removeDelegate(const std::shared_ptr<LocMarketingEventListener>& delegate);
    // The first text a provider answers, asking them in order and none after it; nothing when none
    // answers. Without any provider it logs a warning and answers nothing.
    std::optional<std::string> onMarketingContentRequest(int64_t propertyId) const;
    // The number of registered providers.
    size_t count() const { return delegates_.size(); }

  private:
    VLListenerList<LocMarketingEventListener> delegates_;
};

}  // namespace Velnora
