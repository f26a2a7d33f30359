/*
 * Converts the shared API object to its location interface; both pointers share ownership.
 */
#include "sdk/api/doors/LocationServicesManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreLocationServicesInterface> LocationServicesManager::shared() {
    return VelnoraCoreApi::shared();
}

}  // namespace Velnora
