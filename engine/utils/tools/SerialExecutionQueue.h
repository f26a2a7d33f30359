#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "engine/utils/tools/ThreadSafe.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// A named first-in, first-out list of tasks run one after another by a worker thread of its own, with a
// watchdog that logs tasks running longer than a second and the number of tasks waiting behind them.
//
// - Threads: the worker, started by the constructor and joined by the destructor, and the watchdog's
//   timer thread (a CallbackTimer ticking every 1000 ms while the queue is in use; after a whole period
//   without a task it sleeps until the next task starts). Any thread may enqueue; tasks run in the
//   order they were accepted, one at a time, on the worker.
// - No lock of the queue is held while a task runs or while a discarded task's function object is
//   destroyed, so a task and such a destructor may use the queue (enqueue, query its size, empty it).
// - Blocking calls (`flush`, `stopAndFlush`, the wait inside emptying) return at once on the worker
//   thread; enqueues from the worker return an empty token, since waiting on it would never end.
// - A queue must not be destroyed from its own worker thread.
class SerialExecutionQueue {
  public:
    // Task priorities.
    enum Priority : int32_t {
        // Always queued while the queue accepts tasks; every task the engine posts has it.
        CRITICAL = 0,
        // Refused while 50 or more tasks are pending; removed by the non-critical emptying.
        NON_CRITICAL = 1,
    };

    // One queued task. Moved, never copied.
    struct QueueItem {
        // Label used only in log lines; may be empty.
        std::string name;
        // The function object to run.
        std::function<void()> task;
        int32_t priority = CRITICAL;
        // Position in the order of acceptance; names the task to its wait tokens.
        uint64_t sequence = 0;
        // Position in the order of all queues' tasks, for the serial scheduler.
        uint64_t ticket = 0;
    };

    // The longest a task posted with `enqueueBatched` waits for company before it runs.
    static constexpr std::chrono::milliseconds kBatchDelay{100};

    // What a queue and the wait tokens of its tasks share about which tasks have finished. Outlives
    // the queue while tokens refer to it.
    class Progress;

    // A handle on which a caller may wait until a posted task has run or been discarded. Copies share
    // one completion state; a default-constructed token is empty (refers to no task).
    class WaitToken {
      public:
        // An empty token.
        WaitToken() = default;
        // Refers to the task numbered `sequence` of the queue that owns `progress`.
        WaitToken(std::shared_ptr<const Progress> progress, uint64_t sequence);
        // Takes the future of a standard packaged task, which must not have handed it out before.
        explicit WaitToken(std::packaged_task<void()>& task);
        // Keeps `future` as a shared future.
        explicit WaitToken(std::future<void> future);

        // False at once for an empty token; otherwise blocks until the task has run to its end or been
        // discarded and returns true (false if waiting itself fails). Never rethrows what the task threw.
        bool waitUntilFinished() const;

        // True if the token refers to a task that has run or been discarded.
        bool isFinished() const;

      private:
        std::shared_ptr<const Progress> progress_;
        uint64_t sequence_ = 0;
        std::shared_future<void> future_;
    };

    // Builds the queue, starts its worker and watchdog and registers it in `Queues`. An empty name is
    // replaced by "rnd_" followed by the current Unix time in milliseconds.
    explicit SerialExecutionQueue(std::string name);
    // Discards pending tasks (their waiters wake), waits for the running one, ends and joins the worker
    // and unregisters the queue. Must not be called on the worker thread.
    virtual ~SerialExecutionQueue();

    SerialExecutionQueue(const SerialExecutionQueue&) = delete;
    SerialExecutionQueue& operator=(const SerialExecutionQueue&) = delete;

    // Posts `task` labelled `name`. Returns an empty token when the task is refused (a stopped queue, or
    // a NON_CRITICAL task while 50 or more are pending; both logged) and when called on the worker
    // thread (the task is still queued).
    WaitToken enqueueWork(const std::string& name, std::function<void()> task, Priority priority);
    // The same with an empty label.
    WaitToken enqueueWork(std::function<void()> task, Priority priority);
    // Posts `task` (CRITICAL) labelled `name` for a worker that need not start it at once: one sample of a
    // stream, whose tasks may as well run together. On the wall clock a worker that has run such a task
    // lingers for `kBatchDelay` before it looks for more, and tasks of this kind posted meanwhile do not wake
    // it: they run at the linger's end, or as soon as any other task is posted, a flush waits or 64 tasks are
    // pending. A queue fed more than one such task during its last linger ends the next one at the first of
    // them posted after the delay (at the latest at twice the delay): its worker wakes with its producer, not
    // on a timer of its own. So a steady stream costs the worker one wake-up per delay rather than one per
    // sample, and a task waits about the delay (at most twice it, at the end of a stream); a worker that is
    // not lingering is woken at once. Under a manual engine clock or the serial scheduler it is
    // `enqueueWork`: replays and tests see each task run as soon as it is due. No token: nobody waits for one
    // sample.
    void enqueueBatched(const std::string& name, std::function<void()> task);

