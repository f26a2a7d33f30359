#pragma once

// The SDK's internal API object: what the public controllers and the set-up need of the rest of the SDK.
// It forwards to the orchestrator (VelnoraCoreSyncApi) and makes two choices of its own: the content
// language from the user's preferred languages, and the engine's mode code for an operation mode. Every
// operation may be called from any thread.

#include <memory>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLLanguageType.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/utility/OperationMode.h"

namespace Velnora {

class VelnoraCoreApi {
  public:
    // The shared instance, created on first use (thread-safe) with the orchestrator's shared instance of
    // that moment; never null.
    static std::shared_ptr<VelnoraCoreApi> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    virtual ~VelnoraCoreApi() = default;

    // The current operation mode, as the orchestrator keeps it; writing only stores the new mode.
    virtual OperationMode currentMode();
    virtual void setCurrentMode(OperationMode mode);
    // The content language of the user's most preferred language: its part before the first "-",
    // compared case-sensitively ("en", "fr", "ar", "he", "pt", "ja"); English for any other and when
    // there is no preferred language.
    virtual VLLanguageType bestLocalizedLanguage();
    // The engine's mode code for `mode`: positioning 1, data capture 4, calibration 2, location
    // simulator 5.
    virtual EnumSdkMode bestOperationMode(OperationMode mode);

  protected:
    // Holds the orchestrator's shared instance.
    VelnoraCoreApi();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora
