#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// One value of type T behind a reader-writer lock. `get` and `read` share the lock with other readers;
// `set`, assignment and the whole of `sync` hold it alone.
//
// Inside the function passed to `sync`, the syncing thread may call `get`, `set`, `read` and `getMutable`
// on the same holder: they skip the lock, which that thread already holds. `sync` is not re-entrant (the
// lock is not recursive), and a function passed to it must not wait for other threads that use the
// same holder.
template <typename T>
class ThreadSafe {
  public:
    // A default-constructed value; no thread is syncing.
    ThreadSafe() = default;
    // A copy of `value`.
    explicit ThreadSafe(const T& value) : value_(value) {}
    // No thread may be using the holder.
    ~ThreadSafe() = default;

    ThreadSafe(const ThreadSafe&) = delete;
    ThreadSafe& operator=(const ThreadSafe&) = delete;

    // A copy of the value, taken under the shared lock (no lock on the syncing thread).
    T get() const {
        ReaderHold hold(*this);
        return value_;
    }

    // Replaces the value under the exclusive lock (no lock on the syncing thread).
    void set(const T& value) {
        WriterHold hold(*this);
        value_ = value;
    }

    // The same as `set`.
    void operator=(const T& value) { set(value); }

    // Runs `function` holding the lock exclusively; inside it the calling thread may use `getMutable`,
    // `get`, `set` and `read` on this holder. An exception from `function` passes on to the caller after
    // the holder has been released.
    template <typename Function>
    void sync(Function function) {
        MutexLock lock(mutex_);
        syncingThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        struct ClearOnExit {
            std::atomic<std::thread::id>& syncingThread;
            ~ClearOnExit() { syncingThread.store(std::thread::id(), std::memory_order_relaxed); }
        } clearOnExit{syncingThread_};
        function();
    }

    // Runs `function` with a constant reference to the value under the shared lock (no lock on the
    // syncing thread), for values that cannot or should not be copied. The reference must not outlive
    // the call.
    template <typename Function>
    void read(Function function) const {
        ReaderHold hold(*this);
        function(static_cast<const T&>(value_));
    }

    // The value itself, for changes in place; only on the thread inside `sync`, and valid until the
    // function passed to `sync` returns. Called on any other thread it stops the process (a broken
    // contract, not a run-time condition).
    T& getMutable() {
        if (!isSyncingThread()) {
            std::fputs("ThreadSafe::getMutable called outside sync\n", stderr);
            std::abort();
        }
        mutex_.assertHeld();
        return value_;
    }

  private:
    // True on the thread inside `sync`, which holds `mutex_` exclusively. Only that thread writes
    // `syncingThread_` (while it holds the lock), and a thread sees its own identity there only while it
    // is itself inside `sync`, so the check needs no ordering beyond atomicity.
    bool isSyncingThread() const {
        return syncingThread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // Holds `mutex_` exclusively for its scope: takes it, except on the syncing thread, which holds it
    // already for the whole of `sync`. Either way the calling thread holds the lock while the object
    // lives, as its annotation tells the analysis.
    class VL_SCOPED_CAPABILITY WriterHold {
      public:
        explicit WriterHold(const ThreadSafe& holder) VL_ACQUIRE(holder.mutex_)
            : mutex_(holder.mutex_), taken_(!holder.isSyncingThread()) {
            if (taken_) mutex_.lock();
        }
        ~WriterHold() VL_RELEASE() {
            if (taken_) mutex_.unlock();
        }
        WriterHold(const WriterHold&) = delete;
        WriterHold& operator=(const WriterHold&) = delete;

      private:
        SharedMutex& mutex_;
        const bool taken_;
    };

    // The same in shared mode (the syncing thread's exclusive hold covers it).
    class VL_SCOPED_CAPABILITY ReaderHold {
      public:
        explicit ReaderHold(const ThreadSafe& holder) VL_ACQUIRE_SHARED(holder.mutex_)
            : mutex_(holder.mutex_), taken_(!holder.isSyncingThread()) {
            if (taken_) mutex_.lockShared();
        }
        ~ReaderHold() VL_RELEASE() {
            if (taken_) mutex_.unlockShared();
        }
        ReaderHold(const ReaderHold&) = delete;
        ReaderHold& operator=(const ReaderHold&) = delete;

      private:
        SharedMutex& mutex_;
        const bool taken_;
    };

    // `mutex_` guards `value_`. Invariant: `syncingThread_` names a thread exactly while that thread runs
    // the function passed to `sync`, holding `mutex_` exclusively for the whole time.
    mutable SharedMutex mutex_;
    T value_ VL_GUARDED_BY(mutex_){};
    std::atomic<std::thread::id> syncingThread_{};
};

}  // namespace VelnoraCpp
