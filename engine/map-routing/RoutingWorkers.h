#pragma once

#include <cstddef>
#include <functional>

namespace VelnoraCpp {

// Runs the independent work items of one routing search on the calling thread and on the threads of one
// process-wide routing pool, so that a search neither starts threads nor waits for a pool to be made.
// No instances.
//
// Threads: any thread may call `run`, pool threads included (a search inside another search's item).
// The calling thread takes items too, so a call never waits for a pool thread that has not started: it
// waits only for the items other threads are running when none is left to take. Deadlock-free whatever
// the pool's load.
class RoutingWorkers {
  public:
    RoutingWorkers() = delete;

    // Calls `item(i)` once for every i in [0, count), items taken in increasing i by the caller and by up
    // to `threads - 1` pool threads (just the caller for `threads` of 1 or less, or one item). Returns when
    // every item has returned; `item` must not throw. The pool is made on the first call that asks for
    // more than one thread and lives until the process exits.
    static void run(size_t count, unsigned threads, const std::function<void(size_t)>& item);
};

}  // namespace VelnoraCpp
