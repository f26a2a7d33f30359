#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Tells the processor that the caller is in a busy-wait loop (x86 `pause`, arm `yield`).
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// The engine's locks: thin wrappers over the std mutexes that clang's thread-safety analysis knows as
// capabilities, so that `VL_GUARDED_BY(mutex_)` and `VL_REQUIRES(mutex_)` are checked by every clang
// build. Each wrapper holds only the std object it wraps and every call is an inline forward to it.
//
// Take the locks through the scoped locks below rather than by hand: `MutexLock` for a whole scope,
// `ReaderMutexLock` for the shared mode of a `SharedMutex`, `ReleasableMutexLock` where a scope lets go
// of the lock for a while. `CondVar` waits with a held `Mutex`; its timed waits are those of the engine
// clock (EngineClock.h), so that a manual clock drives them too.

class CondVar;

// Wakes the waits of a manual engine clock that wait on `condition` (engine/utils/tools/EngineClock.cpp).
void wakeClockWaiters(const CondVar& condition) noexcept;

// An exclusive lock over the std type `Native` (std::mutex or std::recursive_mutex). Use the aliases
// `Mutex` and `RecursiveMutex`.
template <typename Native>
class VL_CAPABILITY("mutex") BasicMutex {
  public:
    BasicMutex() = default;
    BasicMutex(const BasicMutex&) = delete;
    BasicMutex& operator=(const BasicMutex&) = delete;

    // Blocks until the calling thread holds the lock.
    void lock() VL_ACQUIRE() { mutex_.lock(); }
    // Releases the lock, which the calling thread holds.
    void unlock() VL_RELEASE() { mutex_.unlock(); }
    // Takes the lock when it is free and returns true; else returns false at once.
    bool tryLock() VL_TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    // Tries the lock up to `tries` times, with a processor pause between tries, before it blocks until
    // the lock is held: for a lock whose holders keep it for nanoseconds, where a blocked taker would
    // cost itself a sleep and the holder a wake-up system call.
    void lockAfterTries(int tries) VL_ACQUIRE() {
        for (int round = 0; round < tries; ++round) {
            if (mutex_.try_lock()) return;
            cpuRelax();
        }
        mutex_.lock();
    }

  private:
    friend class CondVar;

    // Wakes the waits of a manual engine clock that wait on `condition` (engine/utils/tools/EngineClock.cpp).
    void wakeClockWaiters(const CondVar& condition) noexcept;
    Native mutex_;
};

// A non-recursive exclusive lock: the thread that holds it must not take it again.
using Mutex = BasicMutex<std::mutex>;

// An exclusive lock that the thread holding it may take again; it is free once every acquisition has
// been released. The analysis treats it as a plain lock, so a second acquisition must come through a
// call (a function that takes the lock, called by one that holds it), not within one function.
using RecursiveMutex = BasicMutex<std::recursive_mutex>;

// A reader-writer lock (std::shared_mutex): one writer, or any number of readers. Not recursive in
// either mode.
class VL_CAPABILITY("mutex") SharedMutex {
  public:
    SharedMutex() = default;
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

    // Blocks until the calling thread holds the lock exclusively.
    void lock() VL_ACQUIRE() { mutex_.lock(); }
    // Releases the exclusive hold of the calling thread.
    void unlock() VL_RELEASE() { mutex_.unlock(); }
    // Takes the lock exclusively when no other hold exists and returns true; else returns false at once.
    bool tryLock() VL_TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    // Blocks until the calling thread holds the lock in shared mode.
    void lockShared() VL_ACQUIRE_SHARED() { mutex_.lock_shared(); }
    // Releases the shared hold of the calling thread.
    void unlockShared() VL_RELEASE_SHARED() { mutex_.unlock_shared(); }
    // Tells the analysis that the calling thread holds the lock exclusively, where it cannot see so
    // itself (the lock was taken further up the same thread's stack). Checks nothing at run time.
    void assertHeld() const VL_ASSERT_CAPABILITY(this) {}

  private:
    std::shared_mutex mutex_;
};

// Holds `mutex` exclusively from construction to destruction (std::lock_guard). `M` is Mutex,
// RecursiveMutex or SharedMutex, deduced from the argument: `MutexLock lock(mutex_);`.
template <typename M>
class VL_SCOPED_CAPABILITY MutexLock {
  public:
    // Blocks until the lock is held.
    explicit MutexLock(M& mutex) VL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    // Takes the lock as `mutex.lockAfterTries(tries)` does (Mutex and RecursiveMutex only).
    MutexLock(M& mutex, int tries) VL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lockAfterTries(tries); }
    // Releases the lock.
    ~MutexLock() VL_RELEASE() { mutex_.unlock(); }

    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    M& mutex_;
};

