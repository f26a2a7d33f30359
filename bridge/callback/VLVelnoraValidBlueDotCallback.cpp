/*
 * Logs before looking for the SDK entry, so a report reaches the log call even when no SDK is
 * installed to receive it; only the forwarding depends on the entry.
 */
#include "bridge/callback/VLVelnoraValidBlueDotCallback.h"

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"
#include "bridge/support/VLBridgeServices.h"

namespace Velnora {

namespace {

// The level passed to objcP for these routine reports.
constexpr int64_t kDebug = 1;

}  // namespace

void VLVelnoraValidBlueDotCallback::onValidBlueDotStateChange(VelnoraCpp::ValidBlueDotErrorType type) {
    VLBridgeServices::objcP(
        kDebug,
        "virtual void VLVelnoraValidBlueDotCallback::onValidBlueDotStateChange(ValidBlueDotErrorType)", "%s",
        "#ValidBlueDotCalled: VLVelnoraValidBlueDotCallback::onValidBlueDotStateChange called");
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->onValidBlueDotStateChange(VLEnumConverter::convertFromValidBlueDotErrorType(type));
}

}  // namespace Velnora
