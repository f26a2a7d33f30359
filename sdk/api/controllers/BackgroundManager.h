#pragma once

// Registers and removes the host's listeners for the application's moves between foreground and
// background; they are held by the shared AppForegroundBackgroundObserversManager, so a listener added
// here is the same registration as one added there. One instance for the process; every operation runs
// on the caller's thread.

#include <memory>

#include "sdk/api/listeners/AppForegroundBackgroundObserversManager.h"

namespace Velnora {

class BackgroundManager final {
  public:
    BackgroundManager(const BackgroundManager&) = delete;
    BackgroundManager& operator=(const BackgroundManager&) = delete;

    // The one instance, created on first use (thread-safe), alive until the process ends.
    static BackgroundManager& shared();

    // `addDelegate` on the foreground/background manager.
    void addListener(std::shared_ptr<AppForegroundBackgroundListener> listener);
    // `removeDelegate` on the foreground/background manager.
    void removeListener(const std::shared_ptr<AppForegroundBackgroundListener>& listener);
    // Does nothing: nothing in the SDK scans off the premises, so there is nothing to restrict.
    void restrictOffPremiseLocationScanning(bool restrict);

  private:
    BackgroundManager();

    AppForegroundBackgroundObserversManager& appStateManager_;
};

}  // namespace Velnora
