#include "engine/utils/tools/SerialExecutionQueue.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

// Design:
// - `mutex_` guards the pending list, the task numbers and the extent of the batch, and every change of
//   the atomic flags `executing_`, `accepting_` and `stopWorker_` is made under it (readers may look at
//   them without it). The worker holds it only for list operations and bookkeeping: never while a task
//   runs, nor while a discarded task is destroyed.
// - Batches: without the serial scheduler the worker takes every pending task at once into `batch_`
//   and runs them one after another without `mutex_`, so it takes the lock once per batch rather than
//   twice per task. A taken task is still pending until the worker claims it, just before it runs, by
//   moving `batchNext_` past it; an emptying (or the destructor) claims all unclaimed ones with one
//   exchange under `mutex_` and puts them back at the front of `pending_`, where they are discarded or
//   kept like any other pending task. Whoever moved `batchNext_` past a task alone touches it then.
//   With the serial scheduler on, a batch is the one task whose turn came, claimed when taken.
// - Batched tasks (`enqueueBatched`, a sample stream's): on the wall clock, after running tasks that
//   include one the worker lingers for `kBatchDelay` on `work_` before it looks again, and a batched task
//   posted meanwhile does not wake it; a plain task, a flush, 64 pending tasks, the queue's end or a
//   thread that begins to wait for the engine to be idle (`endLingers`, through the clock's hook) end
//   the linger at once, and so does a batched task posted after the delay (`kLingerGrace`: the time-out
//   then comes later for a queue fed a stream's tasks during its last linger). A lingering queue is
//   listed in the process-wide linger list, whose lock is taken before a queue's `mutex_` and never
//   under it.
// - `watchMutex_` guards the current task name and the time-out count, which only the worker writes
//   and the watchdog tick reads; the tick reads the pending count from the atomic `pendingCount_`.
// - Lock order: no two of the queue's locks are ever held together. At each task start the worker,
//   holding none of them, restarts the watchdog period (which takes the timer's lock and waits for a
//   running tick) and then takes `watchMutex_`. The tick takes only `watchMutex_` and never waits for
//   `mutex_`. A tick that finds the queue idle for a whole period pauses the timer (taking the timer's
//   lock, no queue lock held) until that restart.
// - Invariants: `executing_` is true from the moment the worker takes a batch off the list until it has
//   run or given back each of its tasks (set and cleared under `mutex_`); `taskWatched_` is true only
//   while a task runs after the watchdog restart; `pendingCount_` equals `pending_.size()` whenever `mutex_`
//   is free; the worker ends only once `stopWorker_` is set and the pending list is empty. Every finished
//   task (run or discarded) makes its wait tokens ready.
// - Engine work: the queue holds one unit of the engine clock's work count (`holdsWork_`) from the
//   moment it accepts a task while it had none until it has none left, neither pending nor running;
//   so a manual clock's advance and `EngineClock::waitUntilIdle` wait for the queue to run dry.
// - Completion: accepted tasks are numbered in order. The list is first-in, first-out and tasks leave it
//   only to run or to be discarded, so once task n has run every earlier task has run or been
//   discarded. `progress_` therefore keeps one "finished below" mark plus the ranges of discarded tasks
//   above it, and wait tokens read that instead of a completion state of their own: a task costs no
//   allocation and, with nobody waiting, no system call.

