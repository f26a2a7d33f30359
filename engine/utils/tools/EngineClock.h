#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <ratio>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

// The engine clock: the one source of time for every read of the time, sleep and timed wait in the
// engine. It follows the wall clock, or a manual clock that a test or a replay moves forward.
//
// Design
//
// Time. `EngineClock::now()` is a steady time point and `EngineClock::unixTime_ms()` the Unix time in
// milliseconds. On the wall clock they are the system's monotonic clock (plus an offset, see below) and
// its real-time clock. While a `ManualClock` is installed both stand still until it is advanced, and
// both move by the same amount: Unix time = the start time given to the ManualClock + the steady time
// elapsed since it was installed. Steady time never goes backwards across an installation or its
// removal: the manual clock starts at the current engine time, and when it is removed the wall clock
// keeps the lead it gained as a constant offset, so deadlines computed before a switch stay valid.
//
// Waits. Every timed wait of the engine (a timer's deadline, a sleep, a condition-variable wait with a
// limit) is made through this class. On the wall clock it is the native timed wait. On the manual
// clock the waiting thread registers a waiter (deadline, order key, the condition variable it waits
// on) and blocks on the clock's own condition variable until it is woken: by the clock reaching the
// deadline, by a notification of its condition variable (`CondVar` forwards notifications to the
// clock while manual waiters use it, so none is lost), or by the removal of the manual clock, after
// which it waits again on the real clock. A wait whose deadline is not after the current time returns
// at once, so no waiter is ever registered as already due.
//
// Work and idleness. The clock counts units of unfinished work: a serial queue holds one from the
// moment it receives a task while idle until it runs dry, a timer thread holds one for as long as it is
// not waiting for its deadline. A thread marks the units it holds (`HeldWork`), and while it is blocked
// in a clock wait those units are given back and taken again by whoever wakes it, before that wake
// is visible. The system is idle when the count is zero: every queue is empty and every timer waits
// for a deadline after the clock's time. `waitUntilIdle()` blocks until then. Counting happens on
// both clocks (an atomic change when a queue starts or runs dry, and around each timer wait), so the
// count is right whenever a manual clock is installed.
//
// Advancing. `ManualClock::advanceTo(t)` repeats: wait until idle; take the registered waiter with the
// earliest deadline not after t (ties: the lower order key, then the earlier registration); set the
// time to its deadline; wake it. When no waiter is left before t, the time becomes t. Waking one waiter
// at a time and waiting for idleness in between runs every timer that falls due in deadline order,
// each firing seeing the time of its own deadline and the complete effects of the firings before it;
// with one queue worker thread the same input gives the same result every time. A 10-minute walk runs
// as fast as its work computes.
//
// Limits. A thread that holds no work (a test thread, a thread of a library) is woken at its deadline
// like any other waiter, but what it does afterwards is not waited for. A task or callback that blocks,
// other than through this clock, on something that only a later time would bring keeps the system
// busy, and an advance then waits forever; so does advancing from inside engine work (refused and
// logged). A wait that was already blocked on the real clock when a manual clock is installed ends at
// its real deadline (for a timer, within one period) and then follows the manual clock. Install and
// remove the manual clock while no other thread reads the time in a way that must stay consistent
// (between tests, at the start and end of a replay).
//
// Threads: every operation may be called from any thread. The clock's lock is the innermost lock of the
// engine: it is taken with any other lock held and never held while calling out.

namespace VelnoraCpp {

class EngineClock {
  public:
    // The clock requirements of <chrono>, so `EngineClock::time_point` works with std::chrono.
    using rep = int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<EngineClock, duration>;
    static constexpr bool is_steady = true;

    // The engine's steady time: monotonic, for deadlines and intervals.
    static time_point now();
    // The engine's wall time in Unix milliseconds with fraction: the real-time clock (not monotonic), or
    // the manual clock's Unix time.
    static double unixTime_ms();
    // True while a ManualClock is installed.
    static bool isManual();
    // Reads system clock `clockId` into `destination`; returns the system call's result (0 on success).
    static int readSystemClock(int clockId, timespec* destination);

    // Blocks the calling thread for `length` / until `deadline` of engine time.
    static void sleepFor(duration length);
    static void sleepUntil(time_point deadline);

