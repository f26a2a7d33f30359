#pragma once

// A door for internal use to the developer settings: `shared` is the developer settings object
// (DeveloperSettings) seen as a CoreSettingsInterface: the data-capture identifier and the switches into
// data-capture or calibration mode.

#include <memory>

#include "sdk/utility/DeveloperSettings.h"

namespace Velnora {

class DeveloperSettingsInternalUtils {
  public:
    // The developer settings' shared instance, created on first use (thread-safe); never null.
    static std::shared_ptr<CoreSettingsInterface> shared();

  private:
    DeveloperSettingsInternalUtils() = default;
};

}  // namespace Velnora
