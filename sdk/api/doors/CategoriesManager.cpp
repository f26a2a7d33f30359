/*
 * Holds no state: each call asks `VelnoraCoreApi` for the instance behind the category trees.
 */
#include "sdk/api/doors/CategoriesManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreCategoriesInterface> CategoriesManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
