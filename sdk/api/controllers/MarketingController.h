#pragma once

// The marketing controller the host receives: registers and removes the host's marketing-content
// providers with the orchestrator (VelnoraCoreSyncApi), which asks them when the engine wants a property's
// marketing content. It checks nothing and keeps nothing beyond the orchestrator it was made with.

#include <memory>

#include "sdk/api/controllers/LocMarketingControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class MarketingController : public LocMarketingControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<MarketingController> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    ~MarketingController() override = default;

    void addListener(std::shared_ptr<LocMarketingEventListener> listener) override;
    void removeListener(const std::shared_ptr<LocMarketingEventListener>& listener) override;

  protected:
    // Holds the orchestrator's shared instance.
    MarketingController();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora
