#pragma once

// A count of unfinished pieces of work that threads can wait on: each piece `enter`s the group when it
// starts and `leave`s it once when it ends; `wait` blocks until every piece has left. Used where an
// operation starts several requests and blocks until all have answered.
//
// - Threads: every operation may be called from any thread; a `leave` happens before the return of a
//   `wait` that it ends, so what a piece wrote before leaving is seen after the wait.
// - The group may be entered again after a wait has returned, and waited on again.
// - A `leave` without a matching `enter` is logged and ignored (the phone platform ends the process
//   there); the count never goes below zero, so a later `wait` still waits for the pieces entered.
// - There is no time limit on a wait: every enter needs its leave on every path.

#include <cstdint>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class DispatchGroup {
  public:
    DispatchGroup() = default;
    DispatchGroup(const DispatchGroup&) = delete;
    DispatchGroup& operator=(const DispatchGroup&) = delete;

    // Counts one more piece of unfinished work.
    void enter();
    // Counts one piece as finished; wakes the waiters when it was the last.
    void leave();
    // Blocks until no piece is unfinished; returns at once when none is.
    void wait();

  private:
    // `mutex_` guards the count; `allLeft_` is notified when it reaches zero.
    VelnoraCpp::Mutex mutex_;
    VelnoraCpp::CondVar allLeft_;
    int64_t unfinished_ VL_GUARDED_BY(mutex_) = 0;
};

}  // namespace Velnora
