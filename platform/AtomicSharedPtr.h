#pragma once

// A shared pointer that threads read and replace as one value: a reader gets the whole old or the whole
// new object and keeps it alive for as long as it holds its copy. It stands in for
// std::atomic<std::shared_ptr<T>>, whose library implementation guards the pointer with a lock bit that
// ThreadSanitizer cannot see (it reports every concurrent read and replace as a race); a plain mutex
// held only for the copy costs about the same and is understood by the sanitizer.

#include <memory>
#include <mutex>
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
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<T> value) {
        // The old object is released outside the lock: its destructor may read other such pointers.
        std::shared_ptr<T> old;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            old = std::exchange(value_, std::move(value));
        }
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> value) {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace Velnora
