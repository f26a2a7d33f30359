#pragma once

// The platform's task queues: first-in, first-out lists of tasks run by worker threads of their own.
// A queue with one worker is serial (its tasks run one at a time, in the order they were submitted);
// with more workers it is concurrent (tasks start in submission order but may run at the same time and
// end in any order). The process has three global concurrent queues, one per priority class, and one
// main queue, a serial queue whose worker is the process's main thread as far as the SDK is concerned.
//
// - Threads: any thread may submit to any queue. A task that throws is logged and dropped; the worker
//   goes on with the next task.
// - `sync` called on one of the queue's own workers runs the task there and then, ahead of the tasks
//   still pending, so that the main queue calling `sync` on itself never deadlocks.
// - Engine time: every task counts as engine-clock work from its submission until it has run, so a
//   manual engine clock (replays, tests) advances only once the queues have run what they were given;
//   a task waiting on the engine clock gives its unit back meanwhile.
// - Destroying a queue runs the tasks still pending to their end before its workers stop; a queue
//   destroyed by one of its own tasks lets that worker finish the pending tasks after the destructor
//   has returned.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Velnora {

// The priority classes of the global concurrent queues.
enum class DispatchQos : int64_t {
    High = 0,
    Default = 1,
    UserInitiated = 2,
};

class DispatchQueue {
  public:
    using Task = std::function<void()>;

    // A queue named `label` (used in log lines) with `threads` workers, at least one; the default of one
    // makes a serial queue. The workers start at once.
    explicit DispatchQueue(std::string label, int threads = 1);
    // Runs the pending tasks, then ends and joins the workers (see the header comment for a queue
    // destroyed by its own task).
    ~DispatchQueue();

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // The process-wide concurrent queue of priority class `qos` (two workers), created on first use.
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

    // True on one of this queue's worker threads.
    bool isCurrent() const;
    // The name given at construction.
    const std::string& label() const;

  private:
    struct State;

    std::shared_ptr<State> state_;
    std::vector<std::thread> workers_;
};

}  // namespace Velnora
