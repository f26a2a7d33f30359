#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Calls a function object periodically, or once after a delay, on a thread of its own.
//
// Design:
// - At most one timer thread exists per timer. `start` first stops and joins the previous thread, so a
//   new thread is only created once the old one has ended.
// - Deadlines come from the steady clock. The next deadline is set at the moment of firing, before the
//   callback runs, so periods are measured from the start of one callback to the start of the next and
//   missed periods are not made up.
// - `mutex_` guards every member below it (except the two condition variables, which are used with it)
//   and the transitions of `running_`. It is never held while the callback runs, so the callback may call
//   `stop`, `changeInterval` and `resyncInterval` on its own timer.
// - Lock order: callers may hold their own locks while calling `resyncInterval(false)` (a serial queue
//   does), and that call waits for a running callback. A callback must therefore never wait for a lock
//   that the code calling `resyncInterval` holds.
// - Calls that wait for the callback (the join in `stop`, the wait in `resyncInterval(false)`) skip the
//   wait on the timer thread itself, so a callback never waits for itself.
// - A callback must not call `start`/`startSingleTimer` on its own timer (such a call is refused and
//   logged), and a timer must not be destroyed from its own callback.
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
    // callback runs, it returns after the callback has returned. No effect when not running.
    void resyncInterval(bool fireNow);

    // Sets a new interval and shifts the pending deadline by the difference, so the next firing comes one
    // new interval after the last one (at once if that moment has passed). No effect when not running.
    void changeInterval(int32_t newInterval_ms);

    // True while the timer runs and its thread has not been joined.
    bool isRunning() const;

    // Bookkeeping: live timers, and timer threads that have not ended.
    static inline std::atomic<int32_t> TimerCount{0};
    static inline std::atomic<int32_t> ThreadCount{0};

  private:
    using Clock = std::chrono::steady_clock;

    // The timer thread's loop.
    void run(std::function<void()> callback, bool fireImmediately);
    // Sets running to false, wakes the timer thread and joins it unless called on it. When `untilNoThread`
    // is true, also joins threads that other callers started meanwhile, until none remains.
    void stopLocked(std::unique_lock<std::mutex>& lock, bool untilNoThread) VL_REQUIRES(mutex_);

    // Wakes the timer thread when the deadline has moved before `previous`.
    void wakeIfEarlier(Clock::time_point previous) VL_REQUIRES(mutex_);

    std::atomic<bool> running_{false};
    mutable std::mutex mutex_;
    std::thread thread_ VL_GUARDED_BY(mutex_);
    // Identity of the current timer thread, kept while another caller joins it; empty once joined.
    std::thread::id thread_id_ VL_GUARDED_BY(mutex_);
    // True while a caller joins the timer thread without holding the lock.
    bool joining_ VL_GUARDED_BY(mutex_) = false;
    std::condition_variable wake_;
    // Notified each time a callback returns and each time a join has completed.
    std::condition_variable callback_done_;
    Clock::time_point deadline_ VL_GUARDED_BY(mutex_);
    std::chrono::milliseconds interval_ VL_GUARDED_BY(mutex_){0};
    bool callback_running_ VL_GUARDED_BY(mutex_) = false;
    bool rescheduled_ VL_GUARDED_BY(mutex_) = false;
};

}  // namespace VelnoraCpp
