/*
 * Returns the shared API object through its property interface, sharing ownership with it.
 */
#include "sdk/api/doors/PropertyServicesManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CorePropertyServicesInterface> PropertyServicesManager::shared() {
    return VelnoraCoreApi::shared();
}

}  // namespace Velnora
