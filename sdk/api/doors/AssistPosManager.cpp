/*
 * Gives out the `VelnoraCoreApi` instance as its assisted-positioning interface; no copy is made.
 */
#include "sdk/api/doors/AssistPosManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreAssistPosInterface> AssistPosManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
