#pragma once

// The SDK's public entry, as far as its other parts reach it: the property controller. Until a controller
// is installed, the built-in one answers with the property objects of what the engine holds in memory
// (PropertyInfo::make). Installing and reading are thread-safe; a caller keeps the controller it read
// alive while it uses it.

#include <memory>

#include "sdk/api/PropertyControllerInterface.h"

namespace Velnora {

class CoreApi {
  public:
    // The installed property controller, else the built-in one. Never null.
    static std::shared_ptr<PropertyControllerInterface> PropertyManager();
    // Installs `controller` for the whole process; null restores the built-in one.
    static void setPropertyManager(std::shared_ptr<PropertyControllerInterface> controller);
};

}  // namespace Velnora