namespace VelnoraCpp {

namespace {

// Non-critical tasks are refused while this many tasks are pending.
constexpr size_t kMaxNonCriticalPending = 50;
// Bounds of the rounds of the worker's look for a next task before it sleeps: a producer that posts
// within them finds the worker awake, and neither side makes a system call for the hand-off. The worker
// doubles its rounds each time a task came during the look and takes a quarter off each time none did,
// so a queue fed a steady stream looks for up to about a hundred microseconds (a pause is some tens of
// nanoseconds on x86, a few on arm64), and a queue fed now and then soon hardly spins at all.
constexpr int kMinWorkerSpinRounds = 16;
constexpr int kMaxWorkerSpinRounds = 4096;
constexpr int32_t kWatchdogInterval_ms = 1000;
// Tries of the queue's lock before a taker blocks on it: its holders keep it for some tens of nanoseconds,
// while a blocked taker costs itself a sleep and the holder a wake-up system call. Taken just after the
// other side posted or took work, the lock is often still held for those few nanoseconds.
constexpr int kLockTries = 64;
// A batch's storage is kept for the next batch up to this many tasks; a larger one is freed.
constexpr size_t kMaxKeptBatch = 256;
// Batched tasks that a lingering worker lets wait; one more wakes it (a burst of samples).
constexpr size_t kMaxBatchedPending = 64;
// How long after its end a linger's own time-out comes, for a queue fed more than one batched task
// during its last linger (a stream that posts a task per sample): the first such task posted once the
// linger is over ends it, from the producer's thread, which runs anyway. So the worker of a steady
// stream wakes while its producer is awake, not on a timer of its own that finds the processor idle;
// the time-out only ends the linger of a stream that has stopped. A stream that folds its samples into
// one pending task posts once a linger (its first sample after the worker took the task), so its queue
// ends its lingers on time.
constexpr std::chrono::milliseconds kLingerGrace{100};

using QueueRegistry = ThreadSafe<std::unordered_map<std::string, SerialExecutionQueue*>>;

// The queues whose workers linger now (see `enqueueBatched`), for `endLingers`. The list's lock is taken
// before a queue's, never under it. Created on first use and never destroyed, like the registry.
Mutex& lingerMutex() {
    static Mutex* const mutex = new Mutex();
    return *mutex;
}
std::vector<SerialExecutionQueue*>& lingeringQueues() {
    static auto* const queues = new std::vector<SerialExecutionQueue*>();
    return *queues;
}

// Created on first use and never destroyed, so queues built or destroyed during static initialisation
// or at exit, in any translation unit, always find it.
QueueRegistry& registry() {
    static QueueRegistry* const queues = new QueueRegistry();
    return *queues;
}

}  // namespace

QueueRegistry& SerialExecutionQueue::Queues = registry();

// Which tasks of a queue have finished. Written by the queue (the worker when a task has run, emptying
// and destruction when tasks are discarded); read by wait tokens on any thread.
//
// Task n has finished when n < finishedBelow_, or when n lies in one of the discarded ranges.
// `mutex_` guards `discarded_`; `hasDiscarded_` tells readers without the lock whether a range may
// exist. Every change is followed by a bump of `epoch_`, the word that waiters sleep on, so a waiter
// that read the epoch before a change never misses it.
class SerialExecutionQueue::Progress {
  public:
    bool isFinished(uint64_t sequence) const {
        if (sequence < finishedBelow_.load(std::memory_order_acquire)) return true;
        if (!hasDiscarded_.load(std::memory_order_acquire)) return false;
        MutexLock lock(mutex_);
        // Read again under the lock: the mark moves before the ranges below it are dropped.
        if (sequence < finishedBelow_.load(std::memory_order_acquire)) return true;
        for (const auto& [first, last] : discarded_) {
            if (first <= sequence && sequence <= last) return true;
        }
        return false;
    }

    void wait(uint64_t sequence) const {
        for (;;) {
            const uint32_t seen = epoch_.load(std::memory_order_acquire);
            if (isFinished(sequence)) return;
            epoch_.wait(seen, std::memory_order_acquire);
        }
    }

    // `wait` as a wait of the engine clock: a waiter that carries engine work gives it back until the
    // task has finished, and the worker that finishes it takes it again for the waiter before the waiter
    // can see so. On a manual clock a task that waits for a later time can then get it while its caller
    // waits (the clock advances only while the engine is idle).
    void clockWait(uint64_t sequence) const {
        MutexLock lock(clockMutex_);
        clockWaiters_.fetch_add(1, std::memory_order_seq_cst);
        // Pairs with the worker's read of `clockWaiters_` after its bump of `epoch_`: either the worker
        // sees this waiter and notifies under the mutex, or this read orders its finish before the look.
        (void)epoch_.load(std::memory_order_seq_cst);
        EngineClock::wait(clockFinished_, clockMutex_, [&] { return isFinished(sequence); });
        clockWaiters_.fetch_sub(1, std::memory_order_relaxed);
    }

