#include "sdk/api/controllers/LifecycleController.h"

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedLifecycleController final : public LifecycleController {};

}  // namespace

std::shared_ptr<LifecycleController> LifecycleController::shared() {
    return VLSharedInstance<SharedLifecycleController>::get();
}

void LifecycleController::onResume() {}

void LifecycleController::onPause() {}

void LifecycleController::onDestroy() {}

}  // namespace Velnora
