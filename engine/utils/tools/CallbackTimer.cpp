#include "engine/utils/tools/CallbackTimer.h"

#include <exception>
#include <utility>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialScheduler.h"

// Design:
// - At most one timer thread exists per timer: `start` stops and joins the previous thread before it
//   creates the next one.
// - The next deadline is set at the moment of firing, before the callback runs, so periods run from the
//   start of one callback to the start of the next.
// - `mutex_` guards every member annotated with it and the transitions of `running_`, which operations
//   read first without the lock as a quick check. It is never held while the callback runs, nor while a
//   caller joins the timer thread (`joining_` tells other callers that a join is in progress, and
//   `threadId_` keeps the joined thread's identity until the join has completed).
// - Calls that wait for the callback (the join in `stop`, the wait in `resyncInterval(false)`) compare
//   `threadId_` with the calling thread and skip the wait on the timer thread itself.
// - Time comes from the engine clock, and the deadline wait is its timed wait, so a manual clock drives
//   the timer like the wall clock does (the advance waits for each firing to end; see EngineClock.h).
// - Lock order: the timer's `mutex_` is the innermost lock but for the engine clock's. Callers may hold their
// own locks when they
//   call into the timer; the timer calls out (the callback) only without `mutex_`.

namespace VelnoraCpp {

CallbackTimer::CallbackTimer() { ++TimerCount; }

CallbackTimer::~CallbackTimer() {
    stop();
    --TimerCount;
}

void CallbackTimer::start(int32_t interval_ms, std::function<void()> callback, bool fireImmediately) {
    MutexLock lock(mutex_);
    if (threadId_ == std::this_thread::get_id()) {
        // The running thread cannot join itself, and a second thread would break the one-thread rule.
        debugLog.e("CallbackTimer: start called from the timer's own callback is ignored");
        return;
    }
    stopLocked(/*untilNoThread=*/true);
    running_ = true;
    callbackRunning_ = false;
    rescheduled_ = false;
    paused_ = false;
    interval_ = std::chrono::milliseconds(interval_ms);
    orderKey_ = EngineClock::nextOrderKey();
    // The thread carries one unit of engine work from now until it ends, given back while it waits for
    // its deadline: an advance of a manual clock waits for it to start waiting.
    EngineClock::beginWork();
    threadLive_.store(true);
    if (fireImmediately) SerialScheduler::enlist(slot_, SerialScheduler::nextTicket());
    thread_ = std::thread(&CallbackTimer::run, this, std::move(callback), fireImmediately);
    threadId_ = thread_.get_id();
    ++ThreadCount;
}

void CallbackTimer::startSingleTimer(int32_t delay_ms, std::function<void()> callback) {
    start(
        delay_ms,
        [this, callback = std::move(callback)] {
            // Stop on every way out, also when the callback throws: a single shot fires once.
            struct StopOnExit {
                CallbackTimer* timer;
                ~StopOnExit() { timer->stop(); }
            } stop_on_exit{this};
            callback();
        },
        false);
}

void CallbackTimer::stop() {
    MutexLock lock(mutex_);
    stopLocked(/*untilNoThread=*/false);
}

void CallbackTimer::stopLocked(bool untilNoThread) {
    for (;;) {
        running_ = false;
        wake_.notifyAll();
        if (threadId_ == std::this_thread::get_id()) {
            // Inside the callback: the loop ends when the callback returns; the next start or stop from
            // another thread, or the destructor, joins the thread.
            return;
        }
        if (joining_) {
            callbackDone_.wait(mutex_, [this]() VL_REQUIRES(mutex_) { return !joining_; });
        } else if (thread_.joinable()) {
            std::thread finished = std::move(thread_);
            joining_ = true;
            // Released for the join so the timer thread can end its round; `joining_` keeps other callers
            // from joining too. The join cannot throw (the thread is joinable and is not this one), so
            // the lock is always taken back for the caller's scoped lock.
            mutex_.unlock();
            {
                // A caller in a turn of the serial scheduler lets the timer thread finish its round.
                const SerialScheduler::Blocked blocked([this] { return !threadLive_.load(); });
                finished.join();
            }
            mutex_.lock();
            joining_ = false;
            threadId_ = {};
            callbackDone_.notifyAll();
        } else {
            return;
        }
        if (!untilNoThread) return;
    }
}

void CallbackTimer::resyncInterval(bool fireNow) {
    if (!running_) return;
    MutexLock lock(mutex_);
    if (!running_) return;
    const Clock::time_point previous = deadline_;
    deadline_ = Clock::now();
    if (!fireNow) {
        deadline_ += interval_;
        if (callbackRunning_ && threadId_ != std::this_thread::get_id()) {
            callbackDone_.wait(mutex_, [this]() VL_REQUIRES(mutex_) { return !callbackRunning_; });
        }
    }
    endPauseLocked();
    if (!callbackRunning_) {
        rescheduled_ = true;
        wakeIfEarlier(previous);
    }
}

void CallbackTimer::pauseUntilResync() {
    MutexLock lock(mutex_);
    if (running_ && callbackRunning_ && threadId_ == std::this_thread::get_id()) paused_ = true;
}

void CallbackTimer::endPauseLocked() {
    if (!paused_) return;
    paused_ = false;
    // The paused thread waits for no deadline: only a notification brings it back to its new one.
    wake_.notifyAll();
}

void CallbackTimer::changeInterval(int32_t newInterval_ms) {
    if (!running_) return;
    MutexLock lock(mutex_);
    if (!running_) return;
    const std::chrono::milliseconds new_interval(newInterval_ms);
    const Clock::time_point previous = deadline_;
    deadline_ += new_interval - interval_;
    interval_ = new_interval;
    endPauseLocked();
    if (!callbackRunning_) {
        rescheduled_ = true;
        wakeIfEarlier(previous);
    }
}

void CallbackTimer::wakeIfEarlier(Clock::time_point previous) {
    // The timer thread waits for a deadline no later than `previous` and compares the current deadline
    // whenever it wakes, so a later deadline needs no wake-up: it would only cost the timer thread a
    // context switch per call (a serial queue resyncs its watchdog at every task start).
    if (deadline_ < previous) wake_.notifyAll();
}

bool CallbackTimer::isRunning() const {
    if (!running_) return false;
    MutexLock lock(mutex_);
    return running_ && thread_.joinable();
}

void CallbackTimer::run(std::function<void()> callback, bool fireImmediately) {
    const EngineClock::HeldWork held;
    SerialScheduler::bindCurrent(slot_);
    ReleasableMutexLock lock(mutex_);
    deadline_ = Clock::now();
    if (!fireImmediately) deadline_ += interval_;
    while (running_) {
        rescheduled_ = false;
        const Clock::time_point target = deadline_;
        EngineClock::waitUntil(wake_, mutex_, target, orderKey_);
        // A stop that took effect while waiting ends the loop even when the deadline has passed too.
        if (!running_) break;
        const Clock::time_point now = Clock::now();
        if (now < deadline_ || rescheduled_) continue;

        callbackRunning_ = true;
        deadline_ = now + interval_;
        lock.unlock();
        // With the serial scheduler on, a callback runs in a turn (a clock wake-up gives one; a timer
        // that fires at once takes one here).
        SerialScheduler::ensureTurn();
        try {
            callback();
        } catch (const std::exception& error) {
            debugLog.e("Error running item in CallbackTimer: %s", error.what());
        } catch (...) {
            // Callbacks must throw nothing else; dropping it keeps the thread (and the process) alive.
        }
        lock.lock();
        callbackRunning_ = false;
        callbackDone_.notifyAll();
        // Paused by the callback: asleep with no deadline, so neither a clock nor a manual advance wakes
        // it, until a resync, an interval change or a stop ends the pause.
        while (paused_ && running_) EngineClock::wait(wake_, mutex_);
    }
    lock.unlock();
    SerialScheduler::release();
    // A start's listing that no firing took (a stop came first) passes on.
    SerialScheduler::withdraw(slot_);
    threadLive_.store(false);
    --ThreadCount;
    EngineClock::endWork();
}

}  // namespace VelnoraCpp
