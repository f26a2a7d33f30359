#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Calls a function object periodically, or once after a delay, on a thread of its own.
//
// - Threads: any thread may call any operation. At most one timer thread exists per timer; `start`
//   stops and joins the previous one first.
// - Periods are measured on the engine clock (EngineClock.h: the steady clock, or a manual clock that a
//   test or a replay advances) from the start of one callback to the start of the next; missed periods
//   are not made up. On a manual clock, timers due at the same moment fire in the order they were
//   started.
// - The callback runs without the timer's lock, so it may call `stop`, `changeInterval` and
//   `resyncInterval` on its own timer; those calls never wait for the callback that makes them. It must
//   not call `start` or `startSingleTimer` on its own timer (such a call is refused and logged), and a
//   timer must not be destroyed from its own callback.
// - What blocks: `stop`, `start` and the destructor wait for a running callback (except on the timer
//   thread), and so does `resyncInterval(false)`. Callers may hold locks of their own while calling
//   `resyncInterval(false)` (a serial queue does), so a callback must never wait for a lock that the
//   code calling `resyncInterval` holds.
class CallbackTimer {
  public:
    // An idle timer: not running, no thread.
    CallbackTimer();
    // Stops the timer and joins its thread; the callback never runs after the destructor has returned.
    ~CallbackTimer();

    CallbackTimer(const CallbackTimer&) = delete;
    CallbackTimer& operator=(const CallbackTimer&) = delete;

    // Stops any earlier run (waiting for a running callback), then calls `callback` on a new thread every
    // `interval_ms` milliseconds; the first call comes at once when `fireImmediately` is true, otherwise
    // one interval from now.
    void start(int32_t interval_ms, std::function<void()> callback, bool fireImmediately);

    // Calls `callback` once, `delay_ms` milliseconds from now, then stops. The timer stops after that one
    // firing even when the callback throws.
    void startSingleTimer(int32_t delay_ms, std::function<void()> callback);

    // Stops the timer. Unless called from the callback itself, returns only after the timer thread has
    // ended (a running callback has returned).
    void stop();

    // Restarts the current period: with `fireNow` the timer fires at once (or right after a running
    // callback), otherwise one interval from now; in that case, called from another thread while the
    // callback runs, it returns after the callback has returned. Ends a pause. No effect when not
    // running.
    void resyncInterval(bool fireNow);

    // Called from the callback: once it returns, the timer waits with no deadline, its thread asleep,
    // until the next `resyncInterval`, `changeInterval`, `start` or `stop`. For a timer with nothing to
    // do until its owner becomes active again: an idle period costs no wake-up. Ignored elsewhere.
    void pauseUntilResync();

    // Sets a new interval and shifts the pending deadline by the difference, so the next firing comes one
    // new interval after the last one (at once if that moment has passed). No effect when not running.
    void changeInterval(int32_t newInterval_ms);

    // True while the timer runs and its thread has not been joined.
    bool isRunning() const;

    // Bookkeeping: live timers, and timer threads that have not ended.
    static inline std::atomic<int32_t> TimerCount{0};
    static inline std::atomic<int32_t> ThreadCount{0};

  private:
    using Clock = EngineClock;

    // The timer thread's loop.
    void run(std::function<void()> callback, bool fireImmediately);
    // Sets running to false, wakes the timer thread and joins it unless called on it. When `untilNoThread`
    // is true, also joins threads that other callers started meanwhile, until none remains. Releases
    // `mutex_` while it joins.
    void stopLocked(bool untilNoThread) VL_REQUIRES(mutex_);

    // Ends a pause, waking the timer thread.
    void endPauseLocked() VL_REQUIRES(mutex_);

    // Wakes the timer thread when the deadline has moved before `previous`.
    void wakeIfEarlier(Clock::time_point previous) VL_REQUIRES(mutex_);

    // Changes under `mutex_`; read without it only as a quick check (see the design in the .cpp).
    std::atomic<bool> running_{false};
    // True from a start until its thread's loop has ended: what a join waits for.
    std::atomic<bool> threadLive_{false};
    // The timer thread's place in the serial scheduler's order (bound to it), so that a start can list
    // a firing that is due at once in the starter's order.
    SerialScheduler::Slot slot_;
    mutable Mutex mutex_;
    std::thread thread_ VL_GUARDED_BY(mutex_);
    // Identity of the current timer thread, kept while another caller joins it; empty once joined.
    std::thread::id threadId_ VL_GUARDED_BY(mutex_);
    // True while a caller joins the timer thread without holding the lock.
    bool joining_ VL_GUARDED_BY(mutex_) = false;
    Clock::time_point deadline_ VL_GUARDED_BY(mutex_);
    // Orders this timer's firings among others due at the same moment on a manual clock; new at each start.
    uint64_t orderKey_ VL_GUARDED_BY(mutex_) = 0;
    std::chrono::milliseconds interval_ VL_GUARDED_BY(mutex_){0};
    bool callbackRunning_ VL_GUARDED_BY(mutex_) = false;
    bool rescheduled_ VL_GUARDED_BY(mutex_) = false;
    // Set by `pauseUntilResync`; the timer thread waits without a deadline while it holds.
    bool paused_ VL_GUARDED_BY(mutex_) = false;
    // Both used with `mutex_`. `callbackDone_` is notified each time a callback returns and each time a
    // join has completed.
    CondVar wake_;
    CondVar callbackDone_;
};

}  // namespace VelnoraCpp