    // Runs `compute` as a CRITICAL task labelled `name` and returns its result once it has run. Returns
    // nothing when the task cannot be waited for: refused, discarded, or called on the worker thread
    // (the task then still runs later). The result's storage is shared with the task, so a task that
    // runs after the call has returned writes into live storage.
    template <typename Compute>
    auto enqueueAndWait(const std::string& name, Compute compute)
        -> std::optional<std::invoke_result_t<Compute&>>;

    // Accepts tasks again.
    void start();
    // Stops accepting tasks, then empties as `emptyQueue(onlyNonCritical)`.
    void stopAndEmptyQueue(bool onlyNonCritical);
    // Discards the pending tasks (all, or only the NON_CRITICAL ones, keeping the others in order) and,
    // unless called on the worker thread, waits until the task running at the time of the call has ended.
    void emptyQueue(bool onlyNonCritical);
    // Stops accepting tasks, then `flush()`.
    void stopAndFlush();
    // Blocks until no task is pending or running; returns at once on the worker thread.
    void flush();

    // True while the queue accepts tasks.
    bool isRunning() const;
    // Number of pending tasks, not counting the running one.
    size_t size() const;

    // Process-wide registry from queue name to queue (not owned); the first queue of a name stays
    // registered, and destroying a queue erases the entry under its name. Changed only inside `sync`.
    static ThreadSafe<std::unordered_map<std::string, SerialExecutionQueue*>>& Queues;
    // Bookkeeping: live queues, and tasks accepted but neither finished nor discarded.
    static inline std::atomic<int32_t> QueueCount{0};
    static inline std::atomic<int32_t> TaskCount{0};

  private:
    // `enqueueWork` and `enqueueBatched`: `batched` tasks do not wake a lingering worker.
    WaitToken post(const std::string& name, std::function<void()> task, Priority priority, bool batched);
    // Whether batched tasks may wait: on the wall clock, with the serial scheduler off and nobody
    // waiting for the engine to be idle.
    static bool batchingOn();
    // Ends every linger at once: a thread has begun to wait for idleness (EngineClock's hook).
    static void endLingers();
    // Gives the worker thread the queue's name where the system keeps thread names (profilers and
    // debuggers show it); a name the system refuses changes nothing.
    void nameWorkerThread();
    void workerLoop();
    // Runs the tasks of `batch_` in order, each claimed through `batchNext_` (the first claimed already
    // when `firstClaimed`), until none is left to claim.
    void runBatch(bool firstClaimed);
    // Pending tasks, the taken but unclaimed ones of `batch_` included.
    size_t pendingLocked() const VL_REQUIRES(mutex_);
    // Claims the unclaimed tasks of `batch_` and puts them back at the front of `pending_`, for an emptying
    // or the destructor. Returns true, with its number in `running`, when the task the worker claimed last
    // may still be running.
    bool returnBatchLocked(uint64_t& running) VL_REQUIRES(mutex_);
    void watchdogTick();
    // Takes the queue's unit of engine work unless it holds it; gives it back if it does.
    void holdWorkLocked() VL_REQUIRES(mutex_);
    void releaseWorkLocked() VL_REQUIRES(mutex_);
    // Destroys the function objects of discarded items, then marks the items finished.
    void releaseDiscarded(std::deque<QueueItem>& discarded);
    // With the serial scheduler on, lists the worker for the front task unless it runs one or is listed.
    void listFrontLocked() VL_REQUIRES(mutex_);
    // Takes the worker off the scheduler's list when no task is left for it.
    void unlistIfEmptyLocked() VL_REQUIRES(mutex_);
    bool onWorkerThread() const { return std::this_thread::get_id() == workerId_; }

