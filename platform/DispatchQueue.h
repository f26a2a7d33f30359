#pragma once

// The platform's task queues: first-in, first-out lists of tasks run by worker threads of their own.
// A queue with one worker is serial (its tasks run one at a time, in the order they were submitted);
// with more workers it is concurrent (tasks start in submission order but may run at the same time and
// end in any order). The process has four global concurrent queues, one per priority class, and one
// main queue, a serial queue whose worker is the process's main thread as far as the SDK is concerned.
//
// - Elastic queues: a queue made with `ThreadLimits` (the global queues among them) adds a worker
//   whenever a task is pending and every worker is busy, up to its maximum, so a task that blocks its
//   worker (on a semaphore, a group, a download) never holds up the tasks behind it; a worker beyond the
//   minimum that has had nothing to run for the idle lifetime ends. The phone platform grows its global
//   queues in the same way; it differs in its limits and in not promising them. Priority classes are
//   separate queues here, not priorities of the threads.
// - Threads: any thread may submit to any queue. A task that throws is logged and dropped; the worker
//   goes on with the next task.
// - `sync` called on one of the queue's own workers runs the task there and then, ahead of the tasks
//   still pending, so that the main queue calling `sync` on itself never deadlocks.
// - Engine time: every task counts as engine-clock work from its submission until it has run, so a
//   manual engine clock (replays, tests) advances only once the queues have run what they were given;
//   a task waiting on the engine clock gives its unit back meanwhile. `sync`, `waitIdle` and the
//   destructor wait for the queue's tasks on the engine clock too, so that a caller carrying engine work
//   gives it back while the tasks run (they may wait for a later time of a manual clock); a task ends
//   any turn of the serial scheduler that its worker took in a wait.
// - Destroying a queue runs the tasks still pending to their end before its workers stop; a queue
//   destroyed by one of its own tasks lets that worker finish the pending tasks after the destructor
//   has returned.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velnora {

// The priority classes of the global concurrent queues.
enum class DispatchQos : int64_t {
    High = 0,
    Default = 1,
    UserInitiated = 2,
    Background = 3,
};

class DispatchQueue {
  public:
    using Task = std::function<void()>;

    // How many workers an elastic queue has: `minThreads` (0 or more) from the start and for its whole
    // life; more while tasks wait and every worker is busy, up to `maxThreads` (at least 1 and at least
    // `minThreads`); a worker beyond the minimum ends once it has had no task for `idleLifetime` of
    // engine time (never when it is zero).
    struct ThreadLimits {
        int minThreads = 0;
        int maxThreads = 1;
        std::chrono::nanoseconds idleLifetime{0};
    };

    // The most workers a global queue runs at once; tasks beyond wait for a worker to become free.
    static constexpr int kGlobalQueueMaxThreads = 64;
    // The workers a global queue keeps when idle.
    static constexpr int kGlobalQueueMinThreads = 2;
    // How long an extra worker of a global queue stays without a task before it ends.
    static constexpr std::chrono::seconds kIdleThreadLifetime{10};

    // A queue named `label` (used in log lines) with `threads` workers, at least one; the default of one
    // makes a serial queue. The workers start at once.
    explicit DispatchQueue(std::string label, int threads = 1);
    // An elastic queue named `label` with the worker limits `limits` (clamped to the ranges above).
    DispatchQueue(std::string label, ThreadLimits limits);
    // Runs the pending tasks, then ends and joins the workers (see the header comment for a queue
    // destroyed by its own task).
    ~DispatchQueue();

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // The process-wide elastic concurrent queue of priority class `qos`, created on first use: two
    // workers when idle, up to `kGlobalQueueMaxThreads`.
    static DispatchQueue& global(DispatchQos qos);
    // The process-wide main queue (serial), created on first use.
    static DispatchQueue& main();
    // True on the main queue's worker thread.
    static bool isMainThread();
    // Waits until the global queues and the main queue are idle, then ends them; the next `global` or
    // `main` creates fresh ones. For tests only: no other thread may use the queues meanwhile.
    static void resetForTesting();

    // Adds `task` at the end of the queue and returns at once.
    void async(Task task);
    // Runs `task` on the queue and returns once it has run. On one of the queue's own workers it runs
    // at once on the calling thread.
    void sync(const Task& task);
    // Blocks until no task is pending or running. Returns at once on one of the queue's own workers,
    // where waiting would never end.
    void waitIdle();

    // Changes the most workers of an elastic queue (at least 1). A lower limit ends the extra workers as
    // they finish their current tasks; none is interrupted. Ignored for a queue of fixed size.
    void setMaxThreads(int maxThreads);
    // The workers alive now, for logs and tests: a changing count on an elastic queue.
    int threadCount() const;

    // True on one of this queue's worker threads.
    bool isCurrent() const;
    // The name given at construction.
    const std::string& label() const;

  private:
    struct State;
    class Worker;

    DispatchQueue(std::string label, ThreadLimits limits, bool elastic);

    std::shared_ptr<State> state_;
};

}  // namespace Velnora
