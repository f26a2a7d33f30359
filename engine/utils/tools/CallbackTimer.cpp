#include "engine/utils/tools/CallbackTimer.h"

#include <exception>
#include <utility>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

CallbackTimer::CallbackTimer() { ++TimerCount; }

CallbackTimer::~CallbackTimer() {
    stop();
    --TimerCount;
}

void CallbackTimer::start(int32_t interval_ms, std::function<void()> callback, bool fireImmediately) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (thread_id_ == std::this_thread::get_id()) {
        // The running thread cannot join itself, and a second thread would break the one-thread rule.
        debugLog.e("CallbackTimer: start called from the timer's own callback is ignored");
        return;
    }
    stopLocked(lock, /*untilNoThread=*/true);
    running_ = true;
    callback_running_ = false;
    rescheduled_ = false;
    interval_ = std::chrono::milliseconds(interval_ms);
    thread_ = std::thread(&CallbackTimer::run, this, std::move(callback), fireImmediately);
    thread_id_ = thread_.get_id();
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
    std::unique_lock<std::mutex> lock(mutex_);
    stopLocked(lock, /*untilNoThread=*/false);
}

void CallbackTimer::stopLocked(std::unique_lock<std::mutex>& lock, bool untilNoThread) {
    for (;;) {
        running_ = false;
        wake_.notify_all();
        if (thread_id_ == std::this_thread::get_id()) {
            // Inside the callback: the loop ends when the callback returns; the next start or stop from
            // another thread, or the destructor, joins the thread.
            return;
        }
        if (joining_) {
            callback_done_.wait(lock, [this]() VL_REQUIRES(mutex_) { return !joining_; });
        } else if (thread_.joinable()) {
            std::thread finished = std::move(thread_);
            joining_ = true;
            lock.unlock();
            finished.join();
            lock.lock();
            joining_ = false;
            thread_id_ = {};
            callback_done_.notify_all();
        } else {
            return;
        }
        if (!untilNoThread) return;
    }
}

void CallbackTimer::resyncInterval(bool fireNow) {
    if (!running_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) return;
    const Clock::time_point previous = deadline_;
    deadline_ = Clock::now();
    if (!fireNow) {
        deadline_ += interval_;
        if (callback_running_ && thread_id_ != std::this_thread::get_id()) {
            callback_done_.wait(lock, [this]() VL_REQUIRES(mutex_) { return !callback_running_; });
        }
    }
    if (!callback_running_) {
        rescheduled_ = true;
        wakeIfEarlier(previous);
    }
}

void CallbackTimer::changeInterval(int32_t newInterval_ms) {
    if (!running_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) return;
    const std::chrono::milliseconds new_interval(newInterval_ms);
    const Clock::time_point previous = deadline_;
    deadline_ += new_interval - interval_;
    interval_ = new_interval;
    if (!callback_running_) {
        rescheduled_ = true;
        wakeIfEarlier(previous);
    }
}

void CallbackTimer::wakeIfEarlier(Clock::time_point previous) {
    // The timer thread waits for a deadline no later than `previous` and compares the current deadline
    // whenever it wakes, so a later deadline needs no wake-up: it would only cost the timer thread a
    // context switch per call (a serial queue resyncs its watchdog at every task start).
    if (deadline_ < previous) wake_.notify_all();
}

bool CallbackTimer::isRunning() const {
    if (!running_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ && thread_.joinable();
}

void CallbackTimer::run(std::function<void()> callback, bool fireImmediately) {
    std::unique_lock<std::mutex> lock(mutex_);
    deadline_ = Clock::now();
    if (!fireImmediately) deadline_ += interval_;
    while (running_) {
        rescheduled_ = false;
        const Clock::time_point target = deadline_;
        wake_.wait_until(lock, target);
        // A stop that took effect while waiting ends the loop even when the deadline has passed too.
        if (!running_) break;
        const Clock::time_point now = Clock::now();
        if (now < deadline_ || rescheduled_) continue;

        callback_running_ = true;
        deadline_ = now + interval_;
        lock.unlock();
        try {
            callback();
        } catch (const std::exception& error) {
            debugLog.e("Error running item in CallbackTimer: %s", error.what());
        } catch (...) {
            // Callbacks must throw nothing else; dropping it keeps the thread (and the process) alive.
        }
        lock.lock();
        callback_running_ = false;
        callback_done_.notify_all();
    }
    --ThreadCount;
}

}  // namespace VelnoraCpp
