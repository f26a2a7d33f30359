#pragma once

// The SDK's public entry: the host starts the SDK with `initialize` and reaches the set-up controller and
// the property controller through it. Until a property controller is installed, the built-in one answers with
// the property objects of what the engine holds in memory (PropertyInfo::make). Installing and reading are
// thread-safe; a caller keeps the controller it read alive while it uses it.

#include <memory>

#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/PropertyControllerInterface.h"
#include "sdk/api/SetupController.h"

namespace Velnora {

class CoreApi {
  public:
    CoreApi() = delete;

    // The set-up controller (the same shared object at every call).
    static std::shared_ptr<SetupController> SetupManager();
    // Starts the SDK on the caller's thread and returns when its set-up has run; the engine's outcome
    // reaches `callback` later (see SetupController::initialize).
    static void initialize(std::shared_ptr<CoreInitCallback> callback);
    // Whether the SDK has been set up.
    static bool hasInit();

    // The installed property controller, else the built-in one. Never null.
    static std::shared_ptr<PropertyControllerInterface> PropertyManager();
    // Installs `controller` for the whole process; null restores the built-in one.
    static void setPropertyManager(std::shared_ptr<PropertyControllerInterface> controller);
};

}  // namespace Velnora