    // Task `sequence` has run; every earlier task has run or been discarded.
    void finishedThrough(uint64_t sequence) {
        finishedBelow_.store(sequence + 1, std::memory_order_release);
        if (hasDiscarded_.load(std::memory_order_acquire)) {
            MutexLock lock(mutex_);
            std::erase_if(discarded_, [sequence](const auto& range) { return range.second <= sequence; });
            hasDiscarded_.store(!discarded_.empty(), std::memory_order_release);
        }
        publish();
    }

    // The tasks of `items` (in increasing order) have been discarded.
    void discarded(const std::deque<QueueItem>& items) {
        if (items.empty()) return;
        {
            MutexLock lock(mutex_);
            for (const QueueItem& item : items) {
                if (!discarded_.empty() && discarded_.back().second + 1 == item.sequence) {
                    discarded_.back().second = item.sequence;
                } else {
                    discarded_.emplace_back(item.sequence, item.sequence);
                }
            }
            hasDiscarded_.store(true, std::memory_order_release);
        }
        publish();
    }

  private:
    void publish() {
        epoch_.fetch_add(1, std::memory_order_seq_cst);
        epoch_.notify_all();
        if (clockWaiters_.load(std::memory_order_seq_cst) != 0) {
            MutexLock lock(clockMutex_);
            clockFinished_.notifyAll();
        }
    }

    std::atomic<uint64_t> finishedBelow_{0};
    mutable std::atomic<uint32_t> epoch_{0};
    std::atomic<bool> hasDiscarded_{false};
    mutable Mutex mutex_;
    // Inclusive ranges of discarded task numbers not yet below finishedBelow_.
    std::vector<std::pair<uint64_t, uint64_t>> discarded_ VL_GUARDED_BY(mutex_);
    // Waiters in `clockWait`, which sleep on `clockFinished_` under `clockMutex_`.
    mutable std::atomic<int32_t> clockWaiters_{0};
    mutable Mutex clockMutex_;
    mutable CondVar clockFinished_;
};

SerialExecutionQueue::WaitToken::WaitToken(std::shared_ptr<const Progress> progress, uint64_t sequence)
    : progress_(std::move(progress)), sequence_(sequence) {}

SerialExecutionQueue::WaitToken::WaitToken(std::packaged_task<void()>& task) {
    try {
        future_ = task.get_future().share();
    } catch (const std::future_error&) {
        // No state, or its future was taken already: the token stays empty.
    }
}

SerialExecutionQueue::WaitToken::WaitToken(std::future<void> future) {
    if (future.valid()) future_ = future.share();
}

bool SerialExecutionQueue::WaitToken::waitUntilFinished() const {
    if (progress_ && EngineClock::isManual() && EngineClock::carriesWork()) {
        progress_->clockWait(sequence_);
        return true;
    }
    if (progress_) {
        const SerialScheduler::Blocked blocked(
            [progress = progress_, sequence = sequence_] { return progress->isFinished(sequence); });
        progress_->wait(sequence_);
        return true;
    }
    if (!future_.valid()) return false;
    try {
        const SerialScheduler::Blocked blocked([future = future_] { return EngineClock::isReady(future); });
        future_.wait();
        return true;
    } catch (...) {
        return false;
    }
}

bool SerialExecutionQueue::WaitToken::isFinished() const {
    if (progress_) return progress_->isFinished(sequence_);
    if (!future_.valid()) return false;
    try {
        return EngineClock::isReady(future_);
    } catch (...) {
        return false;
    }
}

namespace {

// Runs a task's function object, logging a standard exception that escapes it.
void runTask(std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& error) {
        debugLog.e("Error running item in SerialExecutionQueue: %s", error.what());
    } catch (...) {
        // Anything else is dropped without a line; the task still counts as finished.
    }
}

// Watches, without the queue's lock, for a task or a stop for `rounds` rounds; true when one came. A
// hint only: the worker decides under the lock.
bool awaitWorkBriefly(const std::atomic<size_t>& pendingCount, const std::atomic<bool>& stopWorker,
                      int rounds) {
    for (int round = 0; round < rounds; ++round) {
        if (pendingCount.load(std::memory_order_relaxed) != 0 || stopWorker.load(std::memory_order_relaxed))
            return true;
        cpuRelax();
    }
    return false;
}

}  // namespace

