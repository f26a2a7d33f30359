#include "engine/utils/tools/EngineClock.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialScheduler.h"

// Implementation notes (the design is in the header):
// - The time, the mode and the work count are atomics, so reading the time costs no lock on either clock.
//   They change only under `ClockState::mutex`, except the work count, which `beginWork`/`endWork`
//   change without it: an `endWork` that brings the count to zero while someone waits for idleness
//   takes the lock to notify. The waiter announces itself (`idleWaiters`) before it reads the count,
//   and both sides use sequentially consistent operations, so one of them always sees the other.
// - Manual waiters live on their threads' stacks and are listed under the lock; a waiter leaves the
//   list itself, under the lock, after it has been woken, so nobody else touches it once it returns.
// - Whoever wakes a waiter gives its units back to the count in the same step, under the lock, so an
//   advance never sees an idle moment between a wake and the work that follows it.
// - While an advance runs, the thread whose work brings the count to zero (an engine queue finishing a
//   task, or a waiter enrolling) takes the advance's next step itself: it wakes the waiter that the
//   advancing thread would wake, at the same idle moment and in the same order. The advancing thread is
//   woken only when no waiter is due before its target. That saves a thread hand-off per step, and a
//   waiter that is itself the next one due goes on without blocking.

namespace VelnoraCpp {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

int64_t realSteadyNs() {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Waiter {
    EngineClock::time_point deadline;
    uint64_t orderKey = 0;
    uint64_t registration = 0;
    // The condition variable the waiter would wait on natively; null for a sleep.
    const CondVar* condition = nullptr;
    // Work units the waiting thread gave back while blocked.
    int32_t units = 0;
    // With the serial scheduler on, the slot of a waiting thread that carries engine work: the wake-up
    // lists it for a turn, which the thread takes before it goes on.
    SerialScheduler::Slot* slot = nullptr;
    bool woken = false;
    // The waiter blocks on this, with the clock's lock, so that a wake reaches only its own thread.
    CondVar wake;
};

// Ordering key for the advance: earliest deadline, then the lower order key, then the first to register.
bool earlier(const Waiter& a, const Waiter& b) {
    if (a.deadline != b.deadline) return a.deadline < b.deadline;
    if (a.orderKey != b.orderKey) return a.orderKey < b.orderKey;
    return a.registration < b.registration;
}

constexpr uint64_t kNoOrderKey = UINT64_MAX;

std::atomic<bool> manualMode{false};
std::atomic<int64_t> manualNowNs{0};
// Engine steady time = real steady time + this on the wall clock (see "Time" in the header).
std::atomic<int64_t> wallOffsetNs{0};
std::atomic<int64_t> busyUnits{0};
std::atomic<int32_t> idleWaiters{0};
// Threads in `waitUntilIdle`, and what lets go of held-back work as one begins (see the header).
std::atomic<int32_t> idleAwaiting{0};
std::atomic<void (*)()> idleWaitHook{nullptr};
std::atomic<uint64_t> orderKeys{0};
thread_local int32_t heldUnits = 0;

class ClockState {
  public:
    Mutex mutex;
    // Notified whenever the work count reaches zero; idle waiters and advances wait on it.
    CondVar changed;
    // Serialises advances.
    Mutex advancing;

    std::vector<Waiter*> waiters VL_GUARDED_BY(mutex);
    uint64_t registrations VL_GUARDED_BY(mutex) = 0;
    // The target of the advance that is running, if any.
    std::optional<int64_t> advanceTargetNs VL_GUARDED_BY(mutex);
    bool installed VL_GUARDED_BY(mutex) = false;
    // The manual clock's Unix time and engine time when it was installed. Written before `manualMode`
    // is published, read after it has been seen.
    std::atomic<double> startUnixTime_ms{0.0};
    std::atomic<int64_t> startNs{0};

    // `inOrder` when the wake comes at a moment the input fixes (the advance's step at an idle moment, or
    // a notification made inside a turn); otherwise the woken thread's turn is an arrival (see
    // SerialScheduler).
    void wakeLocked(Waiter& waiter, bool inOrder = true) VL_REQUIRES(mutex) {
        if (waiter.woken) return;
        waiter.woken = true;
        busyUnits.fetch_add(waiter.units);
        if (waiter.slot != nullptr) {
            if (inOrder) {
                SerialScheduler::enlist(*waiter.slot, SerialScheduler::nextTicket());
            } else {
                SerialScheduler::enlistArrival(*waiter.slot);
            }
        }
        waiter.wake.notifyOne();
    }

    void waitIdleLocked() VL_REQUIRES(mutex) {
        idleWaiters.fetch_add(1);
        while (busyUnits.load() != 0) changed.wait(mutex);
        idleWaiters.fetch_sub(1);
    }

    // The waiter that an advance to `target` wakes next, or null.
    Waiter* nextDueLocked(EngineClock::time_point target) VL_REQUIRES(mutex) {
        Waiter* next = nullptr;
        for (Waiter* waiter : waiters) {
            if (waiter->woken || waiter->deadline > target) continue;
            if (next == nullptr || earlier(*waiter, *next)) next = waiter;
        }
        return next;
    }

    // One step of the running advance at an idle moment: wakes the next waiter due by its target and
    // moves the time to that waiter's deadline. False when no advance runs or nothing is due, and the
    // advancing thread has to be told.
    bool stepAdvanceLocked() VL_REQUIRES(mutex) {
        if (!advanceTargetNs) return false;
        Waiter* next = nextDueLocked(EngineClock::time_point(EngineClock::duration(*advanceTargetNs)));
        if (next == nullptr) return false;
        const int64_t due = next->deadline.time_since_epoch().count();
        if (due > manualNowNs.load()) manualNowNs.store(due);
        wakeLocked(*next);
        return true;
    }

    // The count has just reached zero: the running advance goes on, or the idle waiters are told. A
    // waiter woken here that carries no work (a thread outside the engine) leaves the count at zero, and
    // nothing would ever come back to take the next step: the advance goes on at once with the next
    // waiter due, as the advancing thread itself does.
    void becameIdleLocked() VL_REQUIRES(mutex) {
        while (busyUnits.load() == 0 && stepAdvanceLocked()) {
            if (busyUnits.load() != 0) return;
        }
        changed.notifyAll();
    }

    // Lists a waiter for the calling thread and gives its units back. Returns false when the deadline
    // is not after the current time (nothing is listed then).
    bool enrollLocked(Waiter& waiter) VL_REQUIRES(mutex) {
        if (manualNowNs.load() >= waiter.deadline.time_since_epoch().count()) return false;
        waiter.registration = registrations++;
        waiter.units = heldUnits;
        waiters.push_back(&waiter);
        // A thread that carries engine work gives its turn back while it sleeps.
        if (heldUnits != 0 && SerialScheduler::enabled()) {
            waiter.slot = &SerialScheduler::current();
            SerialScheduler::release();
        }
        if (waiter.units != 0 && busyUnits.fetch_sub(waiter.units) == waiter.units) becameIdleLocked();
        return true;
    }

    // Blocks until the waiter has been woken, then takes it off the list. Its units are back by then.
    void blockLocked(Waiter& waiter) VL_REQUIRES(mutex) {
        while (!waiter.woken) waiter.wake.wait(mutex);
        waiters.erase(std::find(waiters.begin(), waiters.end(), &waiter));
    }
};

// Created on first use and never destroyed, so clock calls during static destruction stay valid.
ClockState& state() {
    static ClockState* const clock = new ClockState();
    return *clock;
}

std::chrono::steady_clock::time_point toNative(EngineClock::time_point deadline) {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            Nanoseconds(deadline.time_since_epoch().count() - wallOffsetNs.load(std::memory_order_relaxed))));
}

