/*
 * Unlike the neighbouring doors, this one leads to `DeveloperSettings`, not `VelnoraCoreApi`.
 */
#include "sdk/api/doors/DeveloperSettingsInternalUtils.h"

namespace Velnora {

std::shared_ptr<CoreSettingsInterface> DeveloperSettingsInternalUtils::shared() {
    return DeveloperSettings::shared();
}

}  // namespace Velnora
