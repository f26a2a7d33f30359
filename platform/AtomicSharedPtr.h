#pragma once

// A shared pointer that threads read and replace as one value: a reader gets the whole old or the whole
// new object and keeps it alive for as long as it holds its copy. It stands in for
// std::atomic<std::shared_ptr<T>>, whose library implementation guards the pointer with a lock bit that
// ThreadSanitizer cannot see (it reports every concurrent read and replace as a race). Here the guard is
// a one-byte spin lock on an atomic flag the sanitizer understands, held only to copy or swap the
// pointer: as cheap as the library's lock bit, and much smaller and lighter to make and destroy than a
// mutex (objects carry several of these slots and are made by the thousand).

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace Velnora {

template <typename T>
class AtomicSharedPtr {
  public:
    AtomicSharedPtr() = default;
    explicit AtomicSharedPtr(std::shared_ptr<T> value) : value_(std::move(value)) {}
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    std::shared_ptr<T> load() const {
        Hold hold(locked_);
        return value_;
    }
    // Whether the pointer is null now: load() == nullptr without taking a reference to the object.
    bool isNull() const {
        Hold hold(locked_);
        return value_ == nullptr;
    }
    void store(std::shared_ptr<T> value) {
        // The old object is released outside the lock: its destructor may read other such pointers.
        std::shared_ptr<T> old = exchange(std::move(value));
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> value) {
        Hold hold(locked_);
        value_.swap(value);
        return value;
    }

  private:
    // Holds the flag for its scope. A waiting thread gives way to the holder, which keeps the flag only
    // for a pointer copy.
    class Hold {
      public:
        explicit Hold(std::atomic<bool>& locked) : locked_(locked) {
            while (locked_.exchange(true, std::memory_order_acquire)) {
                while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
            }
        }
        ~Hold() { locked_.store(false, std::memory_order_release); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        std::atomic<bool>& locked_;
    };

    mutable std::atomic<bool> locked_{false};
    std::shared_ptr<T> value_;
};

}  // namespace Velnora
