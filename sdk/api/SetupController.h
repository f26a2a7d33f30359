#pragma once

// The door through which the host starts the SDK, and the one place where the host's start-up callback
// is kept. `initialize` sets the SDK up once; afterwards the engine's start-up outcome, its status
// updates and the property-list synchronisation's status messages are relayed to the latest callback on
// the caller's thread (dropped while none is stored).
//
// After the engine has reported a start-up failure, the next `initialize` sets the SDK up again (the
// host can retry, for example after a network error); otherwise a repeated `initialize` answers
// `onFailure(noError)` at once and starts nothing.
//
// Threads: any thread; the callback is kept under a lock that is never held while it is called.

#include <atomic>
#include <memory>

#include "engine/utils/tools/Mutex.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class SetupController {
  public:
    // The process-wide controller, created on first use (thread-safe) with the orchestrator's shared
    // instance of then; it becomes the network client's receiver of status messages. Never null.
    static std::shared_ptr<SetupController> shared();
    // Tests only: the next `shared` makes a new controller (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    virtual ~SetupController() = default;

    // Stores `callback` (replacing the earlier one); when the SDK is already set up and no start-up
    // failure was reported since, calls its onFailure(noError) and returns. Otherwise sets the SDK up
    // on this thread, in the user's preferred language and the current operation mode, and returns
    // when the set-up has finished.
    virtual void initialize(std::shared_ptr<CoreInitCallback> callback);
    // The relays to the stored callback.
    virtual void handleSuccess();
    virtual void handleFailure(EnumSdkError errorCode);
    virtual void handleStatusUpdate(EnumSdkUpdate update);
    virtual void setStatusMessage(int64_t messageType);
    // Whether the orchestrator has been set up.
    virtual bool hasInit();

  protected:
    SetupController();

  private:
    std::shared_ptr<CoreInitCallback> callback() const;

    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
    mutable VelnoraCpp::Mutex mutex_;
    std::shared_ptr<CoreInitCallback> callback_ VL_GUARDED_BY(mutex_);
    // The engine reported a start-up failure since the last set-up.
    bool startFailed_ VL_GUARDED_BY(mutex_) = false;
    // Set once the missing licence key has been reported: the warning is given at the first start-up only.
    std::atomic<bool> licenceWarned_{false};
    // Set once a start-up without a stated sandbox root has been reported.
    std::atomic<bool> sandboxWarned_{false};
};

}  // namespace Velnora
