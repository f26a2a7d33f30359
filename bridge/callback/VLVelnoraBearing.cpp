/*
 * Moves heading events off the calling thread as small tasks that carry their value by copy. The
 * events share one serial queue, so a confidence and a heading also keep their order relative to
 * each other.
 */
#include "bridge/callback/VLVelnoraBearing.h"

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiHeading.h"

namespace Velnora {

VLVelnoraBearing::VLVelnoraBearing() : queue_("VLVelnoraBearing") {}

VLVelnoraBearing::~VLVelnoraBearing() = default;

void VLVelnoraBearing::onPhoneHeadingChange(float headingRad) {
    queue_.async([heading = static_cast<double>(headingRad)] {
        // The entries are looked up when the task runs, not when the event is queued; if none are
        // installed at that moment, the event is dropped.
        if (const auto api = BridgeVelnoraCoreSyncApiHeading::installed())
            api->onPhoneHeadingChanged(heading);
    });
}

void VLVelnoraBearing::onPhoneHeadingAccuracyChange(VelnoraCpp::Confidence accuracy) {
    const VLConfidence converted = VLEnumConverter::convertFromConfidence(accuracy);
    // The task captures the converted value and not the adapter.
    queue_.async([converted] {
        if (const auto api = BridgeVelnoraCoreSyncApiHeading::installed())
            api->onPhoneHeadingAccuracyChanged(converted);
    });
}

void VLVelnoraBearing::onUserHeadingChange(float headingRad) {
    queue_.async([heading = static_cast<double>(headingRad)] {
        if (const auto api = BridgeVelnoraCoreSyncApiHeading::installed()) api->onUserHeadingChanged(heading);
    });
}

void VLVelnoraBearing::onFusedUserHeadingChange(float headingRad) {
    queue_.async([heading = static_cast<double>(headingRad)] {
        if (const auto api = BridgeVelnoraCoreSyncApiHeading::installed())
            api->onFusedUserHeadingChanged(heading);
    });
}

void VLVelnoraBearing::waitIdle() { queue_.waitIdle(); }

}  // namespace Velnora
