#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// One value of type T behind a reader-writer lock.
//
// Design:
// - `mutex_` guards `value_`: shared mode for `get` and `read`, exclusive mode for `set`, assignment and
//   the whole of `sync`.
// - `syncing_thread_` holds the identity of the thread that is inside `sync`, or none. It is written only
//   by that thread while it holds the lock exclusively, and it is read by every operation to decide
//   whether to lock: a thread sees its own identity there only while it is itself inside `sync`, so the
//   check needs no ordering beyond atomicity.
// - Invariant: `syncing_thread_` is set exactly while a thread runs the function passed to `sync`, and
//   that thread holds the lock exclusively for the whole time.
// - `sync` is not re-entrant (the lock is not recursive); inside it, `get`, `set`, `read` and
//   `getMutable` on the same holder skip the lock. A function passed to `sync` must not wait for other
//   threads that use the same holder.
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
        std::shared_lock<std::shared_mutex> lock(mutex_, std::defer_lock);
        if (!isSyncingThread()) lock.lock();
        return value_;
    }

    // Replaces the value under the exclusive lock (no lock on the syncing thread).
    void set(const T& value) {
        std::unique_lock<std::shared_mutex> lock(mutex_, std::defer_lock);
        if (!isSyncingThread()) lock.lock();
        value_ = value;
    }

    // The same as `set`.
    void operator=(const T& value) { set(value); }

    // Runs `function` holding the lock exclusively; inside it the calling thread may use `getMutable`,
    // `get`, `set` and `read` on this holder. An exception from `function` passes on to the caller after
    // the holder has been released.
    template <typename Function>
    void sync(Function function) {
        std::unique_lock<std::shared_mutex> lock(mutex_);
        syncing_thread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        struct ClearOnExit {
            std::atomic<std::thread::id>& syncing_thread;
            ~ClearOnExit() { syncing_thread.store(std::thread::id(), std::memory_order_relaxed); }
        } clear_on_exit{syncing_thread_};
        function();
    }

    // Runs `function` with a constant reference to the value under the shared lock (no lock on the
    // syncing thread), for values that cannot or should not be copied. The reference must not outlive
    // the call.
    template <typename Function>
    void read(Function function) const {
        std::shared_lock<std::shared_mutex> lock(mutex_, std::defer_lock);
        if (!isSyncingThread()) lock.lock();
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
        return value_;
    }

  private:
    bool isSyncingThread() const {
        return syncing_thread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    T value_ VL_GUARDED_BY(mutex_){};
    std::atomic<std::thread::id> syncing_thread_{};
    mutable std::shared_mutex mutex_;
};

}  // namespace VelnoraCpp
