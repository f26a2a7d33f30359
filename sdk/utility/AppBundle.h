#pragma once

// The locator of the SDK's own resource bundle, where images are looked up by name and localisation
// tables are read.

#include <memory>

#include "platform/PlatformBundle.h"

namespace Velnora {

class AppBundle {
  public:
    virtual ~AppBundle() = default;

    // The shared instance, made on first use (once, also under concurrent first use); never destroyed.
    static AppBundle& shared();

    // The SDK's own bundle (the platform's framework bundle); null only when its folder is missing.
    virtual std::shared_ptr<const PlatformBundle> bundle() const;
};

}  // namespace Velnora
