#include "sdk/api/listeners/ValidBlueDotCallbackListenerManager.h"

#include "bridge/wrapper/VLVelnoraLib.h"

namespace Velnora {

void ValidBlueDotCallbackListenerManager::onValidBlueDotStateChange(EnumValidBlueDotError error) {
    error_.store(error);
    notifyDelegates(
        [error](ValidBlueDotCallbackListener& listener) { listener.onValidBlueDotStateChange(error); });
}

EnumValidBlueDotError ValidBlueDotCallbackListenerManager::getValidBlueDotErrorType() const {
    // The bridge answers one of the enumeration's values (400 for any the engine adds).
    return static_cast<EnumValidBlueDotError>(VLVelnoraLib::sharedInstance()->getValidBlueDotErrorType());
}

}  // namespace Velnora