SerialExecutionQueue::SerialExecutionQueue(std::string name) : progress_(std::make_shared<Progress>()) {
    EngineClock::setIdleWaitHook(&SerialExecutionQueue::endLingers);
    {
        MutexLock lock(mutex_);
        worker_ = std::thread(&SerialExecutionQueue::workerLoop, this);
        workerId_ = worker_.get_id();
    }
    name_ = name.empty() ? "rnd_" + std::to_string(TimeHelper::unixTime_ms()) : std::move(name);
    nameWorkerThread();
    // pthread_t is the numeric form of the worker's identity on the platforms the engine runs on.
    debugLog.d("SerialExecutionQueue %s: Thread id %lld", name_.c_str(),
               static_cast<long long>(worker_.native_handle()));
    watchdog_.start(
        kWatchdogInterval_ms, [this] { watchdogTick(); }, false);
    ++QueueCount;
    QueueRegistry& queues = registry();
    queues.sync([this, &queues] { queues.getMutable().try_emplace(name_, this); });
}

void SerialExecutionQueue::nameWorkerThread() {
#if defined(__linux__)
    // The system keeps 15 characters of a thread's name. Queue names are their owners' log tags
    // ("DeltaGyroHeadingTracker:"), whose ends tell them apart, so the worker gets the end, without the
    // tag's colon.
    constexpr size_t kMaxThreadName = 15;
    std::string_view shown = name_;
    if (!shown.empty() && shown.back() == ':') shown.remove_suffix(1);
    if (shown.size() > kMaxThreadName) shown.remove_prefix(shown.size() - kMaxThreadName);
    const std::string threadName(shown);
    pthread_setname_np(worker_.native_handle(), threadName.c_str());
#endif
}

SerialExecutionQueue::~SerialExecutionQueue() {
    std::deque<QueueItem> discarded;
    {
        MutexLock lock(mutex_);
        debugLog.d("Terminating queue %s", name_.c_str());
        uint64_t running = 0;
        (void)returnBatchLocked(running);
        TaskCount -= static_cast<int32_t>(pending_.size());
        discarded.swap(pending_);
        pendingCount_.store(0, std::memory_order_relaxed);
        accepting_ = false;
        stopWorker_ = true;
        unlistIfEmptyLocked();
        if (!executing_) releaseWorkLocked();
    }
    // The discarded function objects are destroyed without the lock, so their destructors may use the
    // queue; then their waiters wake.
    releaseDiscarded(discarded);
    {
        const SerialScheduler::Blocked blocked([this] { return !executing_.load(); });
        MutexLock lock(mutex_);
        idle_.wait(mutex_, [this]() VL_REQUIRES(mutex_) { return !executing_; });
    }
    work_.notifyAll();
    SerialScheduler::poke(slot_);
    worker_.join();
    --QueueCount;
    QueueRegistry& queues = registry();
    queues.sync([this, &queues] { queues.getMutable().erase(name_); });
}

SerialExecutionQueue::WaitToken SerialExecutionQueue::enqueueWork(const std::string& name,
                                                                  std::function<void()> task,
                                                                  Priority priority) {
    return post(name, std::move(task), priority, false);
}

