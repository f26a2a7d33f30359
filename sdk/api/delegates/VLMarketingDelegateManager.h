#pragma once

// Holds the host's one marketing delegate without owning it, and hands it the marketing events; once the
// host has destroyed its delegate, an event is dropped with a warning. The host may create its own; the
// orchestrator keeps one. Any thread may use it; an event is handed over on the caller's thread.

#include <memory>

#include "bridge/data/VLEvent.h"
#include "sdk/api/delegates/VLWeakDelegate.h"

namespace Velnora {

class VLMarketingDelegate {
  public:
    virtual ~VLMarketingDelegate() = default;
    // A marketing event for the host.
    virtual void onMarketing(const std::shared_ptr<VLEvent>& event) = 0;
};

class VLMarketingDelegateManager final {
  public:
    // Keeps `delegate` without owning it, in place of any earlier one.
    void setDelegate(const std::shared_ptr<VLMarketingDelegate>& delegate);
    // Calls the delegate's `onMarketing` when it is still alive; else logs a warning and drops `event`.
    void onMarketing(const std::shared_ptr<VLEvent>& event) const;
    // The delegate while it is alive; null otherwise.
    std::shared_ptr<VLMarketingDelegate> delegate() const;

  private:
    VLWeakDelegate<VLMarketingDelegate> delegate_;
};

}  // namespace Velnora