// Holds `mutex` in shared mode from construction to destruction (std::shared_lock).
class VL_SCOPED_CAPABILITY ReaderMutexLock {
  public:
    // Blocks until the shared hold is granted.
    explicit ReaderMutexLock(SharedMutex& mutex) VL_ACQUIRE_SHARED(mutex) : mutex_(mutex) {
        mutex_.lockShared();
    }
    // Releases the shared hold.
    ~ReaderMutexLock() VL_RELEASE() { mutex_.unlockShared(); }

    ReaderMutexLock(const ReaderMutexLock&) = delete;
    ReaderMutexLock& operator=(const ReaderMutexLock&) = delete;

  private:
    SharedMutex& mutex_;
};

// Holds `mutex` exclusively from construction, and may let go of it and take it again before the end of
// the scope (std::unique_lock). The destructor releases the lock only when it is held then.
class VL_SCOPED_CAPABILITY ReleasableMutexLock {
  public:
    // Blocks until the lock is held.
    explicit ReleasableMutexLock(Mutex& mutex) VL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    // Releases the lock unless `unlock` left it released.
    ~ReleasableMutexLock() VL_RELEASE() {
        if (held_) mutex_.unlock();
    }

    ReleasableMutexLock(const ReleasableMutexLock&) = delete;
    ReleasableMutexLock& operator=(const ReleasableMutexLock&) = delete;

    // Releases the lock, which this object holds.
    void unlock() VL_RELEASE() {
        mutex_.unlock();
        held_ = false;
    }
    // Takes the lock again after `unlock`; blocks until it is held.
    void lock() VL_ACQUIRE() {
        mutex_.lock();
        held_ = true;
    }
    // Takes the lock again after `unlock` as `Mutex::lockAfterTries(tries)` does.
    void lock(int tries) VL_ACQUIRE() {
        mutex_.lockAfterTries(tries);
        held_ = true;
    }

  private:
    Mutex& mutex_;
    bool held_ = true;
};

// A condition variable for threads that hold a Mutex (std::condition_variable). Each wait releases
// `mutex` while it blocks and returns with `mutex` held again, also when it throws; a predicate runs
// with `mutex` held, so a lambda passed as one is annotated `VL_REQUIRES(mutex_)`. Waits may wake
// spuriously: the forms without a predicate suit only loops that test their own condition. Every wait
// on one CondVar uses the same Mutex.
class CondVar {
  public:
    CondVar() = default;
    CondVar(const CondVar&) = delete;
    CondVar& operator=(const CondVar&) = delete;

    // Blocks until notified (or woken spuriously).
    void wait(Mutex& mutex) VL_REQUIRES(mutex) {
        AdoptedLock lock(mutex);
        cv_.wait(lock.get());
    }
    // Blocks until `stopWaiting()` returns true; returns at once when it does already.
    template <typename Predicate>
    void wait(Mutex& mutex, Predicate stopWaiting) VL_REQUIRES(mutex) {
        AdoptedLock lock(mutex);
        cv_.wait(lock.get(), std::move(stopWaiting));
    }
    // Wakes one waiting thread, if any. The caller need not hold the mutex.
    void notifyOne() noexcept {
        cv_.notify_one();
        forwardToClock();
    }
    // Wakes every waiting thread. The caller need not hold the mutex.
    void notifyAll() noexcept {
        cv_.notify_all();
        forwardToClock();
    }

  private:
    friend class EngineClock;

    // Timed waits on a manual engine clock block on the clock rather than on `cv_`; the clock counts
    // them here while they last, and a notification wakes them through the clock (every one of them:
    // a spurious wake-up is allowed). A waiter is counted before it releases the mutex, so a
    // notification that follows a change made under the mutex always sees it.
    void forwardToClock() noexcept {
        if (clockWaiters_.load(std::memory_order_acquire) > 0) wakeClockWaiters(*this);
    }

    // The held native mutex of `mutex` as the std::unique_lock that the std waits take. On every way out
    // the native mutex is left held, for the caller's scoped lock to release.
    class AdoptedLock {
      public:
        explicit AdoptedLock(Mutex& mutex) : lock_(mutex.mutex_, std::adopt_lock) {}
        ~AdoptedLock() { lock_.release(); }
        AdoptedLock(const AdoptedLock&) = delete;
        AdoptedLock& operator=(const AdoptedLock&) = delete;
        std::unique_lock<std::mutex>& get() { return lock_; }

      private:
        std::unique_lock<std::mutex> lock_;
    };

    std::condition_variable cv_;
    std::atomic<int32_t> clockWaiters_{0};
};

}  // namespace VelnoraCpp
