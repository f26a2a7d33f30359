#pragma once

// A counting semaphore whose waits are waits of the engine clock (EngineClock::wait): a thread that
// carries engine work gives it back while it waits for a unit, so that on a manual clock the holder of
// a unit can wait for a later time meanwhile. Otherwise as std::counting_semaphore: `acquire` takes a
// unit, blocking while none is free; `release` gives units back and wakes the waiters.
//
// Threads: every operation may be called from any thread. A release is notified under the lock, so a
// waiter that returns may destroy the semaphore at once.

#include <cstdint>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"

namespace VelnoraCpp {

class CountingSemaphore {
  public:
    explicit CountingSemaphore(int64_t units) : free_(units) {}
    CountingSemaphore(const CountingSemaphore&) = delete;
    CountingSemaphore& operator=(const CountingSemaphore&) = delete;

    void acquire() {
        MutexLock lock(mutex_);
        EngineClock::wait(released_, mutex_, [this]() VL_REQUIRES(mutex_) { return free_ > 0; });
        --free_;
    }

    void release(int64_t units = 1) {
        MutexLock lock(mutex_);
        free_ += units;
        released_.notifyAll();
    }

  private:
    Mutex mutex_;
    CondVar released_;
    int64_t free_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
