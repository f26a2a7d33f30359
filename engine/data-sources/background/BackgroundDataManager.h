#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/data-sources/background/OnImmediateBackgroundListener.h"
#include "engine/data-sources/background/OnSustainedBackgroundListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

// Turns the application's foreground and background transitions into two kinds of event: an immediate
// event at every transition, and a sustained event once the application has stayed in the background
// for 30 seconds (false), then again when it comes back (true). Listeners register through the two
// observables.
//
// Threads: `onBackground` and `onForeground` may be called from any thread and run one at a time; their
// events are broadcast on the calling thread, except the background sustained event, which comes from the
// timer's thread. `onForeground` waits for a sustained event being broadcast to finish, and then reports
// the return to the foreground, so listeners always hear false before true.
class BackgroundDataManager : private SerialExecutionQueueProvider,
                              public Observable<OnImmediateBackgroundListener>,
                              public Observable<OnSustainedBackgroundListener> {
  public:
    static constexpr char kLogTag[] = "BackgroundDataManager:";

    BackgroundDataManager();
    // Cancels a pending sustained event without sending it.
    ~BackgroundDataManager() override;

    BackgroundDataManager(const BackgroundDataManager&) = delete;
    BackgroundDataManager& operator=(const BackgroundDataManager&) = delete;

    // Immediate false, then (re)starts the 30-second wait for the sustained false.
    void onBackground();
    // Immediate true; then either cancels a pending sustained event (the background stay was short) or
    // sends the sustained true.
    void onForeground();

    // Calls every immediate listener with `isForeground`, on this thread.
    void notifyObservers_immediateBackgroundEvent(bool isForeground);
    // Calls every sustained listener with `isForeground`, on this thread.
    void notifyObservers_sustainedBackgroundEvent(bool isForeground);

  private:
    // The timer's callback: sends the sustained false unless a foreground came first.
    void onSustainedDelayElapsed();

    // Design: `transitionMutex_` makes the two transitions run one at a time; the timer's callback never
    // takes it, so `onForeground` may wait for the callback while holding it. `sustainedPending_` is true
    // from a background until its sustained false is sent or cancelled; whoever clears it (the callback
    // or `onForeground`, after stopping the timer) decides whether the sustained false was sent.
    std::atomic<bool> beingDestroyed_{false};
    Mutex transitionMutex_;
    std::atomic<bool> sustainedPending_{false};
    int32_t sustained_delay_ms_ = 30000;
    std::unique_ptr<CallbackTimer> sustained_timer_ VL_GUARDED_BY(transitionMutex_);
};

}  // namespace VelnoraCpp
