#pragma once

// A door for internal use to the user's answers to the engine's assisted-positioning questions: `shared` is
// the SDK's internal API object (VelnoraCoreApi) seen as a CoreAssistPosInterface, so that host code reaches
// it without naming that object.

#include <memory>

#include "sdk/api/doors/CoreAssistPosInterface.h"

namespace Velnora {

class AssistPosManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreAssistPosInterface> shared();

  private:
    AssistPosManager() = default;
};

}  // namespace Velnora
