#pragma once

// The holder of the host's initialisation delegate (held weakly: a delegate the host has destroyed counts
// as none). The orchestrator keeps one; nothing in the start-up calls it. Each notification runs on the
// caller's thread and logs a warning when no delegate is alive.

#include <memory>

#include "bridge/data/VLBuildingData.h"
#include "sdk/api/delegates/VLInitDelegate.h"
#include "sdk/api/delegates/VLWeakDelegate.h"

namespace Velnora {

class VLInitDelegateManager {
  public:
    // Holds `delegate` weakly, in place of any earlier one.
    void setDelegate(const std::shared_ptr<VLInitDelegate>& delegate) { delegate_.set(delegate); }
    // Posts the core notification "nearBuilding" (always), then, with a delegate, marks the map-data
    // store's property list updated and tells the delegate.
    void initSuccess(const std::shared_ptr<VLBuildingData>& buildingData);
    // With a delegate: marks the property list updated and tells the delegate.
    void initFailed();
    // With a delegate: tells it.
    void initCurrentPosition();
    void initFloorChange();

  private:
    // With a live delegate: marks the property list updated when asked, then runs `call` on it; without
    // one: logs `noDelegateWarning` at warning level for `function`.
    template <typename Call>
    void tell(const char* function, const char* noDelegateWarning, bool markPropertyInfosUpdated,
              Call&& call);

    VLWeakDelegate<VLInitDelegate> delegate_;
};

}  // namespace Velnora