void SerialExecutionQueue::enqueueBatched(const std::string& name, std::function<void()> task) {
    (void)post(name, std::move(task), CRITICAL, batchingOn());
}

bool SerialExecutionQueue::batchingOn() {
    return !SerialScheduler::enabled() && !EngineClock::isManual() && !EngineClock::idleAwaited();
}

void SerialExecutionQueue::endLingers() {
    MutexLock list(lingerMutex());
    for (SerialExecutionQueue* queue : lingeringQueues()) {
        MutexLock lock(queue->mutex_);
        if (!queue->lingering_) continue;
        queue->wakeNow_ = true;
        queue->work_.notifyAll();
    }
}

SerialExecutionQueue::WaitToken SerialExecutionQueue::post(const std::string& name,
                                                           std::function<void()> task, Priority priority,
                                                           bool batched) {
    const bool on_worker = onWorkerThread();
    bool too_long = false;
    bool stopped = false;
    bool wake = false;
    uint64_t sequence = 0;
    {
        MutexLock lock(mutex_, kLockTries);
        if (priority == NON_CRITICAL && pendingLocked() >= kMaxNonCriticalPending) {
            too_long = true;
        } else if (!accepting_) {
            stopped = true;
        } else {
            ++TaskCount;
            holdWorkLocked();
            sequence = nextSequence_++;
            // The order's ticket only when the serial scheduler is on: the counter is shared by all queues.
            const uint64_t ticket = SerialScheduler::enabled() ? SerialScheduler::nextTicket() : 0;
            pending_.push_back(QueueItem{name, std::move(task), priority, sequence, ticket});
            pendingCount_.store(pending_.size(), std::memory_order_relaxed);
            listFrontLocked();
            if (batched) batchedSinceTake_ = true;
            if (lingering_ && batched) ++batchedInLinger_;
            // A lingering worker is left to its linger by a batched task, unless too many are waiting
            // or the linger is over.
            if (lingering_ && !(batched && pending_.size() < kMaxBatchedPending &&
                                EngineClock::realTime_ns() < lingerEnd_ns_))
                wakeNow_ = true;
            wake = workerWaiting_ && (!lingering_ || wakeNow_);
        }
    }
    if (too_long) {
        debugLog.i("SerialExecutionQueue %s length > MAX_LENGTH; dropping noncritical task %s.",
                   name_.c_str(), name.c_str());
        return WaitToken();
    }
    if (stopped) {
        debugLog.i("Tried to enqueue task %s in stopped SerialExecutionQueue %s. Ignored.", name.c_str(),
                   name_.c_str());
        return WaitToken();
    }
    // A worker that is not waiting finds the task before it waits again: no wake-up needed.
    if (wake) work_.notifyAll();
    return on_worker ? WaitToken() : WaitToken(progress_, sequence);
}

SerialExecutionQueue::WaitToken SerialExecutionQueue::enqueueWork(std::function<void()> task,
                                                                  Priority priority) {
    return enqueueWork(std::string(), std::move(task), priority);
}

void SerialExecutionQueue::start() {
    MutexLock lock(mutex_);
    accepting_ = true;
}

void SerialExecutionQueue::stopAndEmptyQueue(bool onlyNonCritical) {
    {
        MutexLock lock(mutex_);
        accepting_ = false;
    }
    emptyQueue(onlyNonCritical);
}