    // `mutex_` guards the members annotated with it; the three flags change only under it and are read
    // without it (see the design in the .cpp). `executing_` is true while the worker holds a batch.
    std::atomic<bool> executing_{false};
    std::atomic<bool> accepting_{true};
    std::atomic<bool> stopWorker_{false};
    mutable Mutex mutex_;
    std::deque<QueueItem> pending_ VL_GUARDED_BY(mutex_);
    // The tasks the worker took off `pending_` together, to run one after another without `mutex_`. Its
    // extent changes only under `mutex_`, by the worker; task i belongs to whoever moved `batchNext_`
    // past i (the worker, which runs it, or an emptying, which moves it out under `mutex_`).
    // A vector, so that the worker reuses its storage from batch to batch rather than allocating.
    std::vector<QueueItem> batch_;
    // Index in `batch_` of the next task to claim; at `batch_.size()` once all are claimed.
    std::atomic<size_t> batchNext_{0};
    // `batch_.size()` for readers without `mutex_` (the watchdog tick). Written under `mutex_`.
    std::atomic<size_t> batchCount_{0};
    // Number of the next accepted task.
    uint64_t nextSequence_ VL_GUARDED_BY(mutex_) = 0;
    // Number of tasks finished by the worker so far; the serial scheduler's condition for a wait for "the
    // task running now" watches it change. Written only by the worker.
    std::atomic<uint64_t> finishedTasks_{0};
    // True while the queue holds a unit of engine work: it has a task pending or running.
    bool holdsWork_ VL_GUARDED_BY(mutex_) = false;
    // True while the worker waits on `work_` for a task: only then does an enqueue have to wake it.
    bool workerWaiting_ VL_GUARDED_BY(mutex_) = false;
    // Batching (see `enqueueBatched`): the worker waits out its linger; a task or a flush that must not
    // wait for the linger's end has asked it to stop; a batched task was posted since the worker last
    // took tasks, so it lingers after running them.
    bool lingering_ VL_GUARDED_BY(mutex_) = false;
    bool wakeNow_ VL_GUARDED_BY(mutex_) = false;
    bool batchedSinceTake_ VL_GUARDED_BY(mutex_) = false;
    // When the current linger is over (`EngineClock::realTime_ns`), and the batched tasks posted during
    // the current linger (or the last one, until the next begins): see `kLingerGrace`.
    int64_t lingerEnd_ns_ VL_GUARDED_BY(mutex_) = 0;
    uint32_t batchedInLinger_ VL_GUARDED_BY(mutex_) = 0;
    // With the serial scheduler on: the worker's place in the order, and whether it is listed for the
    // front task (listed by whoever gives an idle queue a task, or by the worker after each task).
    SerialScheduler::Slot slot_;
    bool listed_ VL_GUARDED_BY(mutex_) = false;
    // Both used with `mutex_`: `work_` wakes the worker, `idle_` tells that the worker has run out of
    // tasks.
    CondVar work_;
    CondVar idle_;
    const std::shared_ptr<Progress> progress_;
    // Snapshot of pending_.size() for the watchdog tick and the worker's look for work, which do not take
    // mutex_.
    std::atomic<size_t> pendingCount_{0};
    std::thread worker_;
    // Written by the constructor before any task can be enqueued; read-only afterwards.
    std::thread::id workerId_;
    std::string name_;

    Mutex watchMutex_;
    std::string currentTaskName_ VL_GUARDED_BY(watchMutex_);
    int32_t timeoutCount_ VL_GUARDED_BY(watchMutex_) = 0;
    // `finishedTasks_` at the previous tick: a tick that finds it unchanged and the queue idle pauses the
    // watchdog until the next task starts.
    uint64_t finishedAtLastTick_ VL_GUARDED_BY(watchMutex_) = 0;
    // True while the current task runs and the tick may count it.
    std::atomic<bool> taskWatched_{false};

    // Last, so it is destroyed (and its thread joined) before the members its tick reads.
    CallbackTimer watchdog_;
};

template <typename Compute>
auto SerialExecutionQueue::enqueueAndWait(const std::string& name, Compute compute)
    -> std::optional<std::invoke_result_t<Compute&>> {
    using Result = std::invoke_result_t<Compute&>;
    static_assert(!std::is_void_v<Result>, "enqueueAndWait needs a task that returns a value");
    auto result = std::make_shared<std::optional<Result>>();
    const WaitToken token = enqueueWork(
        name, [result, compute = std::move(compute)]() mutable { result->emplace(compute()); }, CRITICAL);
    if (!token.waitUntilFinished()) return std::nullopt;
    return std::move(*result);
}

}  // namespace VelnoraCpp
