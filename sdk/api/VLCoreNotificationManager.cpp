#include "sdk/api/VLCoreNotificationManager.h"

#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"

namespace Velnora {

std::shared_ptr<VLCoreNotificationManager> VLCoreNotificationManager::main() {
    // Never destroyed, so a post during static destruction finds an instance, not a destroyed one.
    static auto* const instance =
        new std::shared_ptr<VLCoreNotificationManager>(std::make_shared<VLCoreNotificationManager>());
    return *instance;
}

void VLCoreNotificationManager::install() { BridgeVLCoreNotificationManager::install(main()); }

std::optional<std::string> VLCoreNotificationManager::getRaw(int64_t type) {
    const char* ending = nullptr;
    switch (type) {
        case kImageFetched:
            ending = "image.fetched";
            break;
        case kBuildingDataDeserialized:
            ending = "building.data.deserialized";
            break;
        case kPropertyDataDeserialized:
            ending = "property.data.deserialized";
            break;
        default:
            return std::nullopt;
    }
    return std::string(kCoreBundleId) + ending;
}

void VLCoreNotificationManager::postNotification(int64_t type) {
    std::optional<std::string> name = getRaw(type);
    if (!name) return;
    DispatchQueue::main().async(
        [name = std::move(*name)] { NotificationCenter::defaultCenter().post(name); });
}

}  // namespace Velnora
