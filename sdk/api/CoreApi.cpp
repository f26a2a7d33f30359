#include "sdk/api/CoreApi.h"

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

namespace {

// The property objects of the properties the engine holds in memory.
class LoadedPropertyController : public PropertyControllerInterface {
  public:
    std::shared_ptr<PropertyInfo> getInfo(int64_t propertyId) const override {
        return PropertyInfo::make(propertyId);
    }
};

}  // namespace

std::shared_ptr<SetupController> CoreApi::SetupManager() { return SetupController::shared(); }

void CoreApi::initialize(std::shared_ptr<CoreInitCallback> callback) {
    SetupManager()->initialize(std::move(callback));
}

bool CoreApi::hasInit() { return SetupManager()->hasInit(); }

std::shared_ptr<PropertyControllerInterface> CoreApi::PropertyManager() {
    if (auto installed = VLServiceSlot<PropertyControllerInterface>::installed()) return installed;
    static const auto builtIn = std::make_shared<LoadedPropertyController>();
    return builtIn;
}

void CoreApi::setPropertyManager(std::shared_ptr<PropertyControllerInterface> controller) {
    VLServiceSlot<PropertyControllerInterface>::install(std::move(controller));
}

}  // namespace Velnora
