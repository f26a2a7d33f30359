/*
 * Converts the shared `VelnoraCoreApi` pointer to its analytics interface, sharing ownership.
 */
#include "sdk/api/doors/AnalyticsManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreAnalyticsInterface> AnalyticsManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
