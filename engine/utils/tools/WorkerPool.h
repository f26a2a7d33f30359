#pragma once

#include <cstddef>
#include <functional>

namespace VelnoraCpp {

// Runs the independent work items of one fan-out (a search, a filter, a batch of draws) on the calling
// thread and on the threads of one process-wide pool, so that a fan-out neither starts threads nor waits
// for a pool to be made. No instances.
//
// Threads: any thread may call `run`, pool threads included (a fan-out inside another one's item). The
// calling thread takes items too, so a call never waits for a pool thread that has not started: it waits
// only for the items other threads are running when none is left to take. Deadlock-free whatever the
// pool's load.
class WorkerPool {
  public:
    WorkerPool() = delete;

    // Calls `item(i)` once for every i in [0, count), items taken in increasing i by the caller and by up
    // to `threads - 1` pool threads (just the caller for `threads` of 1 or less, or one item). Returns when
    // every item has returned. An exception never leaves a pool thread: the first one an item throws (in
    // the order they are caught) is thrown again on the caller once every item has finished; the other
    // items still run. The pool is made on the first call that asks for more than one thread and lives
    // until the process exits.
    static void run(size_t count, unsigned threads, const std::function<void(size_t)>& item);
};

}  // namespace VelnoraCpp