void SerialExecutionQueue::emptyQueue(bool onlyNonCritical) {
    std::deque<QueueItem> discarded;
    size_t pending_before = 0;
    bool wait_for_running = false;
    uint64_t running = 0;
    uint64_t finished_before = 0;
    {
        MutexLock lock(mutex_);
        // Read before the running task is looked for, so that the count cannot include its end yet.
        finished_before = finishedTasks_.load();
        wait_for_running = returnBatchLocked(running) && !onWorkerThread();
        pending_before = pending_.size();
        if (!onlyNonCritical) {
            discarded.swap(pending_);
        } else {
            std::deque<QueueItem> kept;
            for (QueueItem& item : pending_) {
                (item.priority == NON_CRITICAL ? discarded : kept).push_back(std::move(item));
            }
            pending_.swap(kept);
        }
        TaskCount -= static_cast<int32_t>(discarded.size());
        pendingCount_.store(pending_.size(), std::memory_order_relaxed);
        unlistIfEmptyLocked();
        if (!executing_ && pending_.empty()) releaseWorkLocked();
    }
    if (onlyNonCritical) {
        debugLog.i("SerialExecutionQueue %s is being emptied of only non critical tasks. queueSize was: %i",
                   name_.c_str(), static_cast<int>(pending_before));
    } else {
        debugLog.i("SerialExecutionQueue %s is being emptied of all tasks. queueSize was: %i", name_.c_str(),
                   static_cast<int>(pending_before));
    }
    // Outside the lock, so the function objects' destructors may use the queue; then the waiters of
    // the discarded tasks wake.
    releaseDiscarded(discarded);
    if (wait_for_running) {
        // Waits for the task that was running at the call, not for tasks that stay pending.
        const SerialScheduler::Blocked blocked(
            [this, finished_before] { return finishedTasks_.load() != finished_before; });
        progress_->wait(running);
    }
}

void SerialExecutionQueue::stopAndFlush() {
    {
        MutexLock lock(mutex_);
        accepting_ = false;
    }
    flush();
}

void SerialExecutionQueue::flush() {
    if (onWorkerThread()) return;
    const SerialScheduler::Blocked blocked(
        [this] { return pendingCount_.load(std::memory_order_relaxed) == 0 && !executing_.load(); });
    MutexLock lock(mutex_);
    // Batched tasks run now rather than at the end of the worker's linger.
    if (lingering_ && !pending_.empty()) {
        wakeNow_ = true;
        work_.notifyAll();
    }
    idle_.wait(mutex_, [this]() VL_REQUIRES(mutex_) { return pending_.empty() && !executing_; });
}

bool SerialExecutionQueue::isRunning() const { return accepting_; }

size_t SerialExecutionQueue::size() const {
    MutexLock lock(mutex_);
    return pendingLocked();
}

size_t SerialExecutionQueue::pendingLocked() const {
    return pending_.size() + batch_.size() -
           std::min(batchNext_.load(std::memory_order_relaxed), batch_.size());
}

bool SerialExecutionQueue::returnBatchLocked(uint64_t& running) {
    if (batch_.empty()) return false;
    const size_t first = batchNext_.exchange(batch_.size(), std::memory_order_acq_rel);
    // Back to the front of the list, in order: they precede every task of `pending_`.
    for (size_t index = batch_.size(); index > first; --index)
        pending_.push_front(std::move(batch_[index - 1]));
    if (first == 0) return false;
    // Claimed by the worker, so it runs unless it has run already. The worker writes no task number.
    running = batch_[first - 1].sequence;
    return !progress_->isFinished(running);
}

