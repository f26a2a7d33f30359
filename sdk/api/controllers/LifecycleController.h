#pragma once

// The host's door for the application's lifecycle notices. All three notices are accepted and do
// nothing: the application's foreground and background transitions reach the engine through the host
// bridge's own observation of the platform's application state, not through this controller. Any thread.

#include <memory>

namespace Velnora {

class LifecycleController {
  public:
    // The process-wide instance, created on first use (thread-safe); never null.
    static std::shared_ptr<LifecycleController> shared();

    virtual ~LifecycleController() = default;
    LifecycleController(const LifecycleController&) = delete;
    LifecycleController& operator=(const LifecycleController&) = delete;

    // The application came to the foreground; does nothing.
    virtual void onResume();
    // The application went to the background; does nothing.
    virtual void onPause();
    // The application is ending; does nothing.
    virtual void onDestroy();

  protected:
    LifecycleController() = default;
};

}  // namespace Velnora
