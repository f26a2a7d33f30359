#pragma once

// The application's state as the platform reports it: active (in the foreground and receiving events),
// inactive (in the foreground but not receiving events, for example under a system alert) or in the
// background. A Linux host has no such lifecycle, so the state is active until the host or a test sets
// another one; the matching background and foreground notifications are posted by whoever changes it
// (NotificationCenter.h names them). Process-wide; every operation may be called from any thread.

#include <cstdint>

namespace Velnora {

enum class ApplicationState : int32_t {
    Active = 0,
    Inactive = 1,
    Background = 2,
};

class Application {
  public:
    // The current state; `Active` by default.
    static ApplicationState applicationState();
    static void setApplicationState(ApplicationState state);
    // Brings the default back (tests call it so that their order never matters).
    static void reset();
};

}  // namespace Velnora