void giveBack(int32_t units) {
    if (units == 0) return;
    // An advance waits for idleness through `waitIdleLocked`, so it counts among the idle waiters.
    if (busyUnits.fetch_sub(units) == units && idleWaiters.load() > 0) {
        ClockState& clock = state();
        MutexLock lock(clock.mutex);
        clock.becameIdleLocked();
    }
}

// For a native wait on the wall clock: the calling thread's units are given back for the scope's
// lifetime and taken again at its end.
class UnitsGivenBack {
  public:
    UnitsGivenBack() : units_(heldUnits) { giveBack(units_); }
    ~UnitsGivenBack() {
        if (units_ != 0) busyUnits.fetch_add(units_);
    }
    UnitsGivenBack(const UnitsGivenBack&) = delete;
    UnitsGivenBack& operator=(const UnitsGivenBack&) = delete;

  private:
    int32_t units_;
};

}  // namespace

void wakeClockWaiters(const CondVar& condition) noexcept {
    // A notification from a thread outside the turns (a reply the waiter waited for) comes at a moment
    // of that thread's: the woken thread's turn waits for a quiet moment of the engine.
    const bool inOrder = !SerialScheduler::enabled() || SerialScheduler::holdsTurn();
    ClockState& clock = state();
    MutexLock lock(clock.mutex);
    for (Waiter* waiter : clock.waiters) {
        if (waiter->condition == &condition) clock.wakeLocked(*waiter, inOrder);
    }
}