void SerialExecutionQueue::workerLoop() {
    // The queue's unit of engine work, while it has one, is carried by this thread: a task that sleeps
    // on the engine clock gives it back meanwhile.
    const EngineClock::HeldWork held;
    SerialScheduler::bindCurrent(slot_);
    int spinRounds = kMaxWorkerSpinRounds;
    // Whether the tasks just run included a batched one: the worker then lingers (see `enqueueBatched`).
    bool linger = false;
    ReleasableMutexLock lock(mutex_);
    for (;;) {
        if (stopWorker_) return;
        while (!pending_.empty()) {
            linger = linger || batchedSinceTake_;
            batchedSinceTake_ = false;
            const bool serial = SerialScheduler::enabled();
            if (serial) {
                // Waits for the front task's turn. Emptying meanwhile takes the worker off the list.
                listFrontLocked();
                lock.unlock();
                const bool turn = SerialScheduler::claim(slot_);
                lock.lock();
                // Withdrawn by an emptying: whoever gives the queue a task again lists it again.
                if (!turn && SerialScheduler::enabled()) continue;
                listed_ = false;
                if (pending_.empty()) {
                    SerialScheduler::release();
                    continue;
                }
                // One task a turn, claimed at once: the order gave the turn to this task.
                batch_.push_back(std::move(pending_.front()));
                pending_.pop_front();
                batchNext_.store(1, std::memory_order_relaxed);
            } else {
                // Every pending task at once: the rest run without this lock, so producers seldom find
                // it taken.
                batch_.insert(batch_.end(), std::make_move_iterator(pending_.begin()),
                              std::make_move_iterator(pending_.end()));
                pending_.clear();
                batchNext_.store(0, std::memory_order_relaxed);
            }
            batchCount_.store(batch_.size(), std::memory_order_relaxed);
            pendingCount_.store(pending_.size(), std::memory_order_relaxed);
            executing_.store(true, std::memory_order_relaxed);  // ordered by mutex_
            lock.unlock();
            runBatch(serial);
            lock.lock(kLockTries);
            executing_.store(false, std::memory_order_relaxed);
            // Only emptied shells and run tasks are left: their function objects are gone already.
            batch_.clear();
            if (batch_.capacity() > kMaxKeptBatch) batch_.shrink_to_fit();
            batchNext_.store(0, std::memory_order_relaxed);
            batchCount_.store(0, std::memory_order_relaxed);
            if (serial) {
                // Listed for the next task before the turn ends, so that the order sees it at once.
                listFrontLocked();
                SerialScheduler::release();
            }
        }
        releaseWorkLocked();
        idle_.notifyAll();
        if (SerialScheduler::enabled()) {
            // A task given to the queue lists it for a turn, and the grant wakes the worker: one wake-up
            // per task rather than one for the task and one for its turn.
            lock.unlock();
            SerialScheduler::awaitGrant(slot_);
            lock.lock();
            continue;
        }
        if (linger && !stopWorker_ && batchingOn()) {
            // Batched tasks posted during the linger wait for its end; anything else ends it at once.
            linger = false;
            lingering_ = true;
            wakeNow_ = false;
            workerWaiting_ = true;
            // Set with `lingering_`: a batched task posted while the worker lists the queue meets this
            // linger's end, not the last one's.
            lingerEnd_ns_ = EngineClock::realTime_ns() +
                            std::chrono::duration_cast<std::chrono::nanoseconds>(kBatchDelay).count();
            // Listed before the look at idle waiters: a waiter that begins after the listing finds the
            // queue in the list, one that began before it is seen by the look.
            lock.unlock();
            {
                MutexLock list(lingerMutex());
                lingeringQueues().push_back(this);
            }
            lock.lock();
            if (!EngineClock::idleAwaited()) {
                const bool fedInLinger = batchedInLinger_ > 1;
                batchedInLinger_ = 0;
                EngineClock::waitRealTime(work_, mutex_,
                                          fedInLinger ? kBatchDelay + kLingerGrace : kBatchDelay,
                                          [this]() VL_REQUIRES(mutex_) { return stopWorker_ || wakeNow_; });
            }
            workerWaiting_ = false;
            lingering_ = false;
            wakeNow_ = false;
            lock.unlock();
            {
                MutexLock list(lingerMutex());
                std::erase(lingeringQueues(), this);
            }
            lock.lock();
            continue;
        }
        linger = false;
        if (!stopWorker_) {
            // A task posted during the look is taken without the producer waking the worker.
            lock.unlock();
            const bool more = awaitWorkBriefly(pendingCount_, stopWorker_, spinRounds);
            spinRounds = more ? std::min(spinRounds * 2, kMaxWorkerSpinRounds)
                              : std::max(spinRounds - spinRounds / 4, kMinWorkerSpinRounds);
            lock.lock(kLockTries);
            if (more) continue;
        }
        workerWaiting_ = true;
        work_.wait(mutex_, [this]() VL_REQUIRES(mutex_) { return stopWorker_ || !pending_.empty(); });
        workerWaiting_ = false;
    }
}

