#pragma once

// The host's start-up callback, given to CoreApi::initialize. The set-up controller keeps it and calls
// it on the thread that reports: the engine's start-up thread for the outcome and the status updates,
// the synchronising thread for the status messages; never hopping to the main thread.

#include <cstdint>

#include "bridge/converter/VLEnumConverter.h"

namespace Velnora {

class CoreInitCallback {
  public:
    virtual ~CoreInitCallback() = default;
    // The engine started.
    virtual void onSuccess() = 0;
    // The engine did not start, or the SDK was already set up (`noError`).
    virtual void onFailure(EnumSdkError errorCode) = 0;
    // A start-up status update.
    virtual void onStatusUpdate(EnumSdkUpdate update) = 0;
    // A progress message 1 to 7 of the property-list synchronisation (VLNetworkManager::kStatus...).
    virtual void onStatusMessage(int64_t messageType) = 0;
};

}  // namespace Velnora
