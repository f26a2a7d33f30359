#pragma once

// The core notification a store manager posts after it saved a property's content: the notification
// `type` with {"propertyId": id} through the bridge seam, then the line "<label> New Data Posted: Able to
// save <what> for <id>" (debug level: a success line at error level would end the process under the
// error-abort setting). Any thread.

#include <cstdint>

#include "bridge/support/VLCoreNotificationType.h"

namespace Velnora {

// Posts the core notification `type` with {"propertyId": id} through the bridge seam, and logs nothing.
void postContentNotification(VLCoreNotificationType type, int64_t propertyId);
// `postContentNotification`, then the line above.
void postContentSaved(VLCoreNotificationType type, int64_t propertyId, const char* label, const char* what);

}  // namespace Velnora
