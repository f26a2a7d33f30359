/*
 * Narrows the shared `VelnoraCoreApi` object to its stored-image calls by pointer conversion.
 */
#include "sdk/api/doors/ImagesManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreAssetsInterface> ImagesManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
