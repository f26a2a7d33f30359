#pragma once

// The SDK's internal API: the orchestrator's entry for the public API. For now it holds the current
// operation mode, which the public start-up starts the SDK in.

#include <memory>

#include "sdk/utility/OperationMode.h"

namespace Velnora {

class VelnoraCoreApi {
  public:
    // The shared instance, created once on first use (safe under concurrent first use).
    static const std::shared_ptr<VelnoraCoreApi>& shared();

    // The current operation mode; writing only stores the new mode.
    OperationMode currentMode() const { return VLCurrentOperationMode::get(); }
    void setCurrentMode(OperationMode mode) { VLCurrentOperationMode::set(mode); }
};

}  // namespace Velnora
