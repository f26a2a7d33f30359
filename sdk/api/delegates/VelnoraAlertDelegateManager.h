#pragma once

// An ordered list of the host's alert delegates (owning, duplicates allowed, removal by identity). The
// host may create its own; the orchestrator and the alerts controller each keep one. Nothing in the SDK
// tells the delegates of an alert yet. Any thread may use it.

#include <memory>
#include <string>

#include "sdk/api/listeners/VLListenerList.h"

namespace Velnora {

class VelnoraAlertDelegate {
  public:
    virtual ~VelnoraAlertDelegate() = default;
    // An emergency alert `alertId` was raised.
    virtual void onEmergencyAlert(const std::string& alertId) = 0;
};

class VelnoraAlertDelegateManager final {
  public:
    // Appends `delegate` (a null delegate is ignored).
    void addDelegate(std::shared_ptr<VelnoraAlertDelegate> delegate) { delegates_.add(std::move(delegate)); }
    // Removes the first entry that is `delegate`; nothing when there is none.
    void removeDelegate(const std::shared_ptr<VelnoraAlertDelegate>& delegate) {
        delegates_.remove(delegate.get());
    }
    // The number of registered delegates.
    size_t count() const { return delegates_.size(); }

  private:
    VLListenerList<VelnoraAlertDelegate> delegates_;
};

}  // namespace Velnora
