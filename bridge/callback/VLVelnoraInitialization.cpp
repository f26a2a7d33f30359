/*
 * Reports each start-up event in two steps: a log line first, then the call into the SDK's
 * start-up entries if these are installed.
 */
#include "bridge/callback/VLVelnoraInitialization.h"

#include <memory>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiStartup.h"
#include "bridge/support/VLBridgeServices.h"

namespace Velnora {

namespace {

// Log levels as VLBridgeServices::objcP takes them.
constexpr int64_t kDebug = 1;
constexpr int64_t kWarning = 2;

}  // namespace

void VLVelnoraInitialization::onSuccess() {
    // Logged before the lookup, so the outcome leaves a trace even when no SDK entries are
    // installed to receive it.
    VLBridgeServices::objcP(kDebug, "virtual void VLVelnoraInitialization::onSuccess()",
                            "Cpp init succeeded");
    if (const auto api = BridgeVelnoraCoreSyncApiStartup::installed()) api->onSDKSuccess();
}

void VLVelnoraInitialization::onStatusUpdate(VelnoraCpp::SdkUpdateType update) {
    // The number logged is the engine's own enum value, taken before conversion, so it need not
    // equal the value the SDK receives.
    VLBridgeServices::objcP(kDebug, "virtual void VLVelnoraInitialization::onStatusUpdate(SdkUpdateType)",
                            "Cpp status update with sdk update code: %d", static_cast<int>(update));
    if (const auto api = BridgeVelnoraCoreSyncApiStartup::installed())
        api->onSDKStatusUpdate(VLEnumConverter::convertFromUpdateType(update));
}

void VLVelnoraInitialization::onFailure(VelnoraCpp::SdkErrorType error) {
    VLBridgeServices::objcP(kWarning, "virtual void VLVelnoraInitialization::onFailure(SdkErrorType)",
                            "Cpp init failed with error code: %d", static_cast<int>(error));
    if (const auto api = BridgeVelnoraCoreSyncApiStartup::installed())
        api->onSDKFailure(VLEnumConverter::convertFromErrorType(error));
}

}  // namespace Velnora
