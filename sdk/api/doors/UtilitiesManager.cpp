/*
 * Returns the shared API object through its utilities interface, sharing ownership.
 */
#include "sdk/api/doors/UtilitiesManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreUtilitiesInterface> UtilitiesManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
