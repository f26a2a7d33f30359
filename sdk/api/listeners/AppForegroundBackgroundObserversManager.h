#pragma once

// Tells the host's listeners that the application moved to the foreground or the background; keeps
// nothing. It does not observe the application's lifecycle itself: the host reports the moves through
// `notifyForeground` and `notifyBackground`.

#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class AppForegroundBackgroundListener {
  public:
    virtual ~AppForegroundBackgroundListener() = default;
    // The application came to the foreground.
    virtual void onAppForeground() = 0;
    // The application moved to the background.
    virtual void onAppBackground() = 0;
};

class AppForegroundBackgroundObserversManager final
    : public VLListenerManager<AppForegroundBackgroundObserversManager, AppForegroundBackgroundListener> {
  public:
    // Calls every listener's `onAppForeground`.
    void notifyForeground();
    // Calls every listener's `onAppBackground`.
    void notifyBackground();

  private:
    friend class VLListenerManager<AppForegroundBackgroundObserversManager, AppForegroundBackgroundListener>;
    AppForegroundBackgroundObserversManager() = default;
};

}  // namespace Velnora
