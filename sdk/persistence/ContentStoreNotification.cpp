#include "sdk/persistence/ContentStoreNotification.h"

#include <cinttypes>
#include <string>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

void postContentNotification(VLCoreNotificationType type, int64_t propertyId) {
    BridgeVLCoreNotificationManager::postToInstalled(
        type, NotificationUserInfo{{std::string("propertyId"), propertyId}});
}

void postContentSaved(VLCoreNotificationType type, int64_t propertyId, const char* label, const char* what) {
    postContentNotification(type, propertyId);
    VLPrint::p(VLPrint::Level::debug, __FILE__, "postNotification", __LINE__,
               "%s New Data Posted: Able to save %s for %" PRId64, label, what, propertyId);
}

}  // namespace Velnora