void SerialExecutionQueue::runBatch(bool firstClaimed) {
    const size_t count = batchCount_.load(std::memory_order_relaxed);
    for (size_t index = 0; index < count; ++index) {
        if (!(firstClaimed && index == 0)) {
            size_t expected = index;
            // Fails only when an emptying has claimed the rest of the batch.
            if (!batchNext_.compare_exchange_strong(expected, index + 1, std::memory_order_acq_rel)) return;
        }
        QueueItem& item = batch_[index];
        // Restart the watchdog period (this waits for a running tick), then show the task to the tick:
        // the next tick comes one period after the task starts and never counts it against the previous
        // task. Done without mutex_, so producers do not wait for it.
        watchdog_.resyncInterval(false);
        {
            MutexLock watch(watchMutex_);
            timeoutCount_ = 0;
            currentTaskName_.swap(item.name);
            taskWatched_.store(true, std::memory_order_relaxed);  // ordered by watchMutex_
        }
        // Runs the task and releases its function object before the task counts as finished, so the
        // object's destructor may use the queue.
        runTask(item.task);
        item.task = nullptr;
        taskWatched_.store(false, std::memory_order_relaxed);
        progress_->finishedThrough(item.sequence);
        finishedTasks_.fetch_add(1);
        --TaskCount;
    }
}

void SerialExecutionQueue::listFrontLocked() {
    if (listed_ || executing_ || pending_.empty() || !SerialScheduler::enabled()) return;
    listed_ = true;
    SerialScheduler::enlist(slot_, pending_.front().ticket);
}

void SerialExecutionQueue::unlistIfEmptyLocked() {
    if (!listed_ || !pending_.empty()) return;
    listed_ = false;
    SerialScheduler::withdraw(slot_);
}

void SerialExecutionQueue::holdWorkLocked() {
    if (holdsWork_) return;
    holdsWork_ = true;
    EngineClock::beginWork();
}

void SerialExecutionQueue::releaseWorkLocked() {
    if (!holdsWork_) return;
    holdsWork_ = false;
    EngineClock::endWork();
}

void SerialExecutionQueue::releaseDiscarded(std::deque<QueueItem>& discarded) {
    for (QueueItem& item : discarded) item.task = nullptr;
    progress_->discarded(discarded);
    discarded.clear();
}

void SerialExecutionQueue::watchdogTick() {
    std::string task_name;
    int32_t count = 0;
    bool idle = false;
    {
        MutexLock watch(watchMutex_);
        if (taskWatched_.load(std::memory_order_relaxed)) count = ++timeoutCount_;
        task_name = currentTaskName_;
        const uint64_t finished = finishedTasks_.load();
        idle = finished == finishedAtLastTick_ && !executing_.load(std::memory_order_relaxed) &&
               pendingCount_.load(std::memory_order_relaxed) == 0;
        finishedAtLastTick_ = finished;
    }
    // No task ran for a whole period and none runs or waits: the ticks would find nothing until the next
    // task starts, and its watchdog restart ends the pause (a start racing with this tick waits for the
    // tick to return first). A queue used now and then, most of them, costs no wake-up while idle.
    if (idle) watchdog_.pauseUntilResync();
    if (count > 0) {
        debugLog.i("Task %s in SerialExecutionQueue %s timed out (%d times).", task_name.c_str(),
                   name_.c_str(), count);
    }
    const size_t batched = batchCount_.load(std::memory_order_relaxed);
    const size_t pending = pendingCount_.load(std::memory_order_relaxed) + batched -
                           std::min(batchNext_.load(std::memory_order_relaxed), batched);
    if (pending > 0) {
        debugLog.i("SerialExecutionQueue (queue_size) %s, current task: %s, queue size: %d", name_.c_str(),
                   task_name.c_str(), static_cast<int>(pending));
    }
}

}  // namespace VelnoraCpp