    // Waits on `condition`, releasing `mutex` while blocked, until notified or until `deadline`;
    // returns std::cv_status::timeout once the deadline has passed. May wake spuriously.
    static std::cv_status waitUntil(CondVar& condition, Mutex& mutex, time_point deadline) VL_REQUIRES(mutex);
    // The same with a key that orders waits due at the same moment on the manual clock (lower first; see
    // `nextOrderKey`). Without one, waits due together wake in the order they began.
    static std::cv_status waitUntil(CondVar& condition, Mutex& mutex, time_point deadline, uint64_t orderKey)
        VL_REQUIRES(mutex);
    // Waits until `stopWaiting()` holds or until `deadline`; returns the predicate's last value. The
    // predicate runs with `mutex` held.
    template <typename Predicate>
    static bool waitUntil(CondVar& condition, Mutex& mutex, time_point deadline, Predicate stopWaiting)
        VL_REQUIRES(mutex) {
        // Called through std::invoke, as the std waits do: the predicate's own annotation names the
        // caller's mutex, which the analysis cannot match with this parameter.
        while (!std::invoke(stopWaiting)) {
            if (waitUntil(condition, mutex, deadline) == std::cv_status::timeout)
                return std::invoke(stopWaiting);
        }
        return true;
    }
    // Waits on `condition` with no deadline, releasing `mutex` while blocked, until notified; may wake
    // spuriously. Unlike `CondVar::wait`, a thread that carries engine work gives it back while blocked
    // (see the design), so that what it waits for may itself wait for a later time of a manual clock,
    // which advances only while the engine is idle.
    static void wait(CondVar& condition, Mutex& mutex) VL_REQUIRES(mutex);
    // Waits so until `stopWaiting()` holds; returns at once when it does already. The predicate runs
    // with `mutex` held.
    template <typename Predicate>
    static void wait(CondVar& condition, Mutex& mutex, Predicate stopWaiting) VL_REQUIRES(mutex) {
        while (!std::invoke(stopWaiting)) wait(condition, mutex);
    }
    // The forms above with a limit of `timeout` from now.
    static std::cv_status waitFor(CondVar& condition, Mutex& mutex, duration timeout) VL_REQUIRES(mutex) {
        return waitUntil(condition, mutex, now() + timeout);
    }
    template <typename Predicate>
    static bool waitFor(CondVar& condition, Mutex& mutex, duration timeout, Predicate stopWaiting)
        VL_REQUIRES(mutex) {
        return waitUntil(condition, mutex, now() + timeout, std::move(stopWaiting));
    }

    // True when `future` is ready; never blocks and reads no clock.
    static bool isReady(const std::shared_future<void>& future);

    // A new order key for `waitUntil`: increasing, process-wide. A timer takes one when it starts, so
    // two timers due together fire in the order they were started.
    static uint64_t nextOrderKey();

    // A reading of the machine's monotonic counter that ignores the manual clock: entropy for seeds and
    // identifiers only, never engine time.
    static uint64_t entropyTicks();

    // Waits on `condition` for at most `limit` of real time whatever clock is installed: for watchdogs
    // of real progress (SerialScheduler's stall limit), never for engine time. False on time-out.
    static bool waitRealTime(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                             std::chrono::milliseconds limit);

    // Waits on `condition` until `stopWaiting()` holds or `limit` of real time has passed, whatever clock
    // is installed and without giving back engine work: for delays that exist on the wall clock alone (a
    // serial queue's batching delay), never for engine time. Returns the predicate's last value; the
    // predicate runs with `mutex` held.
    static bool waitRealTime(CondVar& condition, Mutex& mutex, std::chrono::milliseconds limit,
                             const std::function<bool()>& stopWaiting) VL_REQUIRES(mutex);

    // The machine's monotonic clock in nanoseconds, whatever clock is installed: the clock of
    // `waitRealTime`'s limits, to tell whether such a delay is over. Never engine time.
    static int64_t realTime_ns();

    // Work accounting (see the design above). `beginWork` adds a unit, `endWork` removes one; every
    // begun unit is ended exactly once, possibly by another thread.
    static void beginWork();
    static void endWork();

    // Marks, for its lifetime, that the calling thread carries `units` of begun work: its clock waits give
    // them back while blocked. Does not change the count itself.
    class HeldWork {
      public:
        explicit HeldWork(int32_t units = 1);
        ~HeldWork();
        HeldWork(const HeldWork&) = delete;
        HeldWork& operator=(const HeldWork&) = delete;

      private:
        int32_t units_;
    };

    // Whether the calling thread carries begun work (a live `HeldWork`).
    static bool carriesWork();

    // Blocks until no work is left: every queue empty and no timer due before the clock's time. On a
    // thread that carries work it would wait for itself: refused and logged.
    static void waitUntilIdle();

    // Work that the engine may hold back on the wall clock (a serial queue's batching delay) gives way
    // to a thread waiting for idleness: while one waits `idleAwaited` is true, and as it begins to wait
    // it calls the hook, set once by the part that holds work back, which lets go of what it holds.
    static bool idleAwaited();
    static void setIdleWaitHook(void (*hook)());
};

// Installs a manual engine clock for its lifetime (see the design above); at most one at a time. The
// destructor gives the engine the wall clock back and wakes every manual waiter.
class ManualClock {
  public:
    // Starts at the current engine time, with Unix time `startUnixTime_ms`.
    explicit ManualClock(double startUnixTime_ms);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves the time forward by `length`, running everything that falls due on the way (see the
    // design). Returns when the time is the target and the engine is idle. Not on an engine thread.
    void advance(EngineClock::duration length);
    // The same up to `target`; a target in the past only waits for idleness.
    void advanceTo(EngineClock::time_point target);

    EngineClock::time_point now() const { return EngineClock::now(); }

  private:
    // False when another manual clock was installed first: this one then changes nothing.
    bool installed_ = false;
};

}  // namespace VelnoraCpp