EngineClock::time_point EngineClock::now() {
    if (manualMode.load(std::memory_order_acquire)) return time_point(duration(manualNowNs.load()));
    return time_point(duration(realSteadyNs() + wallOffsetNs.load(std::memory_order_relaxed)));
}

double EngineClock::unixTime_ms() {
    if (manualMode.load(std::memory_order_acquire)) {
        const ClockState& clock = state();
        return clock.startUnixTime_ms.load() +
               static_cast<double>(manualNowNs.load() - clock.startNs.load()) / 1e6;
    }
    timespec now{};
    readSystemClock(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1000000.0;
}

int EngineClock::readSystemClock(int clockId, timespec* destination) {
    return clock_gettime(static_cast<clockid_t>(clockId), destination);
}

bool EngineClock::isManual() { return manualMode.load(std::memory_order_acquire); }

void EngineClock::sleepFor(duration length) { sleepUntil(now() + length); }

void EngineClock::sleepUntil(time_point deadline) {
    while (now() < deadline) {
        if (!isManual()) {
            const UnitsGivenBack givenBack;
            std::this_thread::sleep_until(toNative(deadline));
            continue;
        }
        ClockState& clock = state();
        ReleasableMutexLock lock(clock.mutex);
        // The mode may have changed since it was read: the loop reads it again.
        if (!clock.installed) continue;
        Waiter waiter;
        waiter.deadline = deadline;
        waiter.orderKey = kNoOrderKey;
        if (!clock.enrollLocked(waiter)) continue;
        clock.blockLocked(waiter);
        lock.unlock();
        if (waiter.slot != nullptr) SerialScheduler::claim(*waiter.slot);
    }
}

std::cv_status EngineClock::waitUntil(CondVar& condition, Mutex& mutex, time_point deadline) {
    return waitUntil(condition, mutex, deadline, kNoOrderKey);
}

std::cv_status EngineClock::waitUntil(CondVar& condition, Mutex& mutex, time_point deadline,
                                      uint64_t orderKey) {
    if (!isManual()) {
        const UnitsGivenBack givenBack;
        CondVar::AdoptedLock native(mutex);
        return condition.cv_.wait_until(native.get(), toNative(deadline));
    }
    ClockState& clock = state();
    ReleasableMutexLock lock(clock.mutex);
    // Removed meanwhile: a spurious wake-up, and the caller's next wait uses the wall clock.
    if (!clock.installed) return std::cv_status::no_timeout;
    Waiter waiter;
    waiter.deadline = deadline;
    waiter.orderKey = orderKey;
    waiter.condition = &condition;
    // Counted before the caller's mutex is released: a notification made under that mutex after this
    // point reaches the clock (see CondVar::notifyAll).
    condition.clockWaiters_.fetch_add(1);
    if (!clock.enrollLocked(waiter)) {
        condition.clockWaiters_.fetch_sub(1);
        return std::cv_status::timeout;
    }
    mutex.unlock();
    clock.blockLocked(waiter);
    condition.clockWaiters_.fetch_sub(1);
    const bool timedOut = now() >= deadline;
    lock.unlock();
    if (waiter.slot != nullptr) SerialScheduler::claim(*waiter.slot);
    mutex.lock();
    return timedOut ? std::cv_status::timeout : std::cv_status::no_timeout;
}

void EngineClock::wait(CondVar& condition, Mutex& mutex) {
    if (!isManual()) {
        const UnitsGivenBack givenBack;
        CondVar::AdoptedLock native(mutex);
        condition.cv_.wait(native.get());
        return;
    }
    // No advance reaches this deadline: a notification, or the removal of the clock, ends the wait.
    waitUntil(condition, mutex, time_point::max());
}

bool EngineClock::isReady(const std::shared_future<void>& future) {
    return future.wait_for(Nanoseconds(0)) == std::future_status::ready;
}

uint64_t EngineClock::nextOrderKey() { return orderKeys.fetch_add(1); }

uint64_t EngineClock::entropyTicks() { return static_cast<uint64_t>(realSteadyNs()); }

int64_t EngineClock::realTime_ns() { return realSteadyNs(); }

bool EngineClock::waitRealTime(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                               std::chrono::milliseconds limit) {
    return condition.wait_for(lock, limit) == std::cv_status::no_timeout;
}

bool EngineClock::waitRealTime(CondVar& condition, Mutex& mutex, std::chrono::milliseconds limit,
                               const std::function<bool()>& stopWaiting) {
    CondVar::AdoptedLock native(mutex);
    return condition.cv_.wait_for(native.get(), limit, stopWaiting);
}

void EngineClock::beginWork() { busyUnits.fetch_add(1); }

void EngineClock::endWork() { giveBack(1); }

bool EngineClock::carriesWork() { return heldUnits != 0; }

EngineClock::HeldWork::HeldWork(int32_t units) : units_(units) { heldUnits += units_; }

EngineClock::HeldWork::~HeldWork() { heldUnits -= units_; }

void EngineClock::waitUntilIdle() {
    if (heldUnits != 0) {
        debugLog.e("EngineClock: waitUntilIdle called from engine work is ignored");
        return;
    }
    // Counted before the hook runs: what starts to hold work back after the hook sees the count.
    idleAwaiting.fetch_add(1, std::memory_order_seq_cst);
    if (void (*const hook)() = idleWaitHook.load(std::memory_order_acquire)) hook();
    {
        ClockState& clock = state();
        MutexLock lock(clock.mutex);
        clock.waitIdleLocked();
    }
    idleAwaiting.fetch_sub(1, std::memory_order_seq_cst);
}

bool EngineClock::idleAwaited() { return idleAwaiting.load(std::memory_order_seq_cst) != 0; }

void EngineClock::setIdleWaitHook(void (*hook)()) { idleWaitHook.store(hook, std::memory_order_release); }

ManualClock::ManualClock(double startUnixTime_ms) {
    ClockState& clock = state();
    MutexLock lock(clock.mutex);
    if (clock.installed) {
        debugLog.e("ManualClock: a manual clock is installed already; this one is ignored");
        return;
    }
    installed_ = true;
    const int64_t start = EngineClock::now().time_since_epoch().count();
    clock.startUnixTime_ms.store(startUnixTime_ms);
    clock.startNs.store(start);
    manualNowNs.store(start);
    clock.installed = true;
    manualMode.store(true, std::memory_order_release);
}

ManualClock::~ManualClock() {
    if (!installed_) return;
    ClockState& clock = state();
    MutexLock lock(clock.mutex);
    // The wall clock carries on from the manual time, so engine time never runs backwards.
    wallOffsetNs.store(manualNowNs.load() - realSteadyNs(), std::memory_order_relaxed);
    clock.installed = false;
    manualMode.store(false, std::memory_order_release);
    for (Waiter* waiter : clock.waiters) clock.wakeLocked(*waiter);
}

void ManualClock::advance(EngineClock::duration length) { advanceTo(EngineClock::now() + length); }

void ManualClock::advanceTo(EngineClock::time_point target) {
    if (!installed_) return;
    if (heldUnits != 0) {
        debugLog.e("ManualClock: advance called from engine work is ignored");
        return;
    }
    ClockState& clock = state();
    MutexLock advancing(clock.advancing);
    MutexLock lock(clock.mutex);
    const int64_t end = target.time_since_epoch().count();
    clock.advanceTargetNs = end;
    for (;;) {
        clock.waitIdleLocked();
        if (!clock.stepAdvanceLocked()) break;
    }
    clock.advanceTargetNs.reset();
    if (end > manualNowNs.load()) manualNowNs.store(end);
}

}  // namespace VelnoraCpp
