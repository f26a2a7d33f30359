#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/ThreadSafe.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// A named first-in, first-out list of tasks run one after another by a worker thread of its own, with a
// watchdog that logs tasks running longer than a second and the number of tasks waiting behind them.
//
// Design:
// - Threads: the worker, started by the constructor and joined by the destructor, and the watchdog's
//   timer thread (a CallbackTimer ticking every 1000 ms). Any thread may enqueue.
// - `mutex_` guards the pending list, the transitions of the atomic flags and every member annotated
//   with it. It is never held while a task runs, nor while a discarded task is destroyed, and the
//   worker holds it only for list operations and bookkeeping.
// - `watch_mutex_` guards the current task name and the time-out count, which only the worker writes
//   and the watchdog tick reads; the tick reads the pending count from an atomic snapshot.
// - Lock order: at each task start the worker restarts the watchdog period, which takes the timer's
//   lock and waits for a running tick, and then takes `watch_mutex_`; it holds no other lock meanwhile.
//   The tick takes only `watch_mutex_` and must never wait for `mutex_`. No two of the three locks are
//   ever held together except the timer's lock inside the timer.
// - Invariants: `executing_` is true from the moment the worker takes a task off the list until the
//   task has finished (set and cleared under `mutex_`); `task_watched_` is true only while that task
//   runs after the watchdog restart; `pending_count_` equals `pending_.size()` whenever `mutex_` is
//   free; the worker ends only once `stop_worker_` is set and the pending list is empty. Every
//   finished task (run or discarded) makes its wait tokens ready.
// - Completion: accepted tasks are numbered in order. The list is first-in, first-out and tasks leave
//   it only to run or to be discarded, so once task n has run every earlier task has run or been
//   discarded. `progress_` therefore keeps one "finished below" mark plus the ranges of discarded
//   tasks above it, and wait tokens read that instead of a completion state of their own: a task
//   costs no allocation and, with nobody waiting, no system call.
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
    };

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
        // discarded and answers true (false if waiting itself fails). Never rethrows what the task threw.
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

    // Posts `task` labelled `name`. Answers an empty token when the task is refused (a stopped queue, or
    // a NON_CRITICAL task while 50 or more are pending; both logged) and when called on the worker
    // thread (the task is still queued).
    WaitToken enqueueWork(const std::string& name, std::function<void()> task, Priority priority);
    // The same with an empty label.
    WaitToken enqueueWork(std::function<void()> task, Priority priority);

    // Runs `compute` as a CRITICAL task labelled `name` and answers its result once it has run. Answers
    // nothing when the task cannot be waited for: refused, discarded, or called on the worker thread
    // (the task then still runs later). The answer's storage is shared with the task, so a task that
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
    void workerLoop();
    void watchdogTick();
    // Destroys the function objects of discarded items, then marks the items finished.
    void releaseDiscarded(std::deque<QueueItem>& discarded);
    bool onWorkerThread() const { return std::this_thread::get_id() == worker_id_; }

    std::condition_variable idle_;
    std::atomic<bool> executing_{false};
    std::atomic<bool> accepting_{true};
    std::atomic<bool> stop_worker_{false};
    std::condition_variable work_;
    // Notified each time a task has finished.
    std::condition_variable task_done_;
    mutable std::mutex mutex_;
    std::deque<QueueItem> pending_ VL_GUARDED_BY(mutex_);
    // Number of the next accepted task.
    uint64_t next_sequence_ VL_GUARDED_BY(mutex_) = 0;
    const std::shared_ptr<Progress> progress_;
    // Number of tasks finished by the worker so far; waits for "the task running now" watch it change.
    uint64_t finished_tasks_ VL_GUARDED_BY(mutex_) = 0;
    // Snapshot of pending_.size() for the watchdog tick, which must not take mutex_.
    std::atomic<size_t> pending_count_{0};
    std::thread worker_;
    // Written by the constructor before any task can be enqueued; read-only afterwards.
    std::thread::id worker_id_;
    std::string name_;

    std::mutex watch_mutex_;
    std::string current_task_name_ VL_GUARDED_BY(watch_mutex_);
    int32_t timeout_count_ VL_GUARDED_BY(watch_mutex_) = 0;
    // True while the current task runs and the tick may count it.
    std::atomic<bool> task_watched_{false};

    // Last, so it is destroyed (and its thread joined) before the members its tick reads.
    CallbackTimer watchdog_;
};

template <typename Compute>
auto SerialExecutionQueue::enqueueAndWait(const std::string& name, Compute compute)
    -> std::optional<std::invoke_result_t<Compute&>> {
    using Result = std::invoke_result_t<Compute&>;
    static_assert(!std::is_void_v<Result>, "enqueueAndWait needs a task that answers a value");
    auto answer = std::make_shared<std::optional<Result>>();
    const WaitToken token = enqueueWork(
        name, [answer, compute = std::move(compute)]() mutable { answer->emplace(compute()); }, CRITICAL);
    if (!token.waitUntilFinished()) return std::nullopt;
    return std::move(*answer);
}

}  // namespace VelnoraCpp
