#pragma once

// Repeats the property-list synchronisation in the background while a retry policy asks for it. A
// repeating timer (one thread of its own, named after the queue "VLNetworkRetryManager-RetryTimer")
// ticks every `RETRY_DURATION_SHORT` seconds, 15 by default; each tick looks at the property-list retry
// count of the owning network client and, while it is not 0, starts one synchronisation in the
// background and consumes one retry; a synchronisation that succeeds clears the policy. A tick that
// finds a synchronisation still running (started by an earlier tick or by anyone else) does nothing,
// so a hanging server never piles up blocked runs. Policies for property-data and building-data
// downloads are stored but no tick acts on them.
//
// Threads: every operation may be called from any thread. The timer's mutex guards its state and is never
// held while a tick runs. The owner is reached through a weak reference, so a tick after the owner has gone
// does nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/utils/tools/Mutex.h"
#include "sdk/network/VLRequestType.h"

namespace Velnora {

class VLNetworkManager;

class VLNetworkRetryManager {
  public:
    // The label of the timer's thread.
    static constexpr char kQueueLabel[] = "VLNetworkRetryManager-RetryTimer";

    // A manager for `core`, ticking every `retryInterval_s` seconds once started; no timer yet.
    explicit VLNetworkRetryManager(std::weak_ptr<VLNetworkManager> core, double retryInterval_s = 15.0);
    // Stops the timer and waits for its thread.
    virtual ~VLNetworkRetryManager();
    VLNetworkRetryManager(const VLNetworkRetryManager&) = delete;
    VLNetworkRetryManager& operator=(const VLNetworkRetryManager&) = delete;

    // The tick interval in seconds.
    double RETRY_DURATION_SHORT() const { return retryInterval_s_; }

    // `propertyInfo`: sets the property-list count to `retryTimes` (`override`) or only when no policy is
    // active. `propertyData`, `buildingData`: without `id` or `language` logs "Cannot create any retry
    // policy without id or language" at error level and stores nothing; else stores the policy (replacing
    // with `override`, else only when the identifier has none). Other types: nothing.
    virtual void createRetryPolicy(bool override, int64_t retryTimes, std::optional<int64_t> id,
                                   std::optional<int64_t> language, std::optional<VLRequestType> type,
                                   std::function<void(bool)> completion);
    // Starts the timer, replacing a running one; the first tick comes one interval later. Returns at once.
    virtual void startRetry();
    // Stops the timer and returns once it has stopped (at once when called from a tick).
    virtual void stopRetry();
    // One tick, on the caller's thread (see the class comment).
    virtual void retry();

    // True while the timer runs.
    bool isRunning() const;

  private:
    // The timer's state, shared with its thread, which may outlive this manager by one tick (a tick that
    // drops the last reference to the owner ends the manager on the timer's own thread).
    // Its waits are on the engine clock, so a manual clock drives the ticks in tests and replays.
    struct Timer {
        VelnoraCpp::Mutex mutex;
        VelnoraCpp::CondVar wake;
        // Each start makes a new generation; a timer thread ends when its generation is no longer current.
        uint64_t generation VL_GUARDED_BY(mutex) = 0;
        bool running VL_GUARDED_BY(mutex) = false;
        std::thread thread VL_GUARDED_BY(mutex);
    };
    // The timer thread's loop: a tick every `interval_s` through the owner's retry manager.
    static void run(std::shared_ptr<Timer> timer, uint64_t generation, std::weak_ptr<VLNetworkManager> core,
                    double interval_s);
    // Ends the running timer thread (joined, or detached when it is the calling thread).
    static void finish(std::thread thread);

    const std::weak_ptr<VLNetworkManager> core_;
    const double retryInterval_s_;
    // Shared with the synchronisation's completion, which may outlive this manager.
    const std::shared_ptr<std::atomic<bool>> retryRunPending_ = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<Timer> timer_ = std::make_shared<Timer>();
};

}  // namespace Velnora
